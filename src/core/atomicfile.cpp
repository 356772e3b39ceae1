#include "atomicfile.h"

#include "error.h"
#include "extendedattributes.h"
#include "reasonof.h"
#include "temporaryfiles.h"
#include "uniquefd.h"
#include "writeall.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <memory>
#include <optional>
#include <type_traits>

#include <fcntl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file a link names is the one replaced, as editors do, so the link survives.
QString resolvedTarget(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return info.absoluteFilePath();
    return info.exists() ? info.canonicalFilePath() : info.symLinkTarget();
}

std::optional<QByteArray> readAll(int fd)
{
    QByteArray bytes;
    char buffer[65536];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return bytes;
        bytes.append(buffer, n);
        at += n;
    }
}

struct AclFree
{
    void operator()(void *object) const { acl_free(object); }
};
// Null for none.
using AccessList = std::unique_ptr<std::remove_pointer_t<acl_t>, AclFree>;

// Sets the content of the open file to the bytes and reads it back; the reason when that fails.
// The file is emptied first, so a write cut short leaves a strict prefix of the new content,
// which never passes for a whole document, and never new content followed by old.
std::optional<QString> replaceContent(int fd, const QByteArray &bytes)
{
    if (::ftruncate(fd, 0) != 0)
        return reasonOf(errno);
    if (const int error = writeAll(fd, bytes.constData(), bytes.size(), 0))
        return reasonOf(error);
    if (::fsync(fd) != 0)
        return reasonOf(errno);
    const std::optional<QByteArray> back = readAll(fd);
    if (!back)
        return reasonOf(errno);
    if (*back != bytes)
        return QStringLiteral("what was read back differs from what was written");
    return std::nullopt;
}

} // namespace

class StagedFile::Writer
{
public:
    Writer(const QString &path, const QByteArray &bytes)
        : m_shown(QFileInfo(path).absoluteFilePath()), m_target(resolvedTarget(path)),
          m_nativeTarget(QFile::encodeName(m_target)), m_folder(QFileInfo(m_target).absolutePath()), m_bytes(bytes)
    {
    }

    [[noreturn]] void fail(const QString &reason) const
    {
        throw Error(QStringLiteral("Cannot create file \"%1\". %2").arg(m_shown, reason));
    }

    // Everything but the rename: false when the file was written in place instead, and is
    // done. The new file's data reach the disk before this returns, so that the name never
    // stands for a file whose data a power cut could still take.
    bool stage(const AtomicWriteOptions &options)
    {
        struct stat existing = {};
        const bool exists = ::stat(m_nativeTarget.constData(), &existing) == 0;
        if (exists) {
            if (S_ISDIR(existing.st_mode))
                fail(QStringLiteral("The path is a folder."));
            if (options.refuseReadOnly && (existing.st_mode & 0222) == 0)
                fail(QStringLiteral("The file is read-only."));
            if (::faccessat(AT_FDCWD, m_nativeTarget.constData(), W_OK, AT_EACCESS) != 0)
                fail(errno == EACCES ? QStringLiteral("The file is not writable.") : reasonOf(errno) + u'.');
        }

        removeStaleTemporaryFiles(m_folder);
        // Until it has the old file's mode, the new one is for its owner's eyes only.
        m_temporary = createTemporaryFile(m_target, exists ? 0600 : 0666);
        if (!m_temporary.fd) {
            const int error = m_temporary.error;
            if (exists && options.keepOwnerOrWriteInPlace && (error == EACCES || error == EPERM)) {
                writeInPlace(QStringLiteral("The folder \"%1\" takes no new files (%2)").arg(m_folder, reasonOf(error)));
                return false;
            }
            fail(QStringLiteral("Cannot create a file in the folder \"%1\": %2.").arg(m_folder, reasonOf(error)));
        }
        const int fd = m_temporary.fd.get();
        if (exists && options.keepOwnerOrWriteInPlace && (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid())
            && ::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
            const int error = errno;
            if (error != EPERM)
                fail(reasonOf(error) + u'.');
            discardTemporary();
            writeInPlace(QStringLiteral("Its owner and group cannot be given to a new file (%1)").arg(reasonOf(error)));
            return false;
        }
        if (exists) {
            // The access control list is the whole of the file's access: setting the mode
            // instead would turn a named user's or group's rights, through the mask, into the
            // group's. libacl makes a list of the mode for a file without one of its own, so
            // none comes back only where the file system keeps the mode alone, or on a failure.
            const AccessList acl(acl_get_file(m_nativeTarget.constData(), ACL_TYPE_ACCESS));
            const int readError = acl ? 0 : errno;
            if (readError && readError != ENOTSUP && readError != ENOSYS) {
                failOrWriteInPlace(options,
                                   QStringLiteral("Its access control list cannot be read (%1)").arg(reasonOf(readError)));
                return false;
            }
            if (acl && acl_set_fd(fd, acl.get()) != 0) {
                failOrWriteInPlace(options, QStringLiteral("Its access control list cannot be given to a new file (%1)")
                                                .arg(reasonOf(errno)));
                return false;
            }
            // The permission bits only, as a change of content clears set-ID bits anyway.
            if (!acl && ::fchmod(fd, existing.st_mode & 0777) != 0)
                fail(reasonOf(errno) + u'.');
            copyExtendedAttributes(m_nativeTarget, fd);
        }
        if (const int error = writeAll(fd, m_bytes.constData(), m_bytes.size()))
            fail(reasonOf(error) + u'.');
        if (::fdatasync(fd) != 0)
            fail(reasonOf(errno) + u'.');
        return true;
    }

    // Renames the staged file over the target, then makes the folder's entry durable unless
    // the caller does that once for many files.
    void publish(FolderSync folderSync)
    {
        if (const int error = renameIntoPlace(m_temporary, m_target))
            fail(reasonOf(error) + u'.');
        if (folderSync == FolderSync::Now)
            syncFolderOrThrow(m_folder, m_shown);
    }

    ~Writer() { discardTemporary(); }
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

private:
    void discardTemporary()
    {
        if (!m_temporary.path.isEmpty())
            ::unlink(m_temporary.path.constData());
        m_temporary.path.clear();
        m_temporary.fd.reset();
    }

    // For what a new file cannot be given: fails, or writes the file in place where allowed.
    void failOrWriteInPlace(const AtomicWriteOptions &options, const QString &why)
    {
        if (!options.keepOwnerOrWriteInPlace)
            fail(why + u'.');
        discardTemporary();
        writeInPlace(why);
    }

    // Not atomic: the caller's backup is what makes this safe. The file is checked after the
    // write, and its earlier content put back when the write fails.
    void writeInPlace(const QString &why)
    {
        const UniqueFd fd(::open(m_nativeTarget.constData(), O_RDWR | O_CLOEXEC));
        if (!fd)
            fail(QStringLiteral("%1, and the file cannot be opened to be written in place: %2.").arg(why, reasonOf(errno)));
        const std::optional<QByteArray> earlier = readAll(fd.get());
        if (!earlier)
            fail(QStringLiteral("%1, and the file cannot be read to be written in place: %2.").arg(why, reasonOf(errno)));
        const std::optional<QString> failure = replaceContent(fd.get(), m_bytes);
        if (!failure)
            return;
        const bool restored = !replaceContent(fd.get(), *earlier);
        fail(QStringLiteral("%1, and writing the file in place failed: %2. %3")
                 .arg(why, *failure,
                      restored ? QStringLiteral("Its earlier content was put back.")
                               : QStringLiteral("Its earlier content could not be put back.")));
    }

    const QString m_shown;
    const QString m_target;
    const QByteArray m_nativeTarget;
    const QString m_folder;
    const QByteArray &m_bytes; // while staging only
    TemporaryFile m_temporary;
};

StagedFile::StagedFile(const QString &path, const QByteArray &bytes)
    : m_path(path), m_writer(std::make_unique<Writer>(path, bytes))
{
    m_writer->stage({});
}

StagedFile::StagedFile(StagedFile &&) noexcept = default;
StagedFile &StagedFile::operator=(StagedFile &&) noexcept = default;
// An unpublished file goes with its writer.
StagedFile::~StagedFile() = default;

void StagedFile::publish(FolderSync folderSync)
{
    if (!m_writer)
        throw Error(QStringLiteral("Cannot create file \"%1\". It was put in place already.").arg(m_path));
    const std::unique_ptr<Writer> writer = std::move(m_writer);
    writer->publish(folderSync);
}

void writeFileAtomically(const QString &path, const QByteArray &bytes, const AtomicWriteOptions &options)
{
    StagedFile::Writer writer(path, bytes);
    if (writer.stage(options))
        writer.publish(FolderSync::Now);
}

void syncFolderOrThrow(const QString &folder, const QString &file)
{
    if (const int error = syncFolder(folder))
        throw Error(QStringLiteral("Cannot create file \"%1\". The folder \"%2\" cannot be synced: %3.")
                        .arg(file, folder, reasonOf(error)));
}
