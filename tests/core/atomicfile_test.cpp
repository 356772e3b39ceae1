#include "atomicfile.h"
#include "error.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
