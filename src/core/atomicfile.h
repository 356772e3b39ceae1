#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

enum class FolderSync { Now, Later };

struct AtomicWriteOptions
{
    // A file without write permission for anyone is refused, also where the user could
    // override that (root): read-only means read-only.
    bool refuseReadOnly = false;
    // The new file keeps the old one's owner and group as well as its access. Where a new file
    // cannot be given the owner and group, or the access control list (one that cannot be read
    // or cannot be set), or the folder takes no new files, the file is written in place
    // instead, checked by reading it back, and put back as it was when that fails. Meant for
    // a document whose earlier content is kept elsewhere (a backup).
    bool keepOwnerOrWriteInPlace = false;
};

// Writes the bytes whole to a temporary file in the target's folder, syncs it, renames it over
// the target and syncs the folder, so neither a failure nor a power cut leaves a truncated or
// empty file behind. An existing file keeps its permissions, its access control list and its
// extended attributes (copyExtendedAttributes() of extendedattributes.h); a link keeps
// pointing at the file it names, which is replaced. Stale temporary files of killed writes
// into the same folder are removed first.
// Throws Error("Cannot create file \"<path>\". <reason>") on any failure; when the fallback
// of writing in place fails too, the reason names the folder and why.
void writeFileAtomically(const QString &path, const QByteArray &bytes, const AtomicWriteOptions &options = {});

// A file written whole, and synced to disk, under a temporary file beside its target (one
// without a name where the file system allows), but not yet in place: publish() renames it
// over the target. Dropped unpublished, it goes and the target is untouched. Staging is the
// slow part (checks, writing and syncing), publishing a rename, so files staged side by side,
// on several threads, can still appear one after another in a set order. The rules and errors
// are those of writeFileAtomically with its default options, each raised by the step that
// meets it: Error("Cannot create file \"<path>\". <reason>").
class StagedFile
{
public:
    StagedFile(const QString &path, const QByteArray &bytes);
    StagedFile(StagedFile &&) noexcept;
    StagedFile &operator=(StagedFile &&) noexcept;
    ~StagedFile();

    // The path as given.
    const QString &path() const { return m_path; }
    // Puts the file in place. Once only. With FolderSync::Later, the caller syncs the folder
    // (syncFolderOrThrow()) after the last file it publishes there.
    void publish(FolderSync folderSync = FolderSync::Now);

private:
    class Writer;
    friend void writeFileAtomically(const QString &, const QByteArray &, const AtomicWriteOptions &);
    QString m_path;
    std::unique_ptr<Writer> m_writer;
};

// Makes the folder's entries durable, as publishing with FolderSync::Now does, for files
// published there with FolderSync::Later. Throws
// Error("Cannot create file \"<file>\". The folder \"<folder>\" cannot be synced: <reason>.").
void syncFolderOrThrow(const QString &folder, const QString &file);
