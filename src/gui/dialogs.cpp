/*
 * Sends the default error dialog through showMessage with an OK button.
 */
#include "dialogs.h"

#include "errortext.h"

void Dialogs::showError(const QString &message)
{
    showMessage(errorDialogText(message), MessageType::Error, MessageButtons::Ok);
}
