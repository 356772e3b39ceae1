#pragma once

#include "dialogs.h"

// The dialog layer on Qt's own message box and colour dialog. Each box is parented to the
// active window, so it stays on top of it and blocks only it.
class QtDialogs : public Dialogs
{
public:
    MessageAnswer showMessage(const QString &text, MessageType type, MessageButtons buttons) override;
    int runModal(QDialog &dialog) override;
    std::optional<QColor> chooseColor(const QColor &initial) override;
    void beep() override;
};
