#pragma once

#include <QDateTime>
#include <QString>

#include <vector>

struct ProjectUpdateResult
{
    int updatedCount = 0;
    std::vector<QString> missingIds; // targets with a generated file but no entry, in list order
    QString backupPath;
};

// Registers the generated images in a project file: copies the project file into the backup
// folder under a timestamped name (never over an earlier backup), then sets every entry of
// the project file named like one of the IDs whose generated file exists in the output
// folder to that file's path relative to the project file's folder, and writes the project
// file whole. IDs without a generated file are passed over. Nothing but the set entries
// changes in the project file.
//
// Throws Error when the project file cannot be read or parsed, an entry cannot be set, or
// the backup or the project file cannot be written; the project file is then unchanged. A
// project file that does not load (one cut short, say) is refused naming the newest backup
// of its name that does.
// No backup means no rewrite.
ProjectUpdateResult updateProjectFile(const QString &projectFile, const QString &outputFolder,
                                      const std::vector<QString> &ids, const QString &backupFolder,
                                      const QDateTime &now);
