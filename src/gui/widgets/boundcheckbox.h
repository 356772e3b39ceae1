#pragma once

#include <QCheckBox>
#include <QVariant>

// A check box bound to a Boolean column: ticked is true; an empty field shows unticked.
// The caption stands left of the box.
class BoundCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit BoundCheckBox(const QString &caption, QWidget *parent = nullptr);

    bool value() const { return isChecked(); }
    // A change from code counts as an edit, as one by the user does.
    void setValue(bool checked) { setChecked(checked); }

    // For the binding: show the row's value without counting it as an edit.
    void showFieldValue(const QVariant &value);
    QVariant fieldValue() const { return value(); }

signals:
    void edited();
};
