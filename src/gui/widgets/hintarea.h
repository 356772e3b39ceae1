#pragma once

#include <QScrollArea>

class QLabel;

// Holds a word-wrapped label so that every line of it can be seen: it asks for the height of
// all the lines at its width, and as its minimum too, so the window cannot be made smaller than
// the whole text. Where the screen is too small even for that, the window gives up the shortfall
// from this minimum and the text scrolls rather than being cut.
class HintArea : public QScrollArea
{
    Q_OBJECT

public:
    HintArea(QLabel *label, QWidget *parent = nullptr);

    // The height of all the lines at the width the area has, or will have once laid out.
    int fullHeight() const;
    // How many pixels of fullHeight() the minimum gives up; never below two lines.
    void setShortfall(int pixels);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_label;
    int m_shortfall = 0;
};
