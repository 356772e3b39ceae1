#include "readableimage.h"

#include "imageloader.h"
#include "pathtext.h"

#include <QSet>

bool IsReadableImage(const QString &path)
{
    // Gathered once: the image dialog asks on every idle pass, the thumbnail strip for every
    // file of a folder.
    static const QSet<QString> readable = [] {
        const QStringList &suffixes = readableImageSuffixes();
        QSet<QString> stills(suffixes.begin(), suffixes.end());
        // A reader plugin for a container format may claim these, yet they hold films, not pictures.
        for (const char *video : {"avi", "mpe", "mpg", "mpeg", "wmv"})
            stills.remove(QString::fromLatin1(video));
        return stills;
    }();
    const QString suffix = extractFileExt(path).mid(1).toLower();
    return !suffix.isEmpty() && readable.contains(suffix);
}
