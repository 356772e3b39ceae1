#include "projectupdate.h"

#include "atomicfile.h"
#include "backupname.h"
#include "error.h"
#include "pathtext.h"
#include "relativefolder.h"
#include "rewriteentries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace {

QByteArray readProjectFile(const QString &projectFile)
{
    QFile file(projectFile);
    const auto fail = [&] {
        throw Error(QStringLiteral("Cannot read the project file \"%1\". %2")
                        .arg(QDir::toNativeSeparators(projectFile), file.errorString()));
    };
    if (!file.open(QIODevice::ReadOnly))
        fail();
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        fail();
    return bytes;
}

// The backup holds the only copy of the entries as they were, so a second run within the
// same second gets a name of its own instead of overwriting the first.
QString writeBackup(const QString &backupFolder, const QString &projectFile, const QDateTime &now,
                    const QByteArray &bytes)
{
    const QDir folder(backupFolder);
    // The folder is made at start-up; it may have been removed since.
    if (!folder.mkpath(QStringLiteral(".")))
        throw Error(QStringLiteral("Cannot create the backup folder \"%1\". The project file was not changed.")
                        .arg(QDir::toNativeSeparators(folder.absolutePath())));
    const QString projectName = QFileInfo(projectFile).fileName();
    QString path;
    for (int counter = 1; path.isEmpty() || QFileInfo::exists(path); ++counter)
        path = folder.absoluteFilePath(backupName(projectName, now, counter));
    try {
        writeFileAtomically(path, bytes);
    } catch (const Error &error) {
        throw Error(error.message() + QStringLiteral(" The project file was not changed."));
    }
    return path;
}

// The newest backup of a project file of this name that loads: the one to restore from when
// the project file itself does not load, as after a write cut short. The copy of the damaged
// file made by this run, and any other backup that does not load, are passed over.
std::optional<QString> newestLoadableBackup(const QString &backupFolder, const QString &projectName)
{
    const QRegularExpression pattern = backupNamePattern(projectName);
    struct Candidate
    {
        QString timestamp;
        int counter;
        QString path;
    };
    std::vector<Candidate> candidates;
    const QDir folder(backupFolder);
    for (const QString &name : folder.entryList(QDir::Files)) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (match.hasMatch())
            candidates.push_back({match.captured(u"timestamp"),
                                  match.captured(u"counter").isEmpty() ? 1 : match.captured(u"counter").toInt(),
                                  folder.absoluteFilePath(name)});
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
        return a.timestamp != b.timestamp ? a.timestamp > b.timestamp : a.counter > b.counter;
    });
    for (const Candidate &candidate : candidates) {
        QFile file(candidate.path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        try {
            rewriteEntries(file.readAll(), {}, candidate.path);
            return candidate.path;
        } catch (const Error &) {
        }
    }
    return std::nullopt;
}

} // namespace

ProjectUpdateResult updateProjectFile(const QString &projectFile, const QString &outputFolder,
                                      const std::vector<QString> &ids, const QString &backupFolder,
                                      const QDateTime &now)
{
    // One read serves the backup and the rewrite, so the backup holds exactly what was
    // rewritten.
    const QByteArray original = readProjectFile(projectFile);

    ProjectUpdateResult result;
    result.backupPath = writeBackup(backupFolder, projectFile, now, original);

    const QString folder = relativeFolder(projectFile, outputFolder, hostPathStyle());
    std::vector<EntryText> entries;
    entries.reserve(ids.size());
    for (const QString &id : ids) {
        const QString generated = GenFileName(outputFolder, id);
        if (QFileInfo(generated).isFile())
            entries.push_back({id, folder + extractFileName(generated)});
    }

    EntryRewrite rewrite;
    try {
        rewrite = rewriteEntries(original, entries, QDir::toNativeSeparators(projectFile));
    } catch (const Error &error) {
        if (!isLoadFailure(error))
            throw;
        const std::optional<QString> backup = newestLoadableBackup(backupFolder, QFileInfo(projectFile).fileName());
        if (!backup)
            throw;
        throw Error(error.message()
                    + QStringLiteral(" The newest backup that loads is \"%1\".").arg(QDir::toNativeSeparators(*backup)));
    }
    // The backup holds the earlier content, so the file may be written in place where a new
    // file cannot take its place with the same owner.
    writeFileAtomically(projectFile, rewrite.document, {.refuseReadOnly = true, .keepOwnerOrWriteInPlace = true});

    result.updatedCount = rewrite.updatedCount;
    result.missingIds = std::move(rewrite.missingIds);
    return result;
}
