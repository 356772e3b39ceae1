#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Installs an update archive (a Microsoft Cabinet file): every regular file in it replaces
// the file of the same name in the target folder, the running program's file included.
// The archive is checked whole before anything is replaced: one entry whose name is not a
// plain file name, that names one of the program's own data files, or that appears twice
// refuses the whole archive. Each file is first written beside its target, synced, and then
// renamed over it, keeping the replaced file's permissions (the executable bit in particular);
// a link of that name is replaced, never written through.
class UpdateInstaller
{
public:
    struct Outcome
    {
        std::optional<QStringList> installed; // the names written, in archive order
        QString reason;                       // why nothing (or not everything) was installed
        bool partial = false;                 // some files were replaced before the failure
    };

    explicit UpdateInstaller(const QString &targetFolder);

    Outcome install(const QString &archivePath) const;

    // Files beside the executable that belong to the user, not to a release: an update never
    // replaces them (the catalogue, the settings, the update log and the archive itself).
    static bool isUserDataFile(const QString &name);

private:
    QString m_targetFolder;
};
