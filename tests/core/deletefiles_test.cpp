/*
 * Tests deleting the files in a folder that match a mask. matchingFiles lists the paths of
 * matching file entries, deleteFiles removes a list of paths and returns how many it actually
 * removed, and DeleteMatchingFiles chains the two. The OutputFolder fixture provides an out folder
 * with files, links and a subfolder, plus an outside folder that holds link targets. Folders and
 * links to folders are never removed or entered. Files that are gone, read-only or undeletable are
 * skipped and not counted.
 */
#include "asnobody.h"
#include "deletefiles.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

TEST(DeleteMatchingFiles, DeletesEveryFileEntryButNeitherEntersNorDeletesFoldersOrLinksToThem)
{
    // The folder is given both with and without a trailing '/', and both forms must give the same
    // count and result.
    for (const bool trailingDelimiter : {false, true}) {
        SCOPED_TRACE(trailingDelimiter ? "folder with delimiter" : "folder without delimiter");
        OutputFolder folder;

        // Five plain files (one hidden, one without extension), the link to a file and the
        // dangling link; the link to a folder counts as a folder.
        EXPECT_EQ(DeleteMatchingFiles(trailingDelimiter ? folder.out + '/' : folder.out, "*.*"), 7);

        // Only folder entries remain: the real subfolder and the link to a folder. The subfolder's
        // contents are untouched because the pass never descends.
        EXPECT_EQ(entries(folder.out), (QStringList{"link-dir", "sub"}));
        EXPECT_TRUE(QFileInfo(folder.out + "/link-dir").isSymLink());
        EXPECT_EQ(entries(folder.out + "/sub"), (QStringList{"deeper", "inner.png"}));
        EXPECT_TRUE(QFileInfo::exists(folder.out + "/sub/deeper/x.png"));
        // A link goes as a link: what it points at stays.
        EXPECT_TRUE(QFileInfo::exists(folder.outside + "/target.png"));
        EXPECT_TRUE(QFileInfo::exists(folder.outside + "/dir/keep.png"));
    }
}

TEST(DeleteMatchingFiles, PathsJoinTheFolderAsGivenWithOneDelimiter)
{
    OutputFolder folder;
    // Paths are built as the folder, exactly one '/', then the name, e.g. out + "/a.png" for both
    // out and out + "/".
    for (const QString &given : {folder.out, folder.out + '/'}) {
        const QStringList paths = matchingFiles(given, "*.*");
        EXPECT_TRUE(paths.contains(folder.out + "/a.png")) << paths.join(", ").toStdString();
        EXPECT_FALSE(paths.contains(folder.out + "/sub"));
        EXPECT_FALSE(paths.contains(folder.out + "/link-dir"));
    }
}

TEST(DeleteMatchingFiles, MaskMatchesNamesInAnyLetterCase)
{
    QTemporaryDir dir;
    for (const char *name : {"a.png", "B.PNG", "notes.txt", "README"})
        touch(dir.filePath(name));
    const struct
    {
        const char *mask;
        QStringList names;
    } cases[] = {
        {"*.*", {"B.PNG", "README", "a.png", "notes.txt"}},
        {"*", {"B.PNG", "README", "a.png", "notes.txt"}},
        {"*.png", {"B.PNG", "a.png"}},
        {"read?e", {"README"}},
    };
    for (const auto &c : cases) {
        QStringList names;
        for (const QString &path : matchingFiles(dir.path(), c.mask))
            names << QFileInfo(path).fileName();
        names.sort();
        EXPECT_EQ(names, c.names) << c.mask;
    }
}

TEST(DeleteMatchingFiles, MissingFolderDeletesNothing)
{
    QTemporaryDir dir;
    EXPECT_TRUE(matchingFiles(dir.filePath("missing"), "*.*").isEmpty());
    EXPECT_EQ(DeleteMatchingFiles(dir.filePath("missing"), "*.*"), 0);
}

TEST(DeleteMatchingFiles, FileGoneBeforeItsTurnIsNotCountedAndThePassGoesOn)
{
    QTemporaryDir dir;
    for (const char *name : {"a.png", "b.png", "c.png"})
        touch(dir.filePath(name));
    // The list is taken before anything is removed. After sorting, a.png comes first and is
    // deleted early, so deleteFiles finds it gone, counts only the other two and still removes
    // them.
    QStringList paths = matchingFiles(dir.path(), "*.*");
    paths.sort();
    ASSERT_EQ(paths.size(), 3);
    QFile::remove(paths.first());

    EXPECT_EQ(deleteFiles(paths), 2);
    EXPECT_TRUE(entries(dir.path()).isEmpty());
}

TEST(DeleteMatchingFiles, ReadOnlyFilesStayUncountedAndTheOthersGo)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("out");
    for (const char *name : {"a.png", "locked.png", "b.png"})
        touch(out + '/' + name);
    touch(dir.filePath("locked-target.png"));
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    QFile::setPermissions(out + "/locked.png", readOnly);
    QFile::setPermissions(dir.filePath("locked-target.png"), readOnly);
    // The link itself is no read-only file, whatever it points at.
    QFile::link(dir.filePath("locked-target.png"), out + "/link.png");

    // Three are counted: a.png, b.png and the link. locked.png stays even though its folder is
    // writable, and the link's read-only target also survives.
    EXPECT_EQ(DeleteMatchingFiles(out, "*.*"), 3);
    EXPECT_EQ(entries(out), QStringList{"locked.png"});
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("locked-target.png")));
}

TEST(DeleteMatchingFiles, UndeletableFilesStayUncounted)
{
    QTemporaryDir dir;
    // Read and search rights for everyone, with no write right. This is combined below with owner
    // write for the outer folder only.
    const QFile::Permissions readable = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    // Open to other users, so a test run as root can meet the folder as the user does.
    QFile::setPermissions(dir.path(), readable | QFile::WriteOwner);
    const QString locked = dir.filePath("locked");
    QDir().mkpath(locked);
    touch(locked + "/a.png");
    touch(locked + "/b.png");
    // Without write permission on the folder its entries cannot be unlinked, even though each file
    // is writable.
    QFile::setPermissions(locked, readable);

    // Root may delete from any folder, so as root the deletion runs as another user.
    std::optional<QString> deleted = runAsNobody([&] { return QString::number(DeleteMatchingFiles(locked, "*.*")); });
    // runAsNobody yields no value when it cannot act as another user. As root, a direct run would
    // succeed, so the test is skipped rather than run under the wrong conditions.
    if (!deleted && geteuid() == 0)
        GTEST_SKIP() << "runs as root without the user nobody to act as another user";
    if (!deleted)
        deleted = QString::number(DeleteMatchingFiles(locked, "*.*"));

    // The count is carried back as text through runAsNobody; "0" means neither file was removed.
    EXPECT_EQ(*deleted, "0");
    EXPECT_EQ(entries(locked), (QStringList{"a.png", "b.png"}));
    // Owner write is restored so the temporary folder can remove its contents on cleanup.
    QFile::setPermissions(locked, readable | QFile::WriteOwner);
}
