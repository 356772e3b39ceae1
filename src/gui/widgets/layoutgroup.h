#pragma once

#include <QFrame>
#include <QString>

class QBoxLayout;
class QHBoxLayout;
class QIcon;
class QLabel;
class QToolButton;

// A captioned group of the window's layout: a caption line, optionally with small buttons at
// its right end, above the group's items. Disabling the group disables everything in it.
class LayoutGroup : public QFrame
{
    Q_OBJECT

public:
    enum class Direction { Row, Column };

    LayoutGroup(const QString &caption, Direction direction, QWidget *parent = nullptr);

    QString caption() const;
    QBoxLayout *items() const { return m_items; }
    // A 16 x 16 button in the caption line.
    QToolButton *addCaptionButton(const QIcon &icon, const QString &toolTip);

private:
    QLabel *m_caption;
    QHBoxLayout *m_captionLine;
    QBoxLayout *m_items;
};
