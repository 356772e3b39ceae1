#include "readableimage.h"

#include "imageloader.h"
#include "pathtext.h"

#include <QSet>

namespace {

// A reader plugin for a container format may claim these, yet they hold films, not pictures.
bool isVideoSuffix(const QString &suffix)
{
    static const QSet<QString> video{QStringLiteral("avi"), QStringLiteral("mpe"), QStringLiteral("mpg"),
                                      QStringLiteral("mpeg"), QStringLiteral("wmv")};
    return video.contains(suffix);
}

bool isDecoderSuffix(const QString &suffix)
{
    // The installed readers do not change while the program runs, and the dialog asks on every
    // idle pass, so the list is gathered once.
    static const QSet<QString> readable = [] {
        const QStringList suffixes = readableImageSuffixes();
        return QSet<QString>(suffixes.begin(), suffixes.end());
    }();
    return readable.contains(suffix);
}

} // namespace

bool IsReadableImage(const QString &path)
{
    const QString suffix = extractFileExt(path).mid(1).toLower();
    return !suffix.isEmpty() && !isVideoSuffix(suffix) && isDecoderSuffix(suffix);
}
