#pragma once

#include <QProgressBar>

// The progress bar of a generation run: a range from 0 to a maximum and a position that
// rises by one per image, shown as a percentage. A maximum of 0 shows an empty bar, not
// Qt's busy indicator.
class ProgressBar : public QProgressBar
{
    Q_OBJECT

public:
    explicit ProgressBar(QWidget *parent = nullptr);

    int max() const { return m_max; }
    void setMax(int max);
    double position() const { return m_position; }
    void setPosition(double position);

private:
    void showProgress();

    int m_max = 100;
    double m_position = 0;
};
