#pragma once

#include <QString>

// How a path is spelled. Windows paths may use either slash, start with a drive ("C:") or a
// network share ("\\server\share"), and compare names without regard to letter case.
// Posix paths use "/", have no drive, and compare names exactly, as their file systems do.
enum class PathStyle { Windows, Posix };

PathStyle hostPathStyle();

// The output folder relative to the folder that holds the project file, written with
// backslashes as MSBuild project files write paths: empty when both are the same folder,
// otherwise ending with a backslash. On another drive or share it is the output folder's
// full path with a trailing backslash.
QString relativeFolder(const QString &projectFile, const QString &outputFolder, PathStyle style);
