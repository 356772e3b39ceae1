#include "reasonof.h"

#include <cstring>

namespace {

// The GNU strerror_r returns the text, which need not be in the buffer; the POSIX one fills
// the buffer and returns 0.
[[maybe_unused]] const char *textOf(const char *text, const char *) { return text; }
[[maybe_unused]] const char *textOf(int result, const char *buffer) { return result == 0 ? buffer : "Unknown error"; }

} // namespace

QString reasonOf(int error)
{
    char buffer[256];
    return QString::fromLocal8Bit(textOf(strerror_r(error, buffer, sizeof buffer), buffer));
}
