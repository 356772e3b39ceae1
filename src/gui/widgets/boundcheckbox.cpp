#include "boundcheckbox.h"

#include <QSignalBlocker>

BoundCheckBox::BoundCheckBox(const QString &caption, QWidget *parent) : QCheckBox(caption, parent)
{
    // Right to left puts the caption before the box.
    setLayoutDirection(Qt::RightToLeft);
    connect(this, &QCheckBox::toggled, this, &BoundCheckBox::edited);
}

void BoundCheckBox::showFieldValue(const QVariant &value)
{
    const QSignalBlocker blocker(this);
    setChecked(!value.isNull() && value.toInt() != 0);
}
