/*
 * Picks message box captions and the window a box is shown over, and sends the default error
 * dialog through showMessageBox with the application's title.
 */
#include "dialogs.h"

#include "errortext.h"

#include <QApplication>
#include <QGuiApplication>

QString messageCaption(MessageType type, MessageCaption caption)
{
    if (caption == MessageCaption::ApplicationTitle)
        return QGuiApplication::applicationDisplayName();
    switch (type) {
    case MessageType::Error:
        return QStringLiteral("Error");
    case MessageType::Warning:
        return QStringLiteral("Warning");
    case MessageType::Information:
        return QStringLiteral("Information");
    case MessageType::Confirmation:
        return QStringLiteral("Confirm");
    }
    // Reached only for a value outside the enum, which then falls back to the application title.
    return QGuiApplication::applicationDisplayName();
}

void Dialogs::showError(const QString &message)
{
    showMessageBox(errorDialogText(message), MessageType::Error, MessageButtons::Ok, MessageCaption::ApplicationTitle);
}

QWidget *Dialogs::boxParent() const
{
    // The active window comes first, so a box opened from a dialog stays above that dialog; the
    // owner serves when no window is active, and may be null.
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return m_owner;
}
