#pragma once

#include <QColor>
#include <QString>

#include <optional>

class QDialog;

enum class MessageType { Error, Warning, Information, Confirmation };
enum class MessageButtons { Ok, YesNo };
// Closing a Yes/No box any other way than by Yes answers No.
enum class MessageAnswer { Ok, Yes, No };

// Every modal window the program shows goes through this layer, so that tests can script the
// answers and never block on a window.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // A message box captioned with the application title.
    virtual MessageAnswer showMessage(const QString &text, MessageType type, MessageButtons buttons) = 0;
    // Runs the dialog modally and returns its result (QDialog::Accepted, Rejected or the code
    // given to done()).
    virtual int runModal(QDialog &dialog) = 0;
    // The full colour dialog; nothing when the user cancels it.
    virtual std::optional<QColor> chooseColor(const QColor &initial) = 0;
    // The warning beep of a refused choice.
    virtual void beep() = 0;

    // The default error dialog: error icon, OK, and the message with its closing full stop.
    void showError(const QString &message);
};
