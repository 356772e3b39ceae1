/*
 * Adds the closing full stop: "Failed" becomes "Failed.", "Failed!" stays, and an empty message
 * gives ".".
 */
#include "errortext.h"

QString errorDialogText(const QString &message)
{
    if (!message.isEmpty() && message.back().unicode() <= u'.')
        return message;
    return message + u'.';
}
