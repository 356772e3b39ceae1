#include "deletefiles.h"

#include "pathtext.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

QStringList matchingFiles(const QString &folder, const QString &mask)
{
    // A Windows directory search treats "*.*" as every name, since ".*" may match an empty
    // extension; a plain wildcard match would leave out names without a full stop.
    const QString pattern = mask == QLatin1String("*.*") ? QStringLiteral("*") : mask;
    const QString prefix = includeTrailingDelimiter(folder);
    QStringList paths;
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        entries.next();
        const QFileInfo entry = entries.fileInfo();
        // isDir() follows links, so a link to a folder is passed over like the folder itself:
        // a folder is never matched, whatever way it is reached.
        if (entry.isDir())
            continue;
        if (!QDir::match(pattern, entry.fileName()))
            continue;
        paths << prefix + entry.fileName();
    }
    return paths;
}

int deleteFiles(const QStringList &paths)
{
    int count = 0;
    for (const QString &path : paths) {
        // A file its owner made read-only is kept, as a read-only file refuses deletion on
        // Windows; the folder's permissions alone would let it go here.
        const QFileInfo entry(path);
        if (!entry.isSymLink() && entry.exists() && !(entry.permissions() & QFileDevice::WriteOwner))
            continue;
        // QFile::remove unlinks the entry itself, so a link goes and its target stays.
        if (QFile::remove(path))
            ++count;
    }
    return count;
}

int DeleteMatchingFiles(const QString &folder, const QString &mask)
{
    return deleteFiles(matchingFiles(folder, mask));
}
