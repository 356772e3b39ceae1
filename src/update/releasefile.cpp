/*
 * Each ReleaseFile is used as open, then any number of writes, then commit. The destructor unlinks
 * the temporary file as long as its path is still set.
 */
#include "releasefile.h"

#include "reasonof.h"
#include "writeall.h"

#include <QFile>

#include <cerrno>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

ReleaseFile::ReleaseFile(const QString &path) : m_path(path) {}

ReleaseFile::ReleaseFile(ReleaseFile &&other) noexcept
    : m_path(std::move(other.m_path)), m_file(std::move(other.m_file))
{
    // Clearing the path here stops the moved-from object's destructor from unlinking the file the
    // new object now owns.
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
    // Only a regular file's permission bits are copied. If the name is absent or is not a regular
    // file, the mode stays as createTemporaryFile made it.
    if (::stat(QFile::encodeName(m_path).constData(), &existing) == 0 && S_ISREG(existing.st_mode)
        && ::fchmod(m_file.fd.get(), existing.st_mode & 0777) != 0)
        return reasonOf(errno);
    return std::nullopt;
}

std::optional<QString> ReleaseFile::write(const char *data, qsizetype size)
{
    if (const int error = writeAll(m_file.fd.get(), data, size))
        return reasonOf(error);
    return std::nullopt;
}

std::optional<QString> ReleaseFile::commit()
{
    // The data is synced before the rename, so the name is not switched to a file whose data has
    // not yet been written out.
    if (::fdatasync(m_file.fd.get()) != 0)
        return reasonOf(errno);
    if (const int error = renameIntoPlace(m_file, m_path))
        return reasonOf(error);
    m_file.fd.reset();
    return std::nullopt;
}
