#pragma once

#include <QComboBox>
#include <QVariant>

#include <utility>
#include <vector>

// A fixed list of captions, each standing for a stored integer. A field that is empty, or holds
// a value no item stands for, shows no item.
class ImageComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit ImageComboBox(const std::vector<std::pair<QString, int>> &items, QWidget *parent = nullptr);

    // The chosen item's value; 0 when no item is shown.
    int value() const;
    bool hasValue() const { return currentIndex() >= 0; }
    // A change from code counts as an edit. A value no item stands for shows no item.
    void setValue(int value);

    void showFieldValue(const QVariant &value);
    QVariant fieldValue() const;

signals:
    void edited();
};
