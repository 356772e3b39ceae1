#include "hintarea.h"

#include <QLabel>
#include <QResizeEvent>
#include <QScrollBar>

HintArea::HintArea(QLabel *label, QWidget *parent) : QScrollArea(parent), m_label(label)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The label fills the area and grows past it, by the height its lines need at its width.
    setWidgetResizable(true);
    setWidget(label);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
}

int HintArea::fullHeight() const
{
    // Before the first layout the area has no width of its own yet; the column it fills is at
    // least as wide as its minimum, so a minimum from that width is never too small.
    int width = this->width();
    if (!testAttribute(Qt::WA_Resized) && parentWidget())
        width = std::max(width, parentWidget()->minimumWidth());
    return m_label->heightForWidth(std::max(width, 1));
}

void HintArea::setShortfall(int pixels)
{
    const int shortfall = std::max(0, pixels);
    if (shortfall == m_shortfall)
        return;
    m_shortfall = shortfall;
    updateGeometry();
}

QSize HintArea::sizeHint() const
{
    return QSize(QScrollArea::sizeHint().width(), fullHeight());
}

QSize HintArea::minimumSizeHint() const
{
    const int full = fullHeight();
    const QMargins margins = m_label->contentsMargins();
    const int twoLines = std::min(full, 2 * m_label->fontMetrics().lineSpacing() + margins.top() + margins.bottom());
    return QSize(QScrollArea::minimumSizeHint().width(), std::max(twoLines, full - m_shortfall));
}

void HintArea::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // Another width wraps the lines anew.
    if (event->oldSize().width() != event->size().width())
        updateGeometry();
}
