#pragma once

#include <QSlider>
#include <QVariant>

// A horizontal track bar of whole numbers. Its changes are edits, but its value is meant to
// reach the row only when the input focus leaves it (or the row is saved): editingFinished
// tells the first.
class TrackBar : public QSlider
{
    Q_OBJECT

public:
    TrackBar(int minimum, int maximum, QWidget *parent = nullptr);

    // A change from code counts as an edit.
    void setValue(int value) { QSlider::setValue(value); }

    void showFieldValue(const QVariant &value);
    QVariant fieldValue() const { return value(); }

signals:
    void edited();
    void editingFinished();

protected:
    void focusOutEvent(QFocusEvent *event) override;
};
