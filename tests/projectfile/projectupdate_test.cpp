#include "projectupdate.h"

#include "error.h"
#include "printers.h"
#include "testfiles.h"
#include "updatesummary.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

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
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    QString projectFile() const { return path(QStringLiteral("Dev/Proj.dproj")); }
    QString outputFolder() const { return path(QStringLiteral("Dev/Proj/Glimmerix")); }
    QString backupFolder() const { return path(QStringLiteral("Project Backups")); }
    QString backupFile(const char *name) const { return QDir(backupFolder()).filePath(QString::fromUtf8(name)); }

    void generate(std::initializer_list<const char *> fileNames) const
    {
        for (const char *name : fileNames)
            writeFile(QDir(outputFolder()).filePath(QString::fromUtf8(name)), "image");
    }

    ProjectUpdateResult update(std::initializer_list<const char *> ids) const
    {
        return updateProjectFile(projectFile(), outputFolder(), qstrings(ids), backupFolder(), m_noon);
    }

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
    const Case cases[] = {
        {"Dev", "<Project><PropertyGroup><A>A.png</A></PropertyGroup></Project>"},
        {"Sibling", "<Project><PropertyGroup><A>..\\Sibling\\A.png</A></PropertyGroup></Project>"},
    };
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
        QDir(backupFolder()).removeRecursively();
        writeFile(projectFile(), c.original);
        generate({"A.png"});
        try {
            update({"A"});
            ADD_FAILURE() << "no error";
        } catch (const Error &error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.messagePart))) << error.what();
        }
        EXPECT_EQ(readFile(projectFile()), c.original);
        EXPECT_EQ(readFile(backupFile("Proj.20261216120000.dproj")), c.original);
    }
}

TEST_F(ProjectUpdate, ASecondRunInTheSameSecondKeepsTheFirstBackup)
{
    const QByteArray original = "<Project><PropertyGroup><A>old</A></PropertyGroup></Project>";
    writeFile(projectFile(), original);
    generate({"A.png"});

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
    EXPECT_EQ(readFile(update({"A"}).backupPath), QByteArray("<Project/>"));
}

TEST_F(ProjectUpdate, AVanishedProjectFileFailsBeforeAnyBackup)
{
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
        const QString extension = match.captured(2) == QStringLiteral("Icon_MainIcon") ? ".ico" : ".png";
        line = (match.captured(1) + "Proj\\Glimmerix\\" + match.captured(2) + extension + match.captured(3)).toUtf8();
        ++changed;
    }
    EXPECT_EQ(changed, 9);
    EXPECT_EQ(readFile(projectFile()), expectedLines.join('\n'));
    EXPECT_EQ(readFile(result.backupPath), original);
}

} // namespace
