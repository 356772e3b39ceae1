#include "releasefile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString reasonOf(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

ReleaseFile::ReleaseFile(const QString &path) : m_path(path) {}

ReleaseFile::ReleaseFile(ReleaseFile &&other) noexcept
    : m_path(std::move(other.m_path)), m_file(std::move(other.m_file))
{
    other.m_file.path.clear();
}

ReleaseFile::~ReleaseFile()
{
    if (!m_file.path.isEmpty())
        ::unlink(m_file.path.constData());
}

std::optional<QString> ReleaseFile::open()
{
    m_file = createTemporaryFile(m_path, 0666);
    if (!m_file.fd)
        return reasonOf(m_file.error);
    // The mode of what the name stands for now; for a link, of the file it names, as before.
    struct stat existing = {};
    if (::stat(QFile::encodeName(m_path).constData(), &existing) == 0 && S_ISREG(existing.st_mode)
        && ::fchmod(m_file.fd.get(), existing.st_mode & 0777) != 0)
        return reasonOf(errno);
    return std::nullopt;
}

std::optional<QString> ReleaseFile::write(const char *data, qsizetype size)
{
    for (qsizetype done = 0; done < size;) {
        const ssize_t n = ::write(m_file.fd.get(), data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return reasonOf(n < 0 ? errno : EIO);
        done += n;
    }
    return std::nullopt;
}

std::optional<QString> ReleaseFile::commit()
{
    if (::fdatasync(m_file.fd.get()) != 0)
        return reasonOf(errno);
    if (m_file.path.isEmpty()) {
        if (const int error = nameTemporaryFile(m_file, m_path))
            return reasonOf(error);
    }
    // rename() replaces the name itself and never follows a link at the destination.
    if (::rename(m_file.path.constData(), QFile::encodeName(m_path).constData()) != 0)
        return reasonOf(errno);
    m_file.path.clear();
    m_file.fd.reset();
    return std::nullopt;
}
