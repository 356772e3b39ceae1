#pragma once

#include "temporaryfiles.h"

#include <QString>

#include <optional>

// One file of a release, written whole beside its place in the program's folder and synced,
// then renamed to its name. The rename replaces whatever has that name, a link included: a
// link is never written through, so nothing outside the folder changes. The new file takes
// the mode of the file it replaces. Dropped before it is put in place, it leaves nothing.
// Each step returns the reason it failed, or nothing.
class ReleaseFile
{
public:
    explicit ReleaseFile(const QString &path);
    ~ReleaseFile();
    ReleaseFile(ReleaseFile &&other) noexcept;
    ReleaseFile &operator=(ReleaseFile &&) = delete;

    const QString &path() const { return m_path; }
    std::optional<QString> open();
    std::optional<QString> write(const char *data, qsizetype size);
    // Syncs the data and renames the file into place. The folder is the caller's to sync.
    std::optional<QString> commit();

private:
    QString m_path;
    TemporaryFile m_file;
};
