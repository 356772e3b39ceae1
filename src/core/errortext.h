#pragma once

#include <QString>

// The text the default error dialog shows for an error's message: a full stop is added
// unless the message already ends in a character whose code is 46 (the full stop) or lower.
QString errorDialogText(const QString &message);
