#include "folderlisting.h"

#include "naturalcompare.h"

#include <QDirIterator>
#include <QRegularExpression>

#include <algorithm>

FolderListing listFolder(const QString &folder, const QStringList &patterns)
{
    QList<QRegularExpression> masks;
    for (const QString &pattern : patterns)
        masks << QRegularExpression::fromWildcard(pattern, Qt::CaseInsensitive);
    auto matches = [&masks](const QString &name) {
        return std::any_of(masks.begin(), masks.end(),
                           [&name](const QRegularExpression &mask) { return mask.match(name).hasMatch(); });
    };

    // One pass over the folder, matched here rather than by QDir's name filters: a large
    // folder of photos lists in a fraction of the time. Without QDir::Hidden and QDir::System,
    // hidden entries and broken links stay out.
    FolderListing listing;
    QDirIterator it(folder, QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        if (it.fileInfo().isDir())
            listing.folders << name;
        else if (matches(name))
            listing.files << name;
    }
    sortNaturally(listing.folders);
    sortNaturally(listing.files);
    return listing;
}
