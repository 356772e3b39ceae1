#include "atomicfile.h"
#include "error.h"
#include "printers.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

TEST(AtomicFile, ReplacesTheFileAndKeepsItsPermissions)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.ini");
    writeFileAtomically(path, "first");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);

    writeFileAtomically(path, "second");

    EXPECT_EQ(readFile(path), "second");
    const QFile::Permissions modeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
        | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFile::permissions(path) & modeBits, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file is left behind";
}

TEST(AtomicFile, FailureNamesTheFileAndLeavesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("missing/folder/a.png");
    try {
        writeFileAtomically(path, "bytes");
        FAIL() << "expected an error";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().startsWith("Cannot create file \"" + path + "\". ")) << e.what();
    }
    EXPECT_FALSE(QFile::exists(path));
}

// A write killed half-way leaves its temporary file behind; the next write into that folder
// removes such files, but only its own kind, and none that another writer still holds.
TEST(AtomicFile, RemovesStaleTemporaryFilesOfItsOwnOnly)
{
    QTemporaryDir dir;
    const auto make = [&](const char *name, bool old) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        writeFile(path, "partial");
        if (old) {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::ReadWrite));
            EXPECT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }
        return path;
    };
    make("Proj.dproj.glimmerix-Ab12Cd.tmp", true);
    make("a.png.glimmerix-000000.tmp", true);
    const QStringList kept = {"Proj.dproj.Ab12Cd",              // someone else's pattern
                              "Proj.dproj.glimmerix-Ab12C.tmp", // not quite ours
                              "Proj.dproj.glimmerix-Ab12Cd.tmp.txt",
                              "a.ini.glimmerix-young0.tmp",     // may be a write in progress
                              "a.ini.glimmerix-locked.tmp"};    // is one
    for (const QString &name : kept)
        make(name.toUtf8().constData(), !name.contains(QStringLiteral("young")));
    // A writer in progress holds a lock on its file.
    const int held = open(QFile::encodeName(dir.filePath("a.ini.glimmerix-locked.tmp")).constData(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);

    writeFileAtomically(dir.filePath("a.ini"), "content");

    close(held);
    QStringList expected = kept;
    expected << "a.ini";
    expected.sort();
    EXPECT_EQ(entries(dir.path()), expected);
}

TEST(AtomicFile, AStagedFileAppearsOnlyWhenPublished)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.png");
    writeFileAtomically(path, "old");
    {
        StagedFile dropped(path, "never seen");
        StagedFile kept(dir.filePath("b.png"), "new");
        EXPECT_EQ(readFile(path), "old");
        EXPECT_FALSE(QFile::exists(dir.filePath("b.png")));
        kept.publish();
        EXPECT_EQ(readFile(dir.filePath("b.png")), "new");
    }
    EXPECT_EQ(readFile(path), "old") << "a file dropped unpublished leaves the target as it was";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"a.png", "b.png"})) << "and no temporary file";
}
