/*
 * Lets a QSpinBox hold an empty field. An empty text reads as 0 through value() and as a null
 * QVariant through fieldValue(), and showFieldValue writes either kind back without emitting
 * edited.
 */
#include "spinedit.h"

#include <QLineEdit>
#include <QSignalBlocker>

SpinEdit::SpinEdit(int minimum, int maximum, QWidget *parent) : QSpinBox(parent)
{
    setRange(minimum, maximum);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // When editing finishes, a typed number outside the range snaps to the nearer bound.
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    // Every value change, including one from setValue, emits edited.
    connect(this, &QSpinBox::valueChanged, this, &SpinEdit::edited);
}

int SpinEdit::value() const
{
    // QSpinBox::value alone would still report the last number while the text is empty.
    return text().trimmed().isEmpty() ? 0 : QSpinBox::value();
}

void SpinEdit::showFieldValue(const QVariant &value)
{
    // Blocking signals keeps a value shown from outside from emitting edited.
    const QSignalBlocker blocker(this);
    if (value.isNull()) {
        lineEdit()->clear();
        return;
    }
    QSpinBox::setValue(value.toInt());
    // The same value again leaves the text as it was; an empty text must show it.
    if (text().trimmed().isEmpty())
        lineEdit()->setText(textFromValue(QSpinBox::value()));
}

QVariant SpinEdit::fieldValue() const
{
    return text().trimmed().isEmpty() ? QVariant() : QVariant(QSpinBox::value());
}
