#pragma once

#include <QVariant>
#include <QWidget>

#include <optional>

class Dialogs;
class QToolButton;

// The background colour editor: a drop-down of the X11 colours as swatches without names and a
// button beside it that opens the full colour dialog. Its value is a Windows colour value
// (0x00BBGGRR), -1 for no colour, or nothing (Null) while the field is empty.
class ColorComboBox : public QWidget
{
    Q_OBJECT

public:
    ColorComboBox(Dialogs &dialogs, QWidget *parent = nullptr);

    std::optional<int> value() const { return m_value; }
    // A change from code counts as an edit, as one by the user does.
    void setValue(std::optional<int> value);

    void showFieldValue(const QVariant &value);
    QVariant fieldValue() const;

    QToolButton *dialogButton() const { return m_more; }

signals:
    void edited();

private:
    void showValue();
    void openPalette();
    void openDialog();

    Dialogs &m_dialogs;
    std::optional<int> m_value;
    QToolButton *m_dropDown;
    QToolButton *m_more;
};
