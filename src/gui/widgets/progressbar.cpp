/*
 * Keeps its own maximum and fractional position, and maps both onto QProgressBar's integer range
 * whenever either changes.
 */
#include "progressbar.h"

#include <cmath>

ProgressBar::ProgressBar(QWidget *parent) : QProgressBar(parent)
{
    setTextVisible(true);
    setAlignment(Qt::AlignCenter);
    setFocusPolicy(Qt::StrongFocus);
    showProgress();
}

void ProgressBar::setMax(int max)
{
    m_max = max;
    showProgress();
}

void ProgressBar::setPosition(double position)
{
    m_position = position;
    showProgress();
}

void ProgressBar::showProgress()
{
    // Covers a maximum of 0 and a negative one. A range of 0 to 1 with value 0 avoids the busy
    // mode that a 0-to-0 range gives.
    if (m_max <= 0) {
        setRange(0, 1);
        setValue(0);
        return;
    }
    setRange(0, m_max);
    // Rounds to the nearest step: position 2.5 of maximum 4 shows 3, that is 75%. Values outside
    // the range are pinned to its ends.
    setValue(int(std::clamp(std::lround(m_position), 0L, long(m_max))));
}
