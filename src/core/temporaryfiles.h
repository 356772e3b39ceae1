#pragma once

#include "uniquefd.h"

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// Temporary files beside the file they will replace. Where the file system offers files
// without a name, a killed write leaves nothing; elsewhere it leaves a file named
// "<target name>.glimmerix-XXXXXX.tmp", which the next write into that folder removes.
struct TemporaryFile
{
    UniqueFd fd;
    QByteArray path; // empty while the file has no name
    int error = 0;   // errno when no file could be made
};

// Makes a temporary file for the target in the target's folder, locked for as long as it is
// open, so that no other writer takes it for a stale one.
TemporaryFile createTemporaryFile(const QString &target, mode_t mode);

// Gives a file without a name a temporary name of its own; returns errno, or 0.
int nameTemporaryFile(TemporaryFile &file, const QString &target);

// Renames the file over the target, after giving it a temporary name where it has none yet.
// rename() replaces the target's name itself: a link there is replaced, never followed.
// Returns errno, or 0; once renamed, the file is the target's and no longer temporary.
int renameIntoPlace(TemporaryFile &file, const QString &target);

// Removes the temporary files of this naming in the folder that no writer holds and that have
// not changed for some minutes: those of writes that were killed. Files of any other naming,
// and those it cannot lock, stay.
void removeStaleTemporaryFiles(const QString &folder);

// Makes the folder's entries durable: a file renamed or linked into it stays there after a
// power cut. Returns errno, or 0; a file system that cannot sync folders counts as synced.
int syncFolder(const QString &folder);
