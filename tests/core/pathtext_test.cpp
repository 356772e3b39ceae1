/*
 * Tests path helpers that work on text alone and take the delimiter as an argument, so both
 * Windows and POSIX forms are checked on any platform.
 */
#include "pathtext.h"

#include <gtest/gtest.h>

namespace {

struct PathCase
{
    QString path;
    QChar delimiter;
    QString expected;
};

// Lets googletest print a PathCase, through PrintToString, in failure messages.
void PrintTo(const PathCase &c, std::ostream *os)
{
    *os << '"' << c.path.toStdString() << "\" with '" << QString(c.delimiter).toStdString() << '\'';
}

} // namespace

TEST(PathText, ExtensionComesAfterTheLastDelimiterOrDriveColon)
{
    // The extension starts at the last '.' after the last delimiter or ':'. "a.b:c" has none
    // because the colon follows the dot, while a name made only of ".dproj" counts as an
    // extension.
    const PathCase cases[] = {
        {"C:\\Dev\\Proj.dproj", u'\\', ".dproj"},
        {"C:\\Dev\\Proj.dproj.bak", u'\\', ".bak"},
        {"C:\\Dev.d\\Proj", u'\\', ""},
        {"C:\\Dev\\.dproj", u'\\', ".dproj"},
        {"C:.dproj", u'\\', ".dproj"},
        {"a.b:c", u'\\', ""},
        {"/home/me/Proj.dproj", u'/', ".dproj"},
        {"/home/me.d/Proj", u'/', ""},
        {"/home/me/Proj", u'/', ""},
        {"", u'/', ""},
    };
    for (const PathCase &c : cases)
        EXPECT_EQ(extractFileExt(c.path, c.delimiter), c.expected) << testing::PrintToString(c);
}

TEST(PathText, ProjectFileIsAcceptedByItsExtensionAlone)
{
    struct Case
    {
        QString path;
        QChar delimiter;
        bool accepted;
    };
    // Accepted only when the extension is ".dproj" in any letter case. A trailing blank or
    // delimiter changes the extension and rejects the path.
    const Case cases[] = {
        {"C:\\Dev\\Proj.dproj", u'\\', true},
        {"C:\\Dev\\Proj.DPROJ", u'\\', true},
        {"C:\\Dev\\Proj.dPrOj", u'\\', true},
        {"C:\\Dev\\Proj.dproj.bak", u'\\', false},
        {"C:\\Dev\\Proj", u'\\', false},
        {"C:\\Dev\\Proj.dpr", u'\\', false},
        {"C:\\Dev\\Proj.dproj ", u'\\', false},
        {"/home/me/Proj.DPROJ", u'/', true},
        {"/home/me/Proj.dproj/", u'/', false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isProjectFilePath(c.path, c.delimiter), c.accepted) << c.path.toStdString();
}

TEST(PathText, DefaultOutputFolderCutsSixCharactersAndAddsGlimmerix)
{
    // The last six characters are dropped, then Glimmerix is added after a single delimiter. For
    // example, "C:\\Dev\\.dproj" becomes "C:\\Dev\\Glimmerix", and ".dproj" alone becomes
    // "\\Glimmerix".
    const PathCase cases[] = {
        {"C:\\Dev\\Proj.dproj", u'\\', "C:\\Dev\\Proj\\Glimmerix"},
        {"C:\\Dev\\Proj.DPROJ", u'\\', "C:\\Dev\\Proj\\Glimmerix"},
        {"C:\\Dev\\.dproj", u'\\', "C:\\Dev\\Glimmerix"},
        {".dproj", u'\\', "\\Glimmerix"},
        {"/home/me/Proj.dproj", u'/', "/home/me/Proj/Glimmerix"},
        {"/home/me/.dproj", u'/', "/home/me/Glimmerix"},
        {".dproj", u'/', "/Glimmerix"},
    };
    for (const PathCase &c : cases)
        EXPECT_EQ(defaultOutputFolder(c.path, c.delimiter), c.expected) << testing::PrintToString(c);
}

TEST(PathText, GenFileNameJoinsFolderIdAndExtension)
{
    struct Case
    {
        QString folder;
        QString id;
        QChar delimiter;
        QString expected;
    };
    // Exactly one delimiter separates folder and id. ".ico" is used only for ids that begin with
    // "Icon_" in that exact case ("icon_MainIcon" gets ".png"); every other id gets ".png".
    const Case cases[] = {
        {"C:\\Out", "iPhone_AppIcon120", u'\\', "C:\\Out\\iPhone_AppIcon120.png"},
        {"C:\\Out\\", "iPhone_AppIcon120", u'\\', "C:\\Out\\iPhone_AppIcon120.png"},
        {"C:\\Out", "Icon_MainIcon", u'\\', "C:\\Out\\Icon_MainIcon.ico"},
        {"C:\\Out", "icon_MainIcon", u'\\', "C:\\Out\\icon_MainIcon.png"},
        {"/out", "Icon_MainIcon", u'/', "/out/Icon_MainIcon.ico"},
        {"/out/", "UWP_DelphiLogo44", u'/', "/out/UWP_DelphiLogo44.png"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GenFileName(c.folder, c.id, c.delimiter), c.expected) << c.id.toStdString();
}

TEST(PathText, FolderAndNameParts)
{
    // The folder part keeps its trailing delimiter or drive colon and is empty when neither is
    // present. A trailing delimiter added to an empty path gives the delimiter alone.
    EXPECT_EQ(extractFilePath("C:\\Dev\\Proj.dproj", u'\\'), "C:\\Dev\\");
    EXPECT_EQ(extractFilePath("C:Proj.dproj", u'\\'), "C:");
    EXPECT_EQ(extractFilePath("Proj.dproj", u'\\'), "");
    EXPECT_EQ(extractFilePath("/home/me/icon.png", u'/'), "/home/me/");
    EXPECT_EQ(extractFileName("C:\\Dev\\Proj.dproj", u'\\'), "Proj.dproj");
    EXPECT_EQ(extractFileName("/home/me/icon.png", u'/'), "icon.png");
    EXPECT_EQ(includeTrailingDelimiter("", u'\\'), "\\");
}
