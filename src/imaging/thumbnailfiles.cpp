#include "thumbnailfiles.h"

#include "naturalcompare.h"
#include "readableimage.h"

#include <QDir>

QStringList listThumbnailFiles(const QString &folder)
{
    if (folder.isEmpty())
        return {};
    const QDir dir(folder);
    // Without QDir::Hidden, dot files (and on Windows files marked hidden) stay out; without
    // QDir::System, so do broken links and devices.
    QStringList names = dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    names.removeIf([](const QString &name) { return !IsReadableImage(name); });
    sortNaturally(names);

    QStringList paths;
    paths.reserve(names.size());
    for (const QString &name : std::as_const(names))
        paths << dir.filePath(name);
    return paths;
}
