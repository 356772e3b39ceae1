#include "printers.h"
#include "updatecontrol.h"

#include <gtest/gtest.h>

namespace {

const QByteArray Sha = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";

QByteArray controlText(const QByteArray &updateLines)
{
    return "[Update]\n" + updateLines + "\n[Notes]\nLine one\n";
}

TEST(UpdateControl, ReadsEveryFieldAndKeepsNotesAsWritten)
{
    const QByteArray text = "\xEF\xBB\xBF; comment\r\n"
                            "[update]\r\n"
                            "  VERSION = 1.2.0.7 \r\n"
                            "archive=sub/Glimmerix 1.2.cab\r\n"
                            "# another comment\r\n"
                            "Size=1834521\r\n"
                            "Sha256=" + Sha.toUpper() + "\r\n"
                            "[Notes]\r\n"
                            "\r\n"
                            "Faster resampling.\r\n"
                            "; kept: notes have no comments\r\n"
                            "\r\n";
    const UpdateControlParse parsed = parseUpdateControl(text);
    ASSERT_TRUE(parsed.control) << parsed.reason.toStdString();
    EXPECT_EQ(parsed.control->version, "1.2.0.7");
    EXPECT_EQ(parsed.control->archive, "sub/Glimmerix 1.2.cab");
    EXPECT_EQ(parsed.control->size, 1834521);
    EXPECT_EQ(parsed.control->sha256, QByteArray::fromHex(Sha));
    EXPECT_EQ(parsed.control->notes, "Faster resampling.\n; kept: notes have no comments");
}

TEST(UpdateControl, RefusesMalformedFilesWithTheReason)
{
    const struct
    {
        QByteArray text;
        const char *reason;
    } cases[] = {
        {"<html><body>Not here</body></html>", "it has no [Update] section"},
        {"", "it has no [Update] section"},
        {controlText("Archive=a.cab\nSize=1\nSHA256=" + Sha), "the key \"Version\" is missing"},
        {controlText("Version=1.0.0.1\nSize=1\nSHA256=" + Sha), "the key \"Archive\" is missing"},
        {controlText("Version=1.0.0.1\nArchive=a.cab\nSHA256=" + Sha), "the key \"Size\" is missing"},
        {controlText("Version=1.0.0.1\nArchive=a.cab\nSize=1"), "the key \"SHA256\" is missing"},
        {controlText("Version=1.0.1\nArchive=a.cab\nSize=1\nSHA256=" + Sha),
         "the version \"1.0.1\" is not four numbers from 0 to 65535"},
        {controlText("Version=1.0.0.1\nArchive=a.cab\nSize=0\nSHA256=" + Sha),
         "the size \"0\" is not a number of bytes from 1 to 1073741824"},
        {controlText("Version=1.0.0.1\nArchive=a.cab\nSize=1073741825\nSHA256=" + Sha),
         "the size \"1073741825\" is not a number of bytes from 1 to 1073741824"},
        {controlText("Version=1.0.0.1\nArchive=a.cab\nSize=12kB\nSHA256=" + Sha),
         "the size \"12kB\" is not a number of bytes from 1 to 1073741824"},
        {controlText("Version=1.0.0.1\nArchive=a.cab\nSize=1\nSHA256=" + Sha.left(63)),
         "the SHA256 value is not 64 hexadecimal digits"},
        {controlText("Version=1.0.0.1\nArchive=a.cab\nSize=1\nSHA256=" + Sha.left(63) + "g"),
         "the SHA256 value is not 64 hexadecimal digits"},
    };
    for (const auto &c : cases) {
        const UpdateControlParse parsed = parseUpdateControl(c.text);
        EXPECT_FALSE(parsed.control) << c.text.toStdString();
        EXPECT_EQ(parsed.reason, QString::fromUtf8(c.reason)) << c.text.toStdString();
    }
}

TEST(UpdateControl, VersionsAreFourNumbersAndCompareNumerically)
{
    EXPECT_EQ(parseVersion("1.0.0.0"), (VersionNumber{1, 0, 0, 0}));
    EXPECT_EQ(parseVersion(" 65535.2.3.10 "), (VersionNumber{65535, 2, 3, 10}));
    for (const char *bad : {"", "1.0.0", "1.0.0.0.0", "1.0.0.65536", "1.-1.0.0", "1.+1.0.0", "1. 1.0.0", "1..0.0",
                            "a.b.c.d", "1.0.0.0x"})
        EXPECT_FALSE(parseVersion(QString::fromLatin1(bad))) << bad;
    // Numeric, not text, order: 1.10 is newer than 1.9.
    EXPECT_GT(*parseVersion("1.10.0.0"), *parseVersion("1.9.0.0"));
    EXPECT_LT(*parseVersion("1.0.0.2"), *parseVersion("1.0.1.0"));
}

TEST(UpdateControl, ArchiveAddressesResolveAndOnlyAllowedSchemesPass)
{
    const QUrl web("https://example.org/updates/glimmerix.inf");
    const QUrl disk = QUrl::fromLocalFile("/srv/updates/glimmerix.inf");
    const QString plainHttp = "uses plain http, which is not authenticated: anyone on the network path could replace "
                              "the update; only https addresses and files are used";
    const struct
    {
        QUrl control;
        QString archive;
        QString expected; // the address, or for a refusal the end of the reason
        bool refused = false;
    } cases[] = {
        {web, "Glimmerix.cab", "https://example.org/updates/Glimmerix.cab"},
        {web, "../old/Glimmerix.cab", "https://example.org/old/Glimmerix.cab"},
        {web, "https://mirror.example.org/G.cab", "https://mirror.example.org/G.cab"},
        {web, "//mirror.example.org/G.cab", "https://mirror.example.org/G.cab"},
        {disk, "Glimmerix.cab", "file:///srv/updates/Glimmerix.cab"},
        {disk, "https://example.org/G.cab", "https://example.org/G.cab"},
        {web, "http://mirror.example.org/G.cab", "\"http://mirror.example.org/G.cab\" " + plainHttp, true},
        {web, "HTTP://mirror.example.org/G.cab", "\"http://mirror.example.org/G.cab\" " + plainHttp, true},
        {disk, "http://example.org/G.cab", "\"http://example.org/G.cab\" " + plainHttp, true},
        {QUrl("http://example.org/u/g.inf"), "G.cab", "\"http://example.org/u/G.cab\" " + plainHttp, true},
        {web, "file:///etc/passwd", "points to a local file", true},
        {web, "ftp://example.org/G.cab", "is not an https address or a file; only https addresses and files are used", true},
        {web, "C:\\Updates\\G.cab", "is not an https address or a file; only https addresses and files are used", true},
        {web, "javascript:alert(1)", "is not an https address or a file; only https addresses and files are used", true},
    };
    for (const auto &c : cases) {
        const ArchiveUrl resolved = resolveArchiveUrl(c.control, c.archive);
        if (c.refused) {
            EXPECT_FALSE(resolved.url) << c.archive.toStdString();
            EXPECT_TRUE(resolved.reason.endsWith(c.expected)) << resolved.reason.toStdString();
        } else {
            ASSERT_TRUE(resolved.url) << c.archive.toStdString() << ": " << resolved.reason.toStdString();
            EXPECT_EQ(resolved.url->toString(), c.expected);
        }
    }
}

TEST(UpdateControl, DisplayedAddressesCarryNoCredentials)
{
    EXPECT_EQ(displayUrl(QUrl("https://user:secret@example.org/u/g.inf?token=abc#x")), "https://example.org/u/g.inf");
}

TEST(UpdateControl, OnlyPlainFileNamesMayBeInstalled)
{
    for (const char *good : {"Glimmerix", "libpng16.so.16", "a..b", "..hidden", "read me.txt"})
        EXPECT_TRUE(isPlainFileName(QString::fromLatin1(good))) << good;
    for (const char *bad : {"", ".", "..", "../Glimmerix", "sub/Glimmerix", "sub\\Glimmerix", "/usr/bin/x",
                            "\\\\server\\share", "C:Glimmerix", "C:\\x", "file.txt:stream", "bad\nname"})
        EXPECT_FALSE(isPlainFileName(QString::fromLatin1(bad))) << bad;
}

TEST(UpdateControl, LogLinesUseDayMonthYearAndTwentyFourHourTime)
{
    EXPECT_EQ(updateLogLine(QDateTime(QDate(2024, 3, 7), QTime(17, 5, 59)), "Checking"), "07/03/2024 17:05 Checking");
    EXPECT_EQ(updateLogLine(QDateTime(QDate(2024, 12, 31), QTime(0, 0)), "x"), "31/12/2024 00:00 x");
}

} // namespace
