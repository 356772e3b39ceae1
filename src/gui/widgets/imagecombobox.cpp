/*
 * Fills the combo box with caption/value pairs, starts with no item shown, and reports every index
 * change as edited. showFieldValue blocks signals, so loading a field is not an edit.
 */
#include "imagecombobox.h"

#include <QSignalBlocker>

ImageComboBox::ImageComboBox(const std::vector<std::pair<QString, int>> &items, QWidget *parent)
    : QComboBox(parent)
{
    for (const auto &[caption, value] : items)
        addItem(caption, value);
    setCurrentIndex(-1);
    // The drop-down is tall enough to show every item at once.
    setMaxVisibleItems(int(items.size()));
    connect(this, &QComboBox::currentIndexChanged, this, &ImageComboBox::edited);
}

int ImageComboBox::value() const
{
    return currentIndex() >= 0 ? currentData().toInt() : 0;
}

void ImageComboBox::setValue(int value)
{
    setCurrentIndex(findData(value));
}

void ImageComboBox::showFieldValue(const QVariant &value)
{
    const QSignalBlocker blocker(this);
    setCurrentIndex(value.isNull() ? -1 : findData(value.toInt()));
}

QVariant ImageComboBox::fieldValue() const
{
    return hasValue() ? QVariant(value()) : QVariant();
}
