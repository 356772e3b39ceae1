/*
 * Creates, names, places and cleans up temporary files that sit beside a target file.
 * createTemporaryFile tries for an unnamed O_TMPFILE file first and otherwise creates a randomly
 * named one exclusively, and takes an exclusive flock on whichever it gets. renameIntoPlace links
 * an unnamed file under a temporary name when needed, then renames it over the target, and
 * syncFolder makes that entry durable. removeStaleTemporaryFiles deletes files of the same naming
 * that are old and unlocked, so the lock taken at creation is what shields a live writer's file.
 */
#include "temporaryfiles.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace {

// A writer stalled this long without a lock on its file is taken for gone; the lock covers
// live writers on local disks, the age those on shares where locks are not seen.
constexpr qint64 staleAfterSeconds = 10 * 60;

// The suffix adds 21 bytes, so a name cut to 200 bytes stays at most 221 bytes long.
constexpr int maxNameBytes = 200; // room for the suffix within the usual 255-byte name limit

QByteArray temporaryPath(const QString &target)
{
    const QFileInfo info(target);
    // sizeof counts the terminating NUL, hence the minus one below: 62 choices for each of the six
    // places.
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray suffix = ".glimmerix-";
    for (int i = 0; i < 6; ++i)
        suffix += letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
    suffix += ".tmp";
    // The target's own name is kept as the prefix, cut to maxNameBytes bytes, so "/a/icon.png"
    // gives "/a/icon.png.glimmerix-" plus six characters plus ".tmp".
    const QByteArray name = QFile::encodeName(info.fileName()).left(maxNameBytes);
    return QFile::encodeName(info.absolutePath()) + '/' + name + suffix;
}

// "<anything>.glimmerix-XXXXXX.tmp", X a letter or digit.
bool isTemporaryName(QByteArrayView name)
{
    constexpr QByteArrayView marker = ".glimmerix-";
    constexpr QByteArrayView extension = ".tmp";
    // 11 + 6 + 4 = 21 bytes, so a shorter name such as "." or ".." can never match.
    constexpr qsizetype tail = marker.size() + 6 + extension.size();
    if (name.size() < tail || !name.endsWith(extension) || !name.sliced(name.size() - tail).startsWith(marker))
        return false;
    const QByteArrayView letters = name.sliced(name.size() - 6 - extension.size(), 6);
    return std::all_of(letters.begin(), letters.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

} // namespace

TemporaryFile createTemporaryFile(const QString &target, mode_t mode)
{
    TemporaryFile file;
#ifdef O_TMPFILE
    // With O_TMPFILE the folder is opened and the result is a file with no directory entry, which
    // disappears if the process ends before it is linked.
    file.fd = UniqueFd(::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(),
                              O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (file.fd) {
        flock(file.fd.get(), LOCK_EX);
        return file;
    }
    // Not every file system has files without a name; those fall back to a named one.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        file.error = errno;
        return file;
    }
#endif
    // O_EXCL makes a clash with an existing name fail with EEXIST, so a fresh random name is
    // tried, up to 100 times; any other error ends the loop at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray path = temporaryPath(target);
        file.fd = UniqueFd(::open(path.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode));
        if (file.fd) {
            flock(file.fd.get(), LOCK_EX);
            file.path = path;
            return file;
        }
        if (errno != EEXIST)
            break;
    }
    // After 100 clashes in a row this is EEXIST.
    file.error = errno;
    return file;
}

int nameTemporaryFile(TemporaryFile &file, const QString &target)
{
    // /proc/self/fd/N names the open file, and linkat with AT_SYMLINK_FOLLOW gives that unnamed
    // file a directory entry.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(file.fd.get());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray path = temporaryPath(target);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, path.constData(), AT_SYMLINK_FOLLOW) == 0) {
            file.path = path;
            return 0;
        }
        if (errno != EEXIST)
            break;
    }
    return errno;
}

int renameIntoPlace(TemporaryFile &file, const QString &target)
{
    if (file.path.isEmpty()) {
        if (const int error = nameTemporaryFile(file, target))
            return error;
    }
    // rename() swaps the target's entry in one step, so readers see either the old file or the new
    // one.
    if (::rename(file.path.constData(), QFile::encodeName(target).constData()) != 0)
        return errno;
    // Cleared because the name now belongs to the target and no longer to a temporary file.
    file.path.clear();
    return 0;
}

void removeStaleTemporaryFiles(const QString &folder)
{
    const QByteArray nativeFolder = QFile::encodeName(folder);
    const std::unique_ptr<DIR, int (*)(DIR *)> listing(::opendir(nativeFolder.constData()), ::closedir);
    if (!listing)
        return;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    while (const dirent *entry = ::readdir(listing.get())) {
        if (!isTemporaryName(entry->d_name))
            continue;
        const QByteArray path = nativeFolder + '/' + entry->d_name;
        // O_NOFOLLOW makes the open fail on a symbolic link, and O_NONBLOCK keeps a FIFO of this
        // naming from blocking it; fstat then keeps regular files only.
        const UniqueFd fd(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat status = {};
        if (!fd || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        // Example: a file last changed 300 seconds ago is under the 600-second limit and stays.
        if (now - status.st_mtim.tv_sec < staleAfterSeconds)
            continue;
        // Housekeeping only: a file that cannot be removed now is tried again at the next write.
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
    }
}

int syncFolder(const QString &folder)
{
    const UniqueFd fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd)
        return errno;
    // Some file systems refuse fsync on a folder with EINVAL or ENOTSUP; those count as synced.
    if (::fsync(fd.get()) == 0 || errno == EINVAL || errno == ENOTSUP)
        return 0;
    return errno;
}
