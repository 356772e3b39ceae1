#pragma once

#include <QColor>
#include <QString>

#include <optional>

class QDialog;
class QWidget;

enum class MessageType { Error, Warning, Information, Confirmation };
enum class MessageButtons { Ok, YesNo };
// Closing a Yes/No box any other way than by Yes answers No.
enum class MessageAnswer { Ok, Yes, No };
// A message dialog is captioned as the platform captions one of its type ("Error", "Warning",
// "Information", "Confirm"); only the default error dialog carries the application's title.
enum class MessageCaption { OfType, ApplicationTitle };

// The caption a message box of this type and kind carries.
QString messageCaption(MessageType type, MessageCaption caption);

// Every modal window the program shows goes through this layer, so that tests can script the
// answers and never block on a window.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // A message dialog, captioned after its type.
    MessageAnswer showMessage(const QString &text, MessageType type, MessageButtons buttons)
    {
        return showMessageBox(text, type, buttons, MessageCaption::OfType);
    }
    // Every message box, the default error dialog included, comes here.
    virtual MessageAnswer showMessageBox(const QString &text, MessageType type, MessageButtons buttons,
                                         MessageCaption caption) = 0;
    // Runs the dialog modally and returns its result (QDialog::Accepted, Rejected or the code
    // given to done()).
    virtual int runModal(QDialog &dialog) = 0;
    // The full colour dialog; nothing when the user cancels it.
    virtual std::optional<QColor> chooseColor(const QColor &initial) = 0;
    // The warning beep of a refused choice.
    virtual void beep() = 0;

    // The default error dialog: the application's title, error icon, OK, and the message with
    // its closing full stop.
    void showError(const QString &message);

    // The program's main window, over which a box is shown when none of the program's windows
    // is active (as before the window manager has activated a window just shown). The window
    // sets itself and unsets itself when it goes.
    void setOwner(QWidget *window) { m_owner = window; }
    QWidget *owner() const { return m_owner; }
    // The window a message box is shown over: the active window, else the owner.
    QWidget *boxParent() const;

private:
    QWidget *m_owner = nullptr;
};
