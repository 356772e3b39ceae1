#pragma once

#include "dialogs.h"

#include <memory>

class QMessageBox;
class QWidget;

// The box showMessageBox runs, built apart so that its caption, icon and buttons can be
// checked without running it.
std::unique_ptr<QMessageBox> buildMessageBox(const QString &text, MessageType type, MessageButtons buttons,
                                             MessageCaption caption, QWidget *parent);

// The dialog layer on Qt's own message box and colour dialog. Each box is parented to the
// active window (else the owner), so it stays on top of it and blocks only it.
class QtDialogs : public Dialogs
{
public:
    MessageAnswer showMessageBox(const QString &text, MessageType type, MessageButtons buttons,
                                 MessageCaption caption) override;
    int runModal(QDialog &dialog) override;
    std::optional<QColor> chooseColor(const QColor &initial) override;
    void beep() override;
};
