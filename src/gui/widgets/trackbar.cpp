/*
 * A whole-number slider: every value change, from the user or from setValue, emits edited,
 * showFieldValue shows a stored value silently, and losing focus emits editingFinished.
 */
#include "trackbar.h"

#include <QSignalBlocker>

TrackBar::TrackBar(int minimum, int maximum, QWidget *parent) : QSlider(Qt::Horizontal, parent)
{
    setRange(minimum, maximum);
    setSingleStep(1);
    setPageStep(1);
    setTickPosition(QSlider::TicksBelow);
    setTickInterval(1);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QSlider::valueChanged, this, &TrackBar::edited);
}

void TrackBar::showFieldValue(const QVariant &value)
{
    // Blocking valueChanged keeps a value shown from the row from counting as an edit.
    const QSignalBlocker blocker(this);
    // An empty field reads as 0, which the range turns into its minimum.
    QSlider::setValue(value.toInt());
}

void TrackBar::focusOutEvent(QFocusEvent *event)
{
    QSlider::focusOutEvent(event);
    emit editingFinished();
}
