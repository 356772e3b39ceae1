/*
 * Tests updateProjectFile end to end on real files in a temporary folder. It copies the project
 * file into a backup folder, then sets each property-group entry whose image exists in the output
 * folder to that file's path relative to the project. It reports how many entries changed and
 * which generated images had no entry. The ProjectUpdate fixture fixes the folders and the clock,
 * so backup names are predictable; ProjectFileOnDisk adds modes and owners and runs updates as the
 * user nobody. The file must load and the backup must exist before any rewrite, and every failure
 * tested here must leave the project file's bytes as they were.
 */
#include "projectupdate.h"

#include "asnobody.h"
#include "error.h"
#include "printers.h"
#include "testfiles.h"
#include "updatesummary.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Keeps the given order and any duplicates, so the result compares directly with missingIds.
std::vector<QString> qstrings(std::initializer_list<const char *> ids)
{
    std::vector<QString> result;
    for (const char *id : ids)
        result.push_back(QString::fromUtf8(id));
    return result;
}

// A project Dev/Proj.dproj with its default output folder Dev/Proj/Glimmerix.
class ProjectUpdate : public ::testing::Test
{
protected:
    // Every path lies in m_dir, a fresh temporary folder for each test that goes away with the
    // fixture, so no test sees another's files.
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    QString projectFile() const { return path(QStringLiteral("Dev/Proj.dproj")); }
    QString outputFolder() const { return path(QStringLiteral("Dev/Proj/Glimmerix")); }
    QString backupFolder() const { return path(QStringLiteral("Project Backups")); }
    QString backupFile(const char *name) const { return QDir(backupFolder()).filePath(QString::fromUtf8(name)); }

    // Each file gets the same placeholder bytes; these tests only need the files to exist in the
    // output folder.
    void generate(std::initializer_list<const char *> fileNames) const
    {
        for (const char *name : fileNames)
            writeFile(QDir(outputFolder()).filePath(QString::fromUtf8(name)), "image");
    }

    // Always passes m_noon, so the first backup of Dev/Proj.dproj is Proj.20261216120000.dproj,
    // and later runs in the same test add a counter such as -2.
    ProjectUpdateResult update(std::initializer_list<const char *> ids) const
    {
        return updateProjectFile(projectFile(), outputFolder(), qstrings(ids), backupFolder(), m_noon);
    }

    // Lists files only, sorted by name; a backup folder that does not exist gives an empty list,
    // which the vanished-file test relies on.
    QStringList backups() const { return QDir(backupFolder()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir m_dir;
    const QDateTime m_noon{QDate(2026, 12, 16), QTime(12, 0, 0)};
};

TEST_F(ProjectUpdate, SetsEachEntryToTheGeneratedFileRelativeToTheProject)
{
    const QByteArray original = "<Project>\n"
                                "  <PropertyGroup>\n"
                                "    <Android_LauncherIcon36>old</Android_LauncherIcon36>\n"
                                "    <iPad_AppIcon152>old</iPad_AppIcon152>\n"
                                "    <Icon_MainIcon>$(BDS)\\bin\\delphi_PROJECTICON.ico</Icon_MainIcon>\n"
                                "  </PropertyGroup>\n"
                                "  <PropertyGroup Condition=\"'$(Base_Android64)'!=''\">\n"
                                "    <Android_LauncherIcon36/>\n"
                                "  </PropertyGroup>\n"
                                "</Project>\n";
    writeFile(projectFile(), original);
    // iPad_AppIcon152 was not generated; UWP_Logo44 was, but has no entry. A folder named
    // like a generated file is no generated file.
    generate({"Android_LauncherIcon36.png", "Icon_MainIcon.ico", "UWP_Logo44.png"});
    QDir().mkpath(QDir(outputFolder()).filePath(QStringLiteral("iPhone_AppIcon120.png")));

    // Three entries change: Android_LauncherIcon36 in both groups, the self-closing one now
    // written with a value, and Icon_MainIcon, which takes the .ico extension of the file found.
    // iPad_AppIcon152 keeps "old" and is not reported, because nothing was generated for it.
    // UWP_Logo44 is reported because its image exists but no entry does.
    const ProjectUpdateResult result =
        update({"Android_LauncherIcon36", "iPad_AppIcon152", "UWP_Logo44", "iPhone_AppIcon120", "Icon_MainIcon"});

    EXPECT_EQ(result.updatedCount, 3);
    EXPECT_EQ(result.missingIds, qstrings({"UWP_Logo44"}));
    EXPECT_EQ(readFile(projectFile()), QByteArray("<Project>\n"
                                                   "  <PropertyGroup>\n"
                                                   "    <Android_LauncherIcon36>Proj\\Glimmerix\\Android_LauncherIcon36.png</Android_LauncherIcon36>\n"
                                                   "    <iPad_AppIcon152>old</iPad_AppIcon152>\n"
                                                   "    <Icon_MainIcon>Proj\\Glimmerix\\Icon_MainIcon.ico</Icon_MainIcon>\n"
                                                   "  </PropertyGroup>\n"
                                                   "  <PropertyGroup Condition=\"'$(Base_Android64)'!=''\">\n"
                                                   "    <Android_LauncherIcon36>Proj\\Glimmerix\\Android_LauncherIcon36.png</Android_LauncherIcon36>\n"
                                                   "  </PropertyGroup>\n"
                                                   "</Project>\n"));
    // The backup name is built from the project's base name and m_noon. It holds the bytes from
    // before the rewrite.
    EXPECT_EQ(result.backupPath, backupFile("Proj.20261216120000.dproj"));
    EXPECT_EQ(readFile(result.backupPath), original);
}

TEST_F(ProjectUpdate, EntriesLeadFromTheProjectFolderToTheOutputFolder)
{
    struct Case
    {
        const char *outputFolder;
        const char *expected;
    };
    // When the output folder is the project's own folder, the entry is the bare file name; a
    // sibling folder is reached through "..". The separators are backslashes even though the test
    // paths use forward slashes.
    const Case cases[] = {
        {"Dev", "<Project><PropertyGroup><A>A.png</A></PropertyGroup></Project>"},
        {"Sibling", "<Project><PropertyGroup><A>..\\Sibling\\A.png</A></PropertyGroup></Project>"},
    };
    // Every round rewrites the same project file at the same clock time, so the second round's
    // backup takes the next counter. Only the entry text is checked here.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.outputFolder);
        writeFile(projectFile(), "<Project><PropertyGroup><A/></PropertyGroup></Project>");
        const QString folder = path(QString::fromUtf8(c.outputFolder));
        writeFile(QDir(folder).filePath(QStringLiteral("A.png")), "image");
        const ProjectUpdateResult result =
            updateProjectFile(projectFile(), folder, qstrings({"A"}), backupFolder(), m_noon);
        EXPECT_EQ(result.updatedCount, 1);
        EXPECT_EQ(readFile(projectFile()), QByteArray(c.expected));
    }
}

TEST_F(ProjectUpdate, WithNothingGeneratedTheFileIsBackedUpAndKept)
{
    const QByteArray original = "<Project><PropertyGroup><A>old</A></PropertyGroup></Project>";
    writeFile(projectFile(), original);

    const ProjectUpdateResult result = update({"A", "B"});

    EXPECT_EQ(result.updatedCount, 0);
    EXPECT_TRUE(result.missingIds.empty());
    // No entry changed and no ID is missing, yet the summary still mentions the backup, with CR LF
    // between its two sentences.
    EXPECT_EQ(updateSummaryText(result), QStringLiteral("0 Entries updated.\r\nA backup of the project file was made first."));
    EXPECT_EQ(readFile(projectFile()), original);
    EXPECT_EQ(readFile(backupFile("Proj.20261216120000.dproj")), original);
}

TEST_F(ProjectUpdate, AFailedRewriteLeavesTheProjectFileAsItWasAndKeepsTheBackup)
{
    struct Case
    {
        const char *name;
        QByteArray original;
        const char *messagePart;
    };
    // The expected message part depends on the cause: a bad entry is named by its ID in quotes, a
    // parse error by the file name, and bad encoding by "not valid Unicode". The explicit size in
    // the last case keeps its zero bytes in the array.
    const Case cases[] = {
        {"entry with a child element",
         "<Project><PropertyGroup><A>old</A></PropertyGroup><PropertyGroup><A><B/></A></PropertyGroup></Project>",
         "\"A\""},
        {"not well-formed", "<Project><PropertyGroup><A>old</A></PropertyGroup>", "Proj.dproj"},
        {"a bare ampersand", "<Project><PropertyGroup><A>R & D</A></PropertyGroup></Project>", "Proj.dproj"},
        {"a lone surrogate in UTF-16", QByteArray("\xFF\xFE<\0P\0/\0>\0\x00\xD8", 12), "not valid Unicode"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the backup folder each round keeps the backup name free of a counter, so every
        // round checks the same name.
        QDir(backupFolder()).removeRecursively();
        writeFile(projectFile(), c.original);
        generate({"A.png"});
        try {
            update({"A"});
            ADD_FAILURE() << "no error";
        } catch (const Error &error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.messagePart))) << error.what();
        }
        // The backup is taken before the rewrite is tried, so it exists even though the update
        // threw, and the project file is untouched.
        EXPECT_EQ(readFile(projectFile()), c.original);
        EXPECT_EQ(readFile(backupFile("Proj.20261216120000.dproj")), c.original);
    }
}

// A project file cut short (a write killed half-way) never passes for whole; the refusal
// names the newest backup that still loads, not the copy of the cut file just made, nor a
// backup of another project.
TEST_F(ProjectUpdate, ACutProjectFileIsRefusedNamingTheNewestBackupThatLoads)
{
    const QByteArray original = "<Project>\r\n  <PropertyGroup>\r\n    <A>old</A>\r\n  </PropertyGroup>\r\n</Project>\r\n";
    // The backups are at 11:00, at 12:00 twice, a cut one at 12:30, and another project's at
    // 12:59. The run is at 13:00 (m_noon plus 3600 seconds). Skipping the fresh copy, the cut
    // 12:30 file and Other, the answer is Proj.20261216120000-2.dproj, which counts as newer than
    // the plain 12:00 name.
    writeFile(backupFile("Proj.20261216110000.dproj"), original);
    writeFile(backupFile("Proj.20261216120000-2.dproj"), original);
    writeFile(backupFile("Proj.20261216120000.dproj"), original);
    writeFile(backupFile("Proj.20261216123000.dproj"), original.left(20)); // cut as well
    writeFile(backupFile("Other.20261216125900.dproj"), original);
    generate({"A.png"});
    // Cuts of the 78-byte original: 0 leaves an empty file, 30 ends just after the opening
    // PropertyGroup line, and 73 ends inside the closing Project tag.
    for (const qsizetype cut : {qsizetype(0), qsizetype(30), original.size() - 5}) {
        SCOPED_TRACE(cut);
        writeFile(projectFile(), original.left(cut));
        try {
            updateProjectFile(projectFile(), outputFolder(), qstrings({"A"}), backupFolder(), m_noon.addSecs(3600));
            ADD_FAILURE() << "no error";
        } catch (const Error &error) {
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("Cannot load the project file \"%1\": ")
                                                       .arg(QDir::toNativeSeparators(projectFile()))))
                << error.what();
            EXPECT_TRUE(error.message().endsWith(QStringLiteral(" The newest backup that loads is \"%1\".")
                                                     .arg(QDir::toNativeSeparators(backupFile("Proj.20261216120000-2.dproj")))))
                << error.what();
        }
        EXPECT_EQ(readFile(projectFile()), original.left(cut));
    }
}

TEST_F(ProjectUpdate, ASecondRunInTheSameSecondKeepsTheFirstBackup)
{
    const QByteArray original = "<Project><PropertyGroup><A>old</A></PropertyGroup></Project>";
    writeFile(projectFile(), original);
    generate({"A.png"});

    // Each run in the same second adds a counter, and the first backup is never overwritten. Each
    // backup copies the file as that run found it, so the second holds the text the first run
    // wrote.
    const ProjectUpdateResult first = update({"A"});
    const QByteArray once = readFile(projectFile());
    const ProjectUpdateResult second = update({"A"});
    const ProjectUpdateResult third = update({"A"});

    EXPECT_EQ(backups(), QStringList({"Proj.20261216120000-2.dproj", "Proj.20261216120000-3.dproj",
                                      "Proj.20261216120000.dproj"}));
    EXPECT_EQ(first.backupPath, backupFile("Proj.20261216120000.dproj"));
    EXPECT_EQ(second.backupPath, backupFile("Proj.20261216120000-2.dproj"));
    EXPECT_EQ(third.backupPath, backupFile("Proj.20261216120000-3.dproj"));
    EXPECT_EQ(readFile(first.backupPath), original);
    EXPECT_EQ(readFile(second.backupPath), once);
}

TEST_F(ProjectUpdate, NoBackupNoRewrite)
{
    const QByteArray original = "<Project><PropertyGroup><A>old</A></PropertyGroup></Project>";
    writeFile(projectFile(), original);
    generate({"A.png"});
    // A file stands where the backup folder should be.
    writeFile(backupFolder(), "in the way");

    // The backup has to succeed before any rewrite. The error names the backup folder, and the
    // project file stays as it was.
    try {
        update({"A"});
        FAIL() << "no error";
    } catch (const Error &error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("Project Backups"))) << error.what();
    }
    EXPECT_EQ(readFile(projectFile()), original);
}

TEST_F(ProjectUpdate, RecreatesAMissingBackupFolder)
{
    writeFile(projectFile(), "<Project/>");
    ASSERT_FALSE(QFileInfo::exists(backupFolder()));
    // There is no output folder and nothing was generated, yet the update still makes a backup,
    // creating the missing folder to hold it.
    EXPECT_EQ(readFile(update({"A"}).backupPath), QByteArray("<Project/>"));
}

TEST_F(ProjectUpdate, AVanishedProjectFileFailsBeforeAnyBackup)
{
    // The project file was never written, so the update throws and no backup appears.
    EXPECT_THROW(update({"A"}), Error);
    EXPECT_TRUE(backups().isEmpty());
}

// A real project file as the IDE writes it: CR LF, a comment before the root, entity
// references, image entries in the property groups of several platforms, Icon_MainIcon once,
// and the Windows tile names only inside deployment sections.
TEST_F(ProjectUpdate, ARealProjectFileChangesOnlyInItsEntryLines)
{
    const QByteArray original = readFile(QStringLiteral(GLIMMERIX_TEST_DATA "/dproj/FmxFPS.dproj"));
    ASSERT_FALSE(original.isEmpty());
    writeFile(projectFile(), original);
    const char *generated[] = {"Android_LauncherIcon36", "iPhone_AppIcon120", "iPad_AppIcon152", "iOS_AppStore1024",
                               "UWP_DelphiLogo150", "UWP_DelphiLogo44"};
    for (const char *id : generated)
        generate({(std::string(id) + ".png").c_str()});
    generate({"Icon_MainIcon.ico"});

    // Android_LauncherIcon48 has entries but was not generated: they stay as they are.
    const ProjectUpdateResult result =
        update({"Android_LauncherIcon36", "Android_LauncherIcon48", "iPhone_AppIcon120", "iPad_AppIcon152",
                "iOS_AppStore1024", "UWP_DelphiLogo150", "UWP_DelphiLogo44", "Icon_MainIcon"});

    // Nine entry lines change across the platforms' property groups. The two logo IDs were
    // generated but have no property-group entry, so they are reported.
    EXPECT_EQ(result.updatedCount, 9);
    EXPECT_EQ(result.missingIds, qstrings({"UWP_DelphiLogo150", "UWP_DelphiLogo44"}));

    // Expected: the original with the value of each entry line of a generated image replaced.
    const QRegularExpression entryLine(QStringLiteral(
        R"(^(\s*<(Android_LauncherIcon36|iPhone_AppIcon120|iPad_AppIcon152|iOS_AppStore1024|Icon_MainIcon)>)[^<]*(</\2>\r)$)"));
    QByteArrayList expectedLines = original.split('\n');
    int changed = 0;
    for (QByteArray &line : expectedLines) {
        const QRegularExpressionMatch match = entryLine.match(QString::fromUtf8(line));
        if (!match.hasMatch())
            continue;
        // Icon_MainIcon was generated as .ico, every other ID as .png.
        const QString extension = match.captured(2) == QStringLiteral("Icon_MainIcon") ? ".ico" : ".png";
        line = (match.captured(1) + "Proj\\Glimmerix\\" + match.captured(2) + extension + match.captured(3)).toUtf8();
        ++changed;
    }
    // The number of lines the pattern changed must equal updatedCount. Otherwise the expected file
    // would not describe the update being tested.
    EXPECT_EQ(changed, 9);
    EXPECT_EQ(readFile(projectFile()), expectedLines.join('\n'));
    EXPECT_EQ(readFile(result.backupPath), original);
}

// Holds only the permission bits and ownership that a rewrite must keep.
struct FileStatus
{
    mode_t mode;
    uid_t uid;
    gid_t gid;
};

FileStatus statusOf(const QString &path)
{
    struct stat st = {};
    EXPECT_EQ(stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    // The 07777 mask drops the file-type bits of st_mode and keeps the permission, setuid, setgid
    // and sticky bits, so the result compares with a mode like 0640. EXPECT is used here because
    // ASSERT works only in a function that returns void.
    return {st.st_mode & 07777, st.st_uid, st.st_gid};
}

void setStatus(const QString &path, mode_t mode, uid_t uid, gid_t gid)
{
    // A failed ASSERT returns from setStatus only; the calling test carries on. The mode is set
    // after the ownership change, so it is the mode that stays.
    ASSERT_EQ(chown(QFile::encodeName(path).constData(), uid, gid), 0) << path.toStdString();
    ASSERT_EQ(chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

// Project files on disk as users meet them: read-only, owned by someone else, in a folder
// that takes no new files.
class ProjectFileOnDisk : public ProjectUpdate
{
protected:
    const QByteArray m_original = "<Project><PropertyGroup><A>old</A></PropertyGroup></Project>";
    // This is m_original with the 20-character entry path in place of "old", so 60 bytes grow to
    // 77.
    const QByteArray m_updated = "<Project><PropertyGroup><A>Proj\\Glimmerix\\A.png</A></PropertyGroup></Project>";

    void SetUp() override
    {
        writeFile(projectFile(), m_original);
        generate({"A.png"});
        // The backup folder exists from the start, so its owner and mode can be set before the
        // update.
        QDir().mkpath(backupFolder());
    }

    // The folders a user must pass through, and the backup folder, open to "nobody".
    void openToNobody(const UserIds &nobody) const
    {
        // Root owns both folders with mode 0755, so nobody can pass through them and read, but
        // cannot create files there. The backup folder belongs to nobody, so the backup can still
        // be written.
        setStatus(m_dir.path(), 0755, 0, 0);
        setStatus(path(QStringLiteral("Dev")), 0755, 0, 0);
        setStatus(backupFolder(), 0755, nobody.uid, nobody.gid);
    }

    QString updateAsNobody(rlim_t fileSizeLimit = RLIM_INFINITY) const
    {
        const std::optional<QString> message = runAsNobody(
            [this] {
                update({"A"});
                return QString();
            },
            fileSizeLimit);
        // The lambda returns an empty string when update returns, and the tests read any other
        // text as the failure's message. If runAsNobody gives no value, the result is "not run",
        // which fails every comparison with an empty string.
        return message.value_or(QStringLiteral("not run"));
    }
};

TEST_F(ProjectFileOnDisk, AReadOnlyFileIsRefusedAndKeepsItsMode)
{
    // Read-only for everyone, for the owner only, and for owner and group. The refusal is expected
    // even when the tests run as root, who could open the file for writing anyway, and the mode
    // must be the same afterwards.
    for (const mode_t mode : {0444, 0400, 0440}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(chmod(QFile::encodeName(projectFile()).constData(), mode), 0);
        try {
            update({"A"});
            ADD_FAILURE() << "no error";
        } catch (const Error &error) {
            EXPECT_TRUE(error.message().contains(QFileInfo(projectFile()).absoluteFilePath())) << error.what();
            EXPECT_TRUE(error.message().contains(QStringLiteral("read-only"))) << error.what();
        }
        EXPECT_EQ(readFile(projectFile()), m_original);
        EXPECT_EQ(statusOf(projectFile()).mode, mode);
    }
}

TEST_F(ProjectFileOnDisk, TheRewrittenFileKeepsModeOwnerAndGroup)
{
    const std::optional<UserIds> nobody = nobodyIds();
    if (geteuid() != 0 || !nobody)
        GTEST_SKIP() << "needs root and the user nobody to give a file to another user";
    // Nobody owns the file, which its group can only read. After root rewrites it, the same mode,
    // owner and group must remain.
    setStatus(projectFile(), 0640, nobody->uid, nobody->gid);

    update({"A"});

    EXPECT_EQ(readFile(projectFile()), m_updated);
    const FileStatus status = statusOf(projectFile());
    EXPECT_EQ(status.mode, 0640u);
    EXPECT_EQ(status.uid, nobody->uid);
    EXPECT_EQ(status.gid, nobody->gid);
}

// A user may write the file, but cannot give a new file its owner: the file is written in place.
TEST_F(ProjectFileOnDisk, AnOwnerThatCannotBeKeptIsKeptByWritingInPlace)
{
    const std::optional<UserIds> nobody = nobodyIds();
    if (geteuid() != 0 || !nobody)
        GTEST_SKIP() << "needs root and the user nobody to act as another user";
    openToNobody(*nobody);
    // With Dev open to everyone, nobody could create a new file beside the project. But root owns
    // the project file, and nobody cannot make root the owner of a file it creates, so the
    // existing file must be written in place and owner 0 kept.
    setStatus(path(QStringLiteral("Dev")), 0777, 0, 0);
    // The file is writable through its group, which is nobody's gid.
    setStatus(projectFile(), 0664, 0, nobody->gid);

    EXPECT_EQ(updateAsNobody(), QString());

    EXPECT_EQ(readFile(projectFile()), m_updated);
    const FileStatus status = statusOf(projectFile());
    EXPECT_EQ(status.mode, 0664u);
    EXPECT_EQ(status.uid, 0u);
    EXPECT_EQ(status.gid, nobody->gid);
}

TEST_F(ProjectFileOnDisk, AWritableFileInAFolderThatTakesNoNewFilesIsWrittenInPlace)
{
    const std::optional<UserIds> nobody = nobodyIds();
    if (geteuid() != 0 || !nobody)
        GTEST_SKIP() << "needs root and the user nobody to act as another user";
    openToNobody(*nobody);
    setStatus(projectFile(), 0644, nobody->uid, nobody->gid);

    EXPECT_EQ(updateAsNobody(), QString());

    EXPECT_EQ(readFile(projectFile()), m_updated);
    EXPECT_EQ(statusOf(projectFile()).uid, nobody->uid);
    EXPECT_EQ(readFile(backupFile("Proj.20261216120000.dproj")), m_original);
    // Dev stays root-owned with 0755, so nobody can write the file it owns but cannot create files
    // next to it. The listing shows no temporary file was left beside the project.
    EXPECT_EQ(entries(path(QStringLiteral("Dev"))), QStringList({"Proj", "Proj.dproj"}));
}

TEST_F(ProjectFileOnDisk, AFailedWriteInPlaceNamesTheFolderAndPutsTheFileBack)
{
    const std::optional<UserIds> nobody = nobodyIds();
    if (geteuid() != 0 || !nobody)
        GTEST_SKIP() << "needs root and the user nobody to act as another user";
    openToNobody(*nobody);
    setStatus(projectFile(), 0644, nobody->uid, nobody->gid);

    // The new content is longer than the old; a write beyond the limit fails as on a full disk.
    const QString message = updateAsNobody(rlim_t(m_original.size() + 8));

    // The original is 60 bytes, the update 77, and the limit 68, so the write fails part-way with
    // EFBIG. The message must name the file, its folder and the system's text for that error, and
    // the file must hold the original bytes again.
    EXPECT_TRUE(message.contains(QStringLiteral("\"%1\"").arg(QFileInfo(projectFile()).absoluteFilePath()))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("\"%1\"").arg(QDir(path(QStringLiteral("Dev"))).absolutePath()))) << message.toStdString();
    EXPECT_TRUE(message.contains(QString::fromLocal8Bit(strerror(EFBIG)))) << message.toStdString();
    EXPECT_EQ(readFile(projectFile()), m_original);
}

} // namespace
