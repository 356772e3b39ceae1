/*
 * Tests Update Project, which writes the paths of generated image files into the matching entries
 * of the project's .dproj file after copying that file into a Project Backups folder. The fixture
 * seeds one project with its output folder, image files on disk and a list of generated targets.
 * Each test then triggers the action and checks the single message, the file's bytes, the backups
 * and that the busy cursor was restored.
 */
#include "mainformfixture.h"
#include "screencursor.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// A small project file with CRLF line ends and entries for two of the targets; the rewritten bytes
// are compared exactly, so the line ends must survive the rewrite.
const QByteArray ProjectXml = "<Project>\r\n"
                              "  <PropertyGroup>\r\n"
                              "    <iPhone_AppIcon120>old.png</iPhone_AppIcon120>\r\n"
                              "    <Icon_MainIcon>old.ico</Icon_MainIcon>\r\n"
                              "  </PropertyGroup>\r\n"
                              "</Project>\r\n";

// A project whose images were generated: three targets with files, one of them without an entry.
class UpdateProjectTest : public MainFormFixture
{
protected:
    void SetUp() override
    {
        // An empty projectFile makes seed name the project Proj1.dproj in the test folder; only
        // iPhone and Windows are ticked.
        seed({{.outputFolder = path("Proj1/Glimmerix"), .platforms = {false, true, false, true}}});
        ASSERT_TRUE(QDir().mkpath(path("Proj1/Glimmerix")));
        for (const char *name : {"iPhone_AppIcon120.png", "iPhone_AppIcon180.png", "Icon_MainIcon.ico"})
            writeFile(path("Proj1/Glimmerix/") + QString::fromLatin1(name), "image");
        writeFile(path("Proj1.dproj"), ProjectXml);
        start();
        // Of the four targets, AppIcon120 and MainIcon have both a file and an entry, AppIcon180
        // has a file but no entry, and Setting87 has neither. This gives the expected "2 Entries
        // updated" with only AppIcon180 reported.
        form().GenList() = {{120, 120, "iPhone_AppIcon120"}, {180, 180, "iPhone_AppIcon180"},
                            {87, 87, "iPhone_Setting87"}, {0, 0, "Icon_MainIcon"}};
        form().FilesGenerated() = true;
        // Clears the messages recorded while the window started, so each test counts only its own.
        m_dialogs.forget();
    }

    QStringList backups() const { return entries(path("Project Backups")); }
};

} // namespace

TEST_F(UpdateProjectTest, SetsTheEntriesReportsTheMissingOnesAndKeepsABackup)
{
    run(form().aProject());

    ASSERT_EQ(m_dialogs.messages().size(), 1u);
    EXPECT_EQ(m_dialogs.messages()[0].type, MessageType::Information);
    EXPECT_EQ(m_dialogs.messages()[0].caption, MessageCaption::OfType);
    EXPECT_EQ(m_dialogs.messages()[0].text,
              "2 Entries updated, the following entries were not found and need to be set manually:\r\n"
              "iPhone_AppIcon180\r\n\r\nA backup of the project file was made first.");
    // Entries get paths relative to the project file's folder, with backslash separators; every
    // other byte is kept.
    EXPECT_EQ(readFile(path("Proj1.dproj")),
              QByteArray("<Project>\r\n"
                         "  <PropertyGroup>\r\n"
                         "    <iPhone_AppIcon120>Proj1\\Glimmerix\\iPhone_AppIcon120.png</iPhone_AppIcon120>\r\n"
                         "    <Icon_MainIcon>Proj1\\Glimmerix\\Icon_MainIcon.ico</Icon_MainIcon>\r\n"
                         "  </PropertyGroup>\r\n"
                         "</Project>\r\n"));
    ASSERT_EQ(backups().size(), 1);
    // The backup name is the project's base name, fourteen digits and the .dproj extension.
    EXPECT_TRUE(QRegularExpression("^Proj1\\.\\d{14}\\.dproj$").match(backups()[0]).hasMatch()) << backups()[0].toStdString();
    EXPECT_EQ(readFile(path("Project Backups/") + backups()[0]), ProjectXml);
    EXPECT_FALSE(ScreenCursor::isBusy());
}

TEST_F(UpdateProjectTest, AVanishedProjectFileIsReportedWithoutABackup)
{
    // The file is removed after start(), so the row still names it.
    QFile::remove(path("Proj1.dproj"));

    run(form().aProject());

    ASSERT_EQ(m_dialogs.messages().size(), 1u);
    EXPECT_EQ(m_dialogs.messages()[0].type, MessageType::Error);
    EXPECT_EQ(m_dialogs.messages()[0].text, "The Project does not exist!");
    EXPECT_EQ(m_dialogs.messages()[0].caption, MessageCaption::OfType);
    EXPECT_TRUE(backups().isEmpty());
    EXPECT_FALSE(ScreenCursor::isBusy());
}

TEST_F(UpdateProjectTest, AProjectFileThatCannotBeReadEndsInTheErrorDialogUntouched)
{
    // The iPhone_AppIcon120 element is never closed, so the XML cannot be parsed; the file must
    // still be identical afterwards.
    const QByteArray broken = "<Project><PropertyGroup><iPhone_AppIcon120>x</PropertyGroup>";
    writeFile(path("Proj1.dproj"), broken);

    run(form().aProject());

    ASSERT_EQ(m_dialogs.messages().size(), 1u);
    EXPECT_EQ(m_dialogs.messages()[0].type, MessageType::Error);
    EXPECT_TRUE(m_dialogs.messages()[0].text.contains("Proj1.dproj")) << m_dialogs.messages()[0].text.toStdString();
    EXPECT_EQ(m_dialogs.messages()[0].caption, MessageCaption::ApplicationTitle) << "the default error dialog";
    EXPECT_EQ(readFile(path("Proj1.dproj")), broken);
    EXPECT_EQ(backups().size(), 1) << "the backup is taken before the file is read for the rewrite";
    EXPECT_FALSE(ScreenCursor::isBusy());
}
