/*
 * Turns exceptions from event handlers into error dialogs, digging through nested exceptions to
 * reach the innermost message.
 */
#include "guarded.h"

#include "dialogs.h"
#include "error.h"

QString innermostMessage(const std::exception &error)
{
    try {
        // Recurses through each level of nesting, so the deepest std::exception supplies the text;
        // a non-standard inner exception stops at the current level.
        std::rethrow_if_nested(error);
    } catch (const std::exception &inner) {
        return innermostMessage(inner);
    } catch (...) {
    }
    if (const auto *own = dynamic_cast<const Error *>(&error))
        return own->message();
    return QString::fromUtf8(error.what());
}

void runGuarded(Dialogs &dialogs, const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const SilentAbort &) {
    } catch (const std::exception &error) {
        dialogs.showError(innermostMessage(error));
    } catch (...) {
        dialogs.showError(QStringLiteral("An unexpected error occurred"));
    }
}
