/*
 * Unpacks a cabinet archive with libarchive into the target folder in two passes. The first pass
 * reads every entry, refuses the whole archive on a bad, protected or duplicate name, on damage or
 * on too many bytes, and writes each regular file through a ReleaseFile opened at its target path.
 * The second pass commits those files in archive order and then syncs the folder. Pending pairs
 * each entry name with its ReleaseFile, so the commit pass can report which names were already
 * replaced. No file is committed unless every entry was read without error.
 */
#include "updateinstaller.h"

#include "reasonof.h"
#include "releasefile.h"
#include "updatecontrol.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <vector>

namespace {

// Lets ArchivePtr free the libarchive reader on every return path of install(), including the
// early refusals.
struct ArchiveDeleter
{
    void operator()(archive *a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveDeleter>;

// What one release may unpack at most; a cabinet that claims more is damaged or hostile.
constexpr qint64 MaxUnpackedBytes = qint64(2) << 30;

// Falls back to a fixed phrase when libarchive has no error text for the reader.
QString archiveError(archive *a)
{
    const char *text = archive_error_string(a);
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("the archive cannot be read");
}

// Prefers the UTF-8 form of the entry name and only then the raw bytes in the local encoding; an
// entry with neither gives an empty name.
QString entryName(archive_entry *entry)
{
    if (const char *utf8 = archive_entry_pathname_utf8(entry))
        return QString::fromUtf8(utf8);
    if (const char *raw = archive_entry_pathname(entry))
        return QString::fromLocal8Bit(raw);
    return {};
}

struct Pending
{
    QString name;
    ReleaseFile file;
};

} // namespace

UpdateInstaller::UpdateInstaller(const QString &targetFolder) : m_targetFolder(targetFolder) {}

bool UpdateInstaller::isUserDataFile(const QString &name)
{
    static const QStringList names = {
        // The catalogue with the companions that hold its latest changes while it is open.
        QStringLiteral("Glimmerix.db"),      QStringLiteral("Glimmerix.db-journal"), QStringLiteral("Glimmerix.db-wal"),
        QStringLiteral("Glimmerix.db-shm"),  QStringLiteral("Glimmerix.ini"),        QStringLiteral("GlimmerixBase.ini"),
        QStringLiteral("WUPDATE.LOG"),       QStringLiteral("Glimmerix.CAB"),
    };
    // Compared without regard to letter case, so "glimmerix.db" is protected as well.
    return names.contains(name, Qt::CaseInsensitive);
}

UpdateInstaller::Outcome UpdateInstaller::install(const QString &archivePath) const
{
    Outcome outcome;
    ArchivePtr reader(archive_read_new());
    archive_read_support_format_cab(reader.get());
    // QFile::encodeName gives the path in the file system's encoding; 64 KiB is the block size
    // libarchive reads the file in.
    if (archive_read_open_filename(reader.get(), QFile::encodeName(archivePath).constData(), 64 * 1024) != ARCHIVE_OK) {
        outcome.reason = QStringLiteral("the archive cannot be opened: %1").arg(archiveError(reader.get()));
        return outcome;
    }

    const QDir target(m_targetFolder);
    std::vector<Pending> pending;
    QSet<QString> seen;
    qint64 unpacked = 0;
    std::vector<char> buffer(256 * 1024);
    for (;;) {
        archive_entry *entry = nullptr;
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF)
            break;
        // ARCHIVE_WARN still yields a usable header, so only worse statuses refuse the archive.
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
            outcome.reason = QStringLiteral("the archive is damaged: %1").arg(archiveError(reader.get()));
            return outcome;
        }
        const QString name = entryName(entry);
        if (!isPlainFileName(name)) {
            outcome.reason = QStringLiteral("the archive holds the entry \"%1\", which is not a plain file name").arg(name);
            return outcome;
        }
        // Checked before the file type, so even a directory or link entry carrying a protected
        // name refuses the archive.
        if (isUserDataFile(name)) {
            outcome.reason = QStringLiteral("the archive holds \"%1\", one of your own files").arg(name);
            return outcome;
        }
        // Directories, links and other non-regular entries must pass the name checks above but are
        // not installed.
        if (archive_entry_filetype(entry) != AE_IFREG)
            continue;
        // Names are compared in lower case, so "Tool.dll" and "TOOL.DLL" count as the same file
        // and refuse the archive.
        if (seen.contains(name.toLower())) {
            outcome.reason = QStringLiteral("the archive holds \"%1\" twice").arg(name);
            return outcome;
        }
        seen.insert(name.toLower());

        Pending file{name, ReleaseFile(target.filePath(name))};
        const QString &path = file.file.path();
        if (const std::optional<QString> failure = file.file.open()) {
            outcome.reason = QStringLiteral("\"%1\" cannot be written: %2").arg(path, *failure);
            return outcome;
        }
        for (;;) {
            const la_ssize_t read = archive_read_data(reader.get(), buffer.data(), buffer.size());
            if (read == 0)
                break;
            if (read < 0) {
                outcome.reason = QStringLiteral("the archive is damaged: %1").arg(archiveError(reader.get()));
                return outcome;
            }
            // The total runs across all entries: three files of 800 MiB reach 2400 MiB, past the
            // 2048 MiB limit, so the archive is refused while the third is being written.
            unpacked += read;
            if (unpacked > MaxUnpackedBytes) {
                outcome.reason = QStringLiteral("the archive unpacks to more than %1 bytes").arg(MaxUnpackedBytes);
                return outcome;
            }
            if (const std::optional<QString> failure = file.file.write(buffer.data(), read)) {
                outcome.reason = QStringLiteral("\"%1\" cannot be written: %2").arg(path, *failure);
                return outcome;
            }
        }
        pending.push_back(std::move(file));
    }
    if (pending.empty()) {
        outcome.reason = QStringLiteral("the archive holds no files");
        return outcome;
    }

    // Everything is unpacked beside its target; only now is anything replaced.
    QStringList installed;
    for (Pending &file : pending) {
        if (const std::optional<QString> failure = file.file.commit()) {
            outcome.reason = QStringLiteral("\"%1\" cannot be replaced: %2").arg(file.file.path(), *failure);
            // Partial only when at least one earlier commit succeeded; a failure on the first file
            // still means nothing was replaced.
            outcome.partial = !installed.isEmpty();
            if (outcome.partial)
                outcome.reason += QStringLiteral(" (already replaced: %1)").arg(installed.join(QStringLiteral(", ")));
            return outcome;
        }
        installed.append(file.name);
    }
    // The new names last through a power cut only once the folder is synced.
    if (const int error = syncFolder(m_targetFolder)) {
        // Every file has been renamed by now, so this failure is always partial and lists all the
        // names.
        outcome.reason = QStringLiteral("the folder \"%1\" cannot be synced: %2 (already replaced: %3)")
                             .arg(m_targetFolder, reasonOf(error), installed.join(QStringLiteral(", ")));
        outcome.partial = true;
        return outcome;
    }
    outcome.installed = installed;
    return outcome;
}
