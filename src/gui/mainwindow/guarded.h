#pragma once

#include <exception>
#include <functional>

#include <QString>

class Dialogs;

// Runs one event handler and stops every error at this boundary: an Error or any other
// exception goes to the default error dialog with its innermost message, a SilentAbort ends
// the handler without a word. The window stays usable either way.
void runGuarded(Dialogs &dialogs, const std::function<void()> &handler);

// The message of the innermost exception when one wraps another (std::nested_exception).
QString innermostMessage(const std::exception &error);
