/*
 * Copies attributes in two passes: first the NUL-separated list of names from the source path,
 * then each value fetched by name and set on the open descriptor. Every failure is skipped, so the
 * copy is best-effort.
 */
#include "extendedattributes.h"

#include <QByteArrayList>
#include <QByteArrayView>

#include <sys/types.h>
#include <sys/xattr.h>

namespace {

bool isCopied(QByteArrayView name)
{
    return !name.isEmpty() && !name.startsWith("system.posix_acl_") && name != "security.ima" && name != "security.evm"
        && name != "security.capability";
}

} // namespace

void copyExtendedAttributes(const QByteArray &from, int to)
{
    const ssize_t size = ::listxattr(from.constData(), nullptr, 0);
    // The first call only asks for the list's size. Zero means no attributes, and a negative
    // result is an error; both copy nothing.
    if (size <= 0)
        return;
    QByteArray names(size, '\0');
    const ssize_t got = ::listxattr(from.constData(), names.data(), size_t(names.size()));
    if (got <= 0)
        return;
    // The list can shrink between the two calls. Its trailing NUL also yields an empty last piece
    // after split, which isCopied rejects.
    names.truncate(got);
    for (const QByteArray &name : names.split('\0')) {
        if (!isCopied(name))
            continue;
        const ssize_t length = ::getxattr(from.constData(), name.constData(), nullptr, 0);
        if (length < 0)
            continue;
        // A zero-length value is still set, as an empty value.
        QByteArray value(length, '\0');
        const ssize_t read = ::getxattr(from.constData(), name.constData(), value.data(), size_t(value.size()));
        if (read >= 0)
            ::fsetxattr(to, name.constData(), value.constData(), size_t(read), 0);
    }
}
