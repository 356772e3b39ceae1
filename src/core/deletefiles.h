#pragma once

#include <QString>
#include <QStringList>

// Emptying an output folder of its files. Every entry directly in the folder that is not a
// folder counts as a file: hidden and system files, sockets, pipes, links to files and
// dangling links included. A link to a folder counts as a folder and stays. A link is removed
// as a link; neither a link nor a sub-folder is ever followed or entered.

// The paths of the folder's file entries whose names match the mask, in the order the file
// system lists them: the folder with a trailing delimiter, then the entry's name. The mask
// uses the wildcards * and ? without regard to letter case; "*.*" matches every name, also
// one without a full stop. A folder that is missing or cannot be read gives no paths.
QStringList matchingFiles(const QString &folder, const QString &mask);

// Deletes each path outright and gives how many deletions succeeded. A path that cannot be
// deleted (gone already, access denied) or a read-only file (no write permission for its
// owner; a link never counts as one) is passed over without a word.
int deleteFiles(const QStringList &paths);

// deleteFiles(matchingFiles(folder, mask)).
int DeleteMatchingFiles(const QString &folder, const QString &mask);
