#include "thumbnailfiles.h"

#include "imageloader.h"

#include <QDir>
#include <QSet>

#include <algorithm>

namespace {

// Some image libraries also read video containers; the strip shows still images only.
bool isVideoSuffix(const QString &suffix)
{
    static const QSet<QString> video = {QStringLiteral("avi"), QStringLiteral("mpe"), QStringLiteral("mpg"),
                                        QStringLiteral("mpeg"), QStringLiteral("wmv")};
    return video.contains(suffix);
}

// Runs of digits compare by their number, everything else without regard to letter case, so
// "Icon36" comes before "Icon144" whatever the locale. (QCollator's numeric mode depends on ICU
// and the locale, and silently falls back to plain order without them.)
int naturalCompare(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && a[endA].isDigit())
                ++endA;
            while (endB < b.size() && b[endB].isDigit())
                ++endB;
            // Leading zeros do not count towards the number.
            qsizetype startA = i;
            qsizetype startB = j;
            while (startA + 1 < endA && a[startA] == u'0')
                ++startA;
            while (startB + 1 < endB && b[startB] == u'0')
                ++startB;
            const qsizetype lengthA = endA - startA;
            const qsizetype lengthB = endB - startB;
            if (lengthA != lengthB)
                return lengthA < lengthB ? -1 : 1;
            if (const int order = QStringView(a).sliced(startA, lengthA).compare(QStringView(b).sliced(startB, lengthB)))
                return order;
            i = endA;
            j = endB;
            continue;
        }
        const QChar ca = a[i].toCaseFolded();
        const QChar cb = b[j].toCaseFolded();
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    return 0;
}

} // namespace

QStringList listThumbnailFiles(const QString &folder)
{
    if (folder.isEmpty())
        return {};
    // Asked once per listing: the decoder's plugin list is costly to build for every file.
    QSet<QString> readable;
    for (const QString &suffix : readableImageSuffixes()) {
        if (!isVideoSuffix(suffix))
            readable.insert(suffix);
    }

    const QDir dir(folder);
    // Without QDir::Hidden, dot files (and on Windows files marked hidden) stay out; without
    // QDir::System, so do broken links and devices.
    QStringList names = dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    names.erase(std::remove_if(names.begin(), names.end(),
                               [&](const QString &name) {
                                   const qsizetype dot = name.lastIndexOf(u'.');
                                   return dot < 0 || !readable.contains(name.mid(dot + 1).toLower());
                               }),
                names.end());

    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int order = naturalCompare(a, b);
        // Names equal but for letter case still get one fixed order.
        return order != 0 ? order < 0 : a < b;
    });

    QStringList paths;
    paths.reserve(names.size());
    for (const QString &name : std::as_const(names))
        paths << dir.filePath(name);
    return paths;
}
