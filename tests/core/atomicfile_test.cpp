#include "aclreadfailure.h"
#include "atomicfile.h"
#include "error.h"
#include "filesizelimit.h"
#include "asnobody.h"
#include "inchild.h"
#include "printers.h"
#include "syncspy.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <acl/libacl.h>
#include <fcntl.h>
#include <sys/acl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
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

// A power cut must leave the old file or the new one, never an empty one under the new name:
// each file's data reach the disk before it takes its name, and its folder's entry after.
TEST(AtomicFile, SyncsTheDataBeforeTheFileTakesItsNameAndTheFolderAfter)
{
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).canonicalPath();
    // A file made without a name takes a temporary one first, where the file system has them.
    const auto expected = [&](const QStringList &events, const QString &path) {
        QStringList sequence{QStringLiteral("sync temporary file")};
        if (events.contains(QStringLiteral("link temporary")))
            sequence << QStringLiteral("link temporary");
        return sequence << QStringLiteral("rename ") + path << QStringLiteral("sync folder ") + folder;
    };
    const QString path = folder + QStringLiteral("/Proj.dproj");
    for (const bool exists : {false, true}) {
        SCOPED_TRACE(exists ? "replaced" : "new");
        if (exists)
            writeFile(path, "old");
        const SyncSpy spy;
        writeFileAtomically(path, "new");
        EXPECT_EQ(spy.events(), expected(spy.events(), path));
    }
    {
        const SyncSpy spy;
        StagedFile staged(folder + QStringLiteral("/a.png"), "png");
        EXPECT_EQ(spy.events(), QStringList{QStringLiteral("sync temporary file")}) << "synced while staged";
        staged.publish();
        EXPECT_EQ(spy.events(), expected(spy.events(), folder + QStringLiteral("/a.png")));
    }
    // Written in place where the folder takes no new files, the file itself is synced.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther);
    if (const std::optional<UserIds> nobody = nobodyIds()) {
        ASSERT_EQ(chown(QFile::encodeName(path).constData(), nobody->uid, nobody->gid), 0);
    }
    const std::optional<QString> events = runAsNobody([&] {
        const SyncSpy spy;
        writeFileAtomically(path, "in place", {.keepOwnerOrWriteInPlace = true});
        return spy.events().join(u'|');
    });
    if (!events)
        GTEST_SKIP() << "writing in place is shown as nobody, which needs root";
    EXPECT_EQ(readFile(path), "in place");
    // Cut short at any point, the file is a strict prefix of the new content: never whole
    // (never well-formed, for a document), never new content ahead of old.
    const QStringList changes = events->split(u'|').filter(QRegularExpression(QStringLiteral("^(truncate|write|sync)")));
    EXPECT_EQ(changes, (QStringList{QStringLiteral("truncate %1 to 0").arg(path), QStringLiteral("write %1 at 0").arg(path),
                                    QStringLiteral("sync file ") + path}));
    EXPECT_FALSE(events->contains(QStringLiteral("rename"))) << events->toStdString();
}

namespace {

// The file's access control list in its long text form, or empty.
QString accessList(const QString &path)
{
    const acl_t acl = acl_get_file(QFile::encodeName(path).constData(), ACL_TYPE_ACCESS);
    if (!acl)
        return {};
    char *text = acl_to_any_text(acl, nullptr, ',', 0);
    const QString result = QString::fromUtf8(text);
    acl_free(text);
    acl_free(acl);
    return result;
}

// Gives the file the access control list in long text form; false where the file system
// takes none.
bool setAccessList(const QString &path, const QString &list)
{
    const acl_t acl = acl_from_text(list.toUtf8().constData());
    if (!acl)
        return false;
    const int set = acl_set_file(QFile::encodeName(path).constData(), ACL_TYPE_ACCESS, acl);
    acl_free(acl);
    return set == 0;
}

} // namespace

// Whoever replaces a file, its access stays exactly as it was: a named user keeps its entry
// and the group does not gain the mask's write access.
TEST(AtomicFile, AReplacedFileKeepsItsAccessControlListAndAttributes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Proj.dproj"));
    const QByteArray native = QFile::encodeName(path);
    const QString list = QStringLiteral("user::rw-,user:daemon:rw-,group::r--,mask::rw-,other::---");
    for (const AtomicWriteOptions options : {AtomicWriteOptions{}, AtomicWriteOptions{true, true}}) {
        writeFile(path, "old");
        if (!setAccessList(path, list))
            GTEST_SKIP() << "the test folder's file system takes no access control lists: " << strerror(errno);
        const bool attributes = setxattr(native.constData(), "user.glimmerix.note", "kept", 4, 0) == 0;

        writeFileAtomically(path, "new", options);

        EXPECT_EQ(readFile(path), "new");
        EXPECT_EQ(accessList(path), list);
        if (attributes) {
            char value[16] = {};
            EXPECT_EQ(getxattr(native.constData(), "user.glimmerix.note", value, sizeof value), 4);
            EXPECT_STREQ(value, "kept");
        }
    }
}

// The new file keeps the old one's security label, but not what stood for the old content: an
// integrity measure or signature would mark the new content as tampered with, and a program's
// capabilities go with a change of content, as they do when it is written in place.
TEST(AtomicFile, AReplacedFileKeepsItsLabelButNothingThatBelongedToItsOldContent)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Proj.dproj"));
    const QByteArray native = QFile::encodeName(path);
    writeFile(path, "old");
    // A capability set in its stored form: version 2, no capabilities.
    const QByteArray capability = QByteArray::fromHex("0000000200000000000000000000000000000000");
    const QList<QPair<const char *, QByteArray>> attributes = {
        {"security.selinux", "system_u:object_r:user_home_t:s0"},
        {"security.ima", QByteArray::fromHex("0404aabbcc")},
        {"security.evm", QByteArray::fromHex("0201aabbcc")},
        {"security.capability", capability},
    };
    for (const auto &[name, value] : attributes) {
        if (setxattr(native.constData(), name, value.constData(), size_t(value.size()), 0) != 0)
            GTEST_SKIP() << "cannot set " << name << ", which needs root: " << strerror(errno);
    }

    writeFileAtomically(path, "new");

    char names[1024] = {};
    const ssize_t size = listxattr(native.constData(), names, sizeof names);
    ASSERT_GE(size, 0) << strerror(errno);
    const QStringList kept = QString::fromLatin1(names, size).split(u'\0', Qt::SkipEmptyParts);
    EXPECT_EQ(kept, QStringList{QStringLiteral("security.selinux")});
    char label[64] = {};
    EXPECT_EQ(getxattr(native.constData(), "security.selinux", label, sizeof label), 32);
    EXPECT_STREQ(label, "system_u:object_r:user_home_t:s0");
}

// A file whose access control list cannot be read is never replaced by one with wider access:
// the write fails, or goes in place where that is allowed, and the list stays. Only a file
// system without lists falls back to the mode.
TEST(AtomicFile, AnAccessControlListThatCannotBeReadIsNeverWidened)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Proj.dproj"));
    const QString list = QStringLiteral("user::rw-,user:daemon:rw-,group::r--,mask::rw-,other::---");
    struct Case
    {
        int error;
        bool writeInPlace;
        QString expectedError; // empty when the write succeeds
    };
    const Case cases[] = {
        {EIO, false, QStringLiteral("Its access control list cannot be read (Input/output error).")},
        {ENOMEM, false, QStringLiteral("Its access control list cannot be read (Cannot allocate memory).")},
        {EIO, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(strerror(c.error)) + (c.writeInPlace ? ", in place allowed" : ", atomic"));
        writeFile(path, "old");
        if (!setAccessList(path, list))
            GTEST_SKIP() << "the test folder's file system takes no access control lists: " << strerror(errno);
        QString message;
        try {
            const AclReadFailure failure(c.error);
            writeFileAtomically(path, "new", {.keepOwnerOrWriteInPlace = c.writeInPlace});
        } catch (const Error &e) {
            message = e.message();
        }
        if (c.expectedError.isEmpty()) {
            EXPECT_EQ(message, QString());
            EXPECT_EQ(readFile(path), "new");
        } else {
            EXPECT_EQ(message, QStringLiteral("Cannot create file \"%1\". %2").arg(path, c.expectedError));
            EXPECT_EQ(readFile(path), "old");
        }
        EXPECT_EQ(accessList(path), list);
        EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("Proj.dproj")});
    }
    // Where the file system keeps only the mode, the mode is the file's whole access.
    writeFile(path, "old");
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    {
        const AclReadFailure failure(ENOTSUP);
        writeFileAtomically(path, "new");
    }
    struct stat status = {};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(readFile(path), "new");
}

// Under a file-size limit below the new size (ulimit -f), the write fails as on a full disk,
// with the usual message, and the file is as it was; the program is not ended by SIGXFSZ.
TEST(AtomicFile, AFileSizeLimitFailsTheWriteWithAMessage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Proj.dproj"));
    writeFile(path, QByteArray(1000, 'o'));
    const QString message = runInChild([&] {
        // As the program starts.
        ignoreFileSizeLimitSignal();
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        writeFileAtomically(path, QByteArray(10000, 'n'));
        return QStringLiteral("no error");
    });
    EXPECT_EQ(message, QStringLiteral("Cannot create file \"%1\". File too large.").arg(path));
    EXPECT_EQ(readFile(path), QByteArray(1000, 'o'));
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("Proj.dproj")});
}
