#pragma once

#include <QSpinBox>
#include <QVariant>

// A whole-number editor without spin buttons, its text aligned left. The arrow keys and the
// wheel still step it. An empty field shows no text, and the editor's value is then 0.
class SpinEdit : public QSpinBox
{
    Q_OBJECT

public:
    SpinEdit(int minimum, int maximum, QWidget *parent = nullptr);

    // 0 while the text holds no number.
    int value() const;
    // A change from code counts as an edit.
    void setValue(int value) { QSpinBox::setValue(value); }

    void showFieldValue(const QVariant &value);
    QVariant fieldValue() const;

signals:
    void edited();
};
