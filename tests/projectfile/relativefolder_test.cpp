/*
 * Tests relativeFolder, which turns a project file path and an output folder into the folder text
 * an entry begins with. The result is relative to the project file's folder when both share a root
 * and absolute otherwise. It always uses backslashes, ends with one, and is empty when the folders
 * are the same. Windows style compares without letter case and treats drives and shares as roots;
 * POSIX style compares with case.
 */
#include "relativefolder.h"

#include "printers.h"

#include <gtest/gtest.h>

namespace {

struct RelativeCase
{
    const char *projectFile;
    const char *outputFolder;
    const char *expected;
};

void expectRelativeFolders(PathStyle style, std::initializer_list<RelativeCase> cases)
{
    for (const RelativeCase &c : cases) {
        // The trace shows both paths, so a failing case is easy to find.
        SCOPED_TRACE(std::string(c.projectFile) + " -> " + c.outputFolder);
        EXPECT_EQ(relativeFolder(QString::fromUtf8(c.projectFile), QString::fromUtf8(c.outputFolder), style),
                  QString::fromUtf8(c.expected));
    }
}

TEST(RelativeFolder, WindowsPaths)
{
    // A trailing separator on the output folder does not change the result. A different drive or
    // share gives the absolute path, rewritten with backslashes.
    expectRelativeFolders(
        PathStyle::Windows,
        {
            {R"(C:\Dev\Proj.dproj)", R"(C:\Dev\Proj\Glimmerix)", R"(Proj\Glimmerix\)"},
            {R"(C:\Dev\Proj.dproj)", R"(C:\Dev\Proj\Glimmerix\)", R"(Proj\Glimmerix\)"},
            {R"(C:\Dev\Proj.dproj)", R"(C:\Dev)", ""},
            {R"(C:\Dev\Proj.dproj)", R"(C:\Dev\)", ""},
            {R"(C:\Dev\App\Proj.dproj)", R"(C:\Dev\Sibling)", R"(..\Sibling\)"},
            {R"(C:\Dev\A\B\Proj.dproj)", R"(C:\Dev\Out\Icons)", R"(..\..\Out\Icons\)"},
            // A shared prefix is not a shared folder.
            {R"(C:\Dev\Proj.dproj)", R"(C:\Develop\Out)", R"(..\Develop\Out\)"},
            {R"(C:\Dev\Proj.dproj)", R"(D:\Out)", R"(D:\Out\)"},
            {R"(c:\DEV\Proj.dproj)", R"(C:\dev\Proj\Glimmerix)", R"(Proj\Glimmerix\)"},
            {R"(\\srv\share\Dev\Proj.dproj)", R"(\\SRV\Share\dev\Out)", R"(Out\)"},
            {R"(\\srv\share\Dev\Proj.dproj)", R"(\\srv\other\Out)", R"(\\srv\other\Out\)"},
            {R"(C:\Dev\Proj.dproj)", R"(\\srv\share\Out)", R"(\\srv\share\Out\)"},
            // Qt hands out Windows paths with forward slashes.
            {"C:/Dev/Proj.dproj", "C:/Dev/Proj/Glimmerix", R"(Proj\Glimmerix\)"},
            {"C:/Dev/Proj.dproj", "D:/Out", R"(D:\Out\)"},
        });
}

TEST(RelativeFolder, PosixPaths)
{
    // A folder three levels below the root reaches /srv/Out by climbing three times.
    expectRelativeFolders(
        PathStyle::Posix,
        {
            {"/home/ann/Dev/Proj.dproj", "/home/ann/Dev/Proj/Glimmerix", R"(Proj\Glimmerix\)"},
            {"/home/ann/Dev/Proj.dproj", "/home/ann/Dev/Proj/Glimmerix/", R"(Proj\Glimmerix\)"},
            {"/home/ann/Dev/Proj.dproj", "/home/ann/Dev", ""},
            {"/home/ann/Dev/App/Proj.dproj", "/home/ann/Dev/Sibling", R"(..\Sibling\)"},
            {"/home/ann/Dev/Proj.dproj", "/srv/Out", R"(..\..\..\srv\Out\)"},
            // These file systems tell letter case apart: dev is another folder than Dev.
            {"/home/ann/Dev/Proj.dproj", "/home/ann/dev/Out", R"(..\dev\Out\)"},
        });
}

} // namespace
