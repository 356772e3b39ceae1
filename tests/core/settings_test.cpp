/*
 * Checks the settings layer against real INI files written into a temporary folder: trimming of
 * text values, reading the window placement, an older project and the last project, and rewriting
 * the base settings. Each fixture test writes its input bytes through create and reads them back
 * through IniFile, so defaults and fallbacks are seen as the program sees them. The write tests
 * compare whole files byte for byte, which pins both key order and line endings.
 */
#include "error.h"
#include "inifile.h"
#include "settings.h"
#include "testfiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test gets its own QTemporaryDir, so files from one test never reach another.
class SettingsTest : public ::testing::Test
{
protected:
    // Every call uses the same file name inside the fixture's folder, and the folder is removed
    // when the fixture is destroyed.
    QString create(const QByteArray &bytes) const
    {
        const QString path = m_dir.filePath(QStringLiteral("Glimmerix.ini"));
        writeFile(path, bytes);
        return path;
    }

    QTemporaryDir m_dir;
};

// trimText removes only characters with codes up to 32 from the ends. Tabs, carriage returns and
// control codes such as 0x01 and 0x1F go, while U+00A0 stays, and text made only of such
// characters becomes empty.
TEST(TrimText, RemovesCharactersOfCode32OrLowerAtBothEnds)
{
    struct Case
    {
        QString text;
        QString trimmed;
    };
    const Case cases[] = {
        {QStringLiteral(" \t C:\\My App\\a.dproj \r"), QStringLiteral("C:\\My App\\a.dproj")},
        {QStringLiteral("\x01x\x1f"), QStringLiteral("x")},
        {QStringLiteral(" \t "), QString()},
        {QString(), QString()},
        {QStringLiteral(u"\u00A0x\u00A0"), QStringLiteral(u"\u00A0x\u00A0")}, // no-break space is above 32
    };
    for (const Case &c : cases)
        EXPECT_EQ(trimText(c.text), c.trimmed) << c.text.toStdString();
}

TEST_F(SettingsTest, ReadsTheWindowPlacement)
{
    struct Case
    {
        const char *keys;
        WindowPlacement expected;
    };
    // When the state reads as maximised, the saved coordinates are ignored and the placement is 0,
    // 0, 1024 by 768.
    const WindowPlacement maximised{true, 0, 0, 1024, 768};
    // A missing WindowsState, the values 1 and 2, and a non-number all come out maximised; only 0
    // and 3 read the four coordinates. Each coordinate that is missing or unreadable falls back on
    // its own default, so ScreenHeight=wide gives 768, while $258 is read as 600.
    const Case cases[] = {
        {"ProjectFile=x\n", maximised},
        {"WindowsState=1\nScreenLeft=5\nScreenWidth=300\n", maximised},
        {"WindowsState=2\nScreenLeft=5\n", maximised},
        {"WindowsState=normal\nScreenLeft=5\n", maximised}, // not a number: the default 2
        {"WindowsState=0\n", {false, 0, 0, 1024, 768}},
        {"WindowsState=0\nScreenLeft=-8\nScreenTop=12\nScreenWidth=0x400\nScreenHeight=wide\n",
         {false, -8, 12, 1024, 768}},
        {"WindowsState=3\nScreenLeft=10\nScreenTop=20\nScreenWidth=800\nScreenHeight=$258\n",
         {false, 10, 20, 800, 600}},
    };
    for (const Case &c : cases) {
        // Every case's keys sit under the [Glimmerix] section, and fields are compared one by one
        // so a failure shows the key text that caused it.
        const WindowPlacement p = readWindowPlacement(IniFile(create(QByteArray("[Glimmerix]\n") + c.keys)));
        const WindowPlacement &e = c.expected;
        EXPECT_EQ(p.maximised, e.maximised) << c.keys;
        EXPECT_EQ(p.left, e.left) << c.keys;
        EXPECT_EQ(p.top, e.top) << c.keys;
        EXPECT_EQ(p.width, e.width) << c.keys;
        EXPECT_EQ(p.height, e.height) << c.keys;
    }
}

TEST_F(SettingsTest, ReadsAnOlderProjectWithItsDefaultsAndTrimming)
{
    // CRLF line ends, with spaces and tabs around the values, show which fields get trimmed and
    // which do not.
    const LegacyProject p = readLegacyProject(IniFile(create("[Glimmerix]\r\n"
                                                             "ProjectFile= \tC:\\Dev\\App.dproj  \r\n"
                                                             "BaseImage= C:\\Img\\icon.png \r\n"
                                                             "SplashImage=\tsplash.png\r\n"
                                                             "OutputFolder=  C:\\Dev\\App\\Glimmerix\t\r\n"
                                                             "IncAndroid=0\r\n"
                                                             "IncIPhone=yes\r\n"
                                                             "IncIPad=false\r\n"
                                                             "2xSize=0x258\r\n"
                                                             "PixelFormat=0\r\n")));
    EXPECT_EQ(p.projectFile, QStringLiteral("C:\\Dev\\App.dproj"));
    // The image names are kept exactly as stored, unlike the project file and output folder.
    EXPECT_EQ(p.iconImageName, QStringLiteral(" C:\\Img\\icon.png "));
    EXPECT_EQ(p.splashImageName, QStringLiteral("\tsplash.png"));
    EXPECT_EQ(p.outputFolder, QStringLiteral("C:\\Dev\\App\\Glimmerix"));
    // Only the value 0 clears an include flag in these cases. "yes" and even "false" leave
    // IncIPhone and IncIPad at their default of true, and the absent IncWindows is true as well.
    EXPECT_FALSE(p.incAndroid);
    EXPECT_TRUE(p.incIPhone);
    EXPECT_TRUE(p.incIPad);
    EXPECT_TRUE(p.incWindows);
    // 2xSize accepts a 0x prefix: 0x258 gives 600, against the default of 400 shown below.
    EXPECT_EQ(p.twoxSize, 600);
    EXPECT_EQ(p.pickColor, -1);
    EXPECT_EQ(p.pixelFormat, 0);
    EXPECT_EQ(p.compression, 6);

    // A section holding none of the project keys gives empty texts and every default: all four
    // flags true, twoxSize 400, pickColor -1, pixelFormat 1 and compression 6.
    const LegacyProject empty = readLegacyProject(IniFile(create("[Glimmerix]\nUnrelated=1\n")));
    EXPECT_TRUE(empty.projectFile.isEmpty() && empty.iconImageName.isEmpty() && empty.splashImageName.isEmpty()
                && empty.outputFolder.isEmpty());
    EXPECT_TRUE(empty.incAndroid && empty.incIPhone && empty.incIPad && empty.incWindows);
    EXPECT_EQ(empty.twoxSize, 400);
    EXPECT_EQ(empty.pickColor, -1);
    EXPECT_EQ(empty.pixelFormat, 1);
    EXPECT_EQ(empty.compression, 6);
}

TEST_F(SettingsTest, ReadsTheLastProjectUntrimmed)
{
    // Unlike readLegacyProject, readLastProject returns the path with its spaces; a missing key
    // gives an empty string.
    EXPECT_EQ(readLastProject(IniFile(create("[Glimmerix]\nProjectFile= C:\\a.dproj \n"))),
              QStringLiteral(" C:\\a.dproj "));
    EXPECT_EQ(readLastProject(IniFile(create("[Glimmerix]\nWindowsState=0\n"))), QString());
}

TEST_F(SettingsTest, WritesTheBaseSettingsInOrderAndKeepsOtherKeys)
{
    // This file does not exist yet, so writeBaseSettings must create it along with its section.
    const QString fresh = m_dir.filePath(QStringLiteral("GlimmerixBase.ini"));
    IniFile freshFile(fresh);
    writeBaseSettings(freshFile, QString(), 2, -4, 0, 1280, 1024);
    // A new file gets the six keys in a fixed order with LF line ends, and an empty project path
    // still writes its key with no value.
    EXPECT_EQ(readFile(fresh), QByteArray("[Glimmerix]\n"
                                          "ProjectFile=\n"
                                          "WindowsState=2\n"
                                          "ScreenLeft=-4\n"
                                          "ScreenTop=0\n"
                                          "ScreenWidth=1280\n"
                                          "ScreenHeight=1024\n"));

    // The existing keys are in a different order, with an unrelated key among them and CRLF line
    // ends.
    const QString existing = create("[Glimmerix]\r\n"
                                    "ScreenTop=9\r\n"
                                    "UpdateURL=https://example.invalid/glimmerix.inf\r\n"
                                    "ProjectFile=C:\\Old.dproj\r\n");
    IniFile existingFile(existing);
    writeBaseSettings(existingFile, QStringLiteral("C:\\New.dproj"), 0, 1, 2, 3, 4);
    // Keys already present are updated where they stand, and UpdateURL is kept. The missing keys
    // are appended in the fixed order, and the new lines take the file's CRLF ending.
    EXPECT_EQ(readFile(existing), QByteArray("[Glimmerix]\r\n"
                                             "ScreenTop=2\r\n"
                                             "UpdateURL=https://example.invalid/glimmerix.inf\r\n"
                                             "ProjectFile=C:\\New.dproj\r\n"
                                             "WindowsState=0\r\n"
                                             "ScreenLeft=1\r\n"
                                             "ScreenWidth=3\r\n"
                                             "ScreenHeight=4\r\n"));
}

TEST_F(SettingsTest, AnUnwritableBaseFileGivesAnErrorNamingIt)
{
    // A regular file stands where a folder is needed, so the target path below it can never be
    // created.
    const QString blocker = create("a file, not a folder");
    const QString target = blocker + QStringLiteral("/GlimmerixBase.ini");
    IniFile file(target);
    try {
        writeBaseSettings(file, QStringLiteral("p"), 0, 0, 0, 1024, 768);
        // Reaching this line means the write returned normally; the test needs an Error whose
        // message contains the full target path.
        FAIL() << "no error";
    } catch (const Error &error) {
        EXPECT_TRUE(error.message().contains(target)) << error.what();
    }
}

} // namespace
