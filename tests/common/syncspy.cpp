/*
 * This program's own definitions of fsync, fdatasync, ftruncate, pwrite, rename and linkat log a
 * line for each call while recording is on. Each then forwards to the next definition found with
 * dlsym(RTLD_NEXT). A SyncSpy clears the shared log, marks its own thread and turns recording on,
 * and its destructor turns recording off. events() copies the log under the same mutex that every
 * record takes. A file descriptor's path is read from its /proc/self/fd link, so links are
 * resolved.
 */
#include "syncspy.h"

#include <QFile>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<bool> recording{false};
// Set in the SyncSpy constructor under eventsMutex and read in record under the same mutex.
std::thread::id spyThread;
std::mutex eventsMutex;
QStringList recorded; // guarded by eventsMutex

template<typename Function>
Function next(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

void record(const QString &event)
{
    const std::lock_guard lock(eventsMutex);
    // Calls from any thread other than the spy's get a suffix, so work moved off the test thread
    // shows.
    recorded.append(std::this_thread::get_id() == spyThread ? event : event + QStringLiteral(" on another thread"));
}

QString shown(const char *path)
{
    const QString name = QFile::decodeName(path);
    // A name that holds the temporary-file marker reads "temporary", so expected lines do not
    // depend on the random part.
    return name.contains(QStringLiteral(".glimmerix-")) ? QStringLiteral("temporary") : name;
}

QString pathOf(int fd)
{
    char buffer[4096];
    // readlink writes no terminating NUL, so exactly n bytes are used. A failed lookup reads "?".
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buffer, sizeof buffer);
    return n > 0 ? QFile::decodeName(QByteArray(buffer, n)) : QStringLiteral("?");
}

void recordSync(int fd)
{
    if (!recording)
        return;
    const QString path = pathOf(fd);
    struct stat status = {};
    // A directory counts as a folder. A file with the temporary marker, or one already unlinked
    // (the link then ends in " (deleted)"), counts as temporary.
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode))
        record(QStringLiteral("sync folder ") + path);
    else if (path.contains(QStringLiteral(".glimmerix-")) || path.endsWith(QStringLiteral(" (deleted)")))
        record(QStringLiteral("sync temporary file"));
    else
        record(QStringLiteral("sync file ") + path);
}

} // namespace

SyncSpy::SyncSpy()
{
    const std::lock_guard lock(eventsMutex);
    recorded.clear();
    spyThread = std::this_thread::get_id();
    // Recording starts only after the log is cleared and the thread is set.
    recording = true;
}

SyncSpy::~SyncSpy()
{
    // The log is kept until the next SyncSpy clears it.
    recording = false;
}

QStringList SyncSpy::events() const
{
    const std::lock_guard lock(eventsMutex);
    return recorded;
}

extern "C" {

int fsync(int fd)
{
    recordSync(fd);
    // A function-local static is initialised once, even when several threads call at the same
    // time.
    static const auto real = next<int (*)(int)>("fsync");
    return real(fd);
}

int fdatasync(int fd)
{
    recordSync(fd);
    static const auto real = next<int (*)(int)>("fdatasync");
    return real(fd);
}

// noexcept matches how the system headers declare this function.
int ftruncate(int fd, off_t length) noexcept
{
    if (recording)
        record(QStringLiteral("truncate %1 to %2").arg(pathOf(fd)).arg(length));
    static const auto real = next<int (*)(int, off_t)>("ftruncate");
    return real(fd, length);
}

ssize_t pwrite(int fd, const void *data, size_t size, off_t at)
{
    if (recording)
        record(QStringLiteral("write %1 at %2").arg(pathOf(fd)).arg(at));
    static const auto real = next<ssize_t (*)(int, const void *, size_t, off_t)>("pwrite");
    return real(fd, data, size, at);
}

int rename(const char *from, const char *to) noexcept
{
    // Only the destination is logged, which is the name the file takes.
    if (recording)
        record(QStringLiteral("rename ") + shown(to));
    static const auto real = next<int (*)(const char *, const char *)>("rename");
    return real(from, to);
}

int linkat(int fromFolder, const char *from, int toFolder, const char *to, int flags) noexcept
{
    if (recording)
        record(QStringLiteral("link ") + shown(to));
    static const auto real = next<int (*)(int, const char *, int, const char *, int)>("linkat");
    return real(fromFolder, from, toFolder, to, flags);
}

} // extern "C"
