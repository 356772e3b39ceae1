#pragma once

#include <QString>
#include <QStringList>

// The entries of a folder as a file dialog lists them: the names of its sub-folders, and of
// its files that match one of the wildcard patterns (e.g. "*.jpg") in any letter case, each
// group in natural order. Hidden entries and broken links are left out; a link counts as what
// it leads to. A folder that cannot be read lists nothing.
struct FolderListing
{
    QStringList folders;
    QStringList files;
};

FolderListing listFolder(const QString &folder, const QStringList &patterns);
