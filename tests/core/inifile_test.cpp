/*
 * Tests IniFile, which reads and writes values by section and key in an INI-style text file. The
 * readers are readString, readInteger, readBool and sectionExists. The writers rewrite only the
 * line of the key they set and keep every other line, its line breaks and its spelling. The
 * fixture gives each test its own temporary folder, and create writes raw bytes so that encodings
 * and line breaks are exact. A write reads the file from disk again, so keys another writer added
 * in the meantime survive, and a failed write throws an Error naming the file.
 */
#include "error.h"
#include "inifile.h"
#include "testfiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class IniFileTest : public ::testing::Test
{
protected:
    // Defaults to settings.ini, so repeated create calls in one test overwrite the same file.
    QString path(const QString &name = QStringLiteral("settings.ini")) const { return m_dir.filePath(name); }

    QString create(const QByteArray &bytes, const QString &name = QStringLiteral("settings.ini")) const
    {
        writeFile(path(name), bytes);
        return path(name);
    }

    // Removed with its contents when the fixture is destroyed, so each test starts with an empty
    // folder.
    QTemporaryDir m_dir;
};

const QString S = QStringLiteral("Glimmerix");

TEST_F(IniFileTest, ReadsIntegersByTheProfileRules)
{
    struct Case
    {
        const char *value;
        int expected;
    };
    // A value that does not parse completely, or a key that is missing, yields this fallback.
    const int fallback = 77;
    // Hexadecimal takes a 0x, 0X or $ prefix, and a minus sign may stand only before $. Hex spans
    // 32 bits, so $FFFFFFFF is -1 and anything wider falls back. Decimal must fit in int exactly.
    // Surrounding blanks and tabs are ignored, but inner blanks, exponents and trailing letters
    // reject the value.
    const Case cases[] = {
        {"0x400", 1024},
        {"0X1f", 31},
        {"0x", fallback}, // two characters: not hexadecimal, and not decimal either
        {"0x-5", fallback},
        {"$FF", 255},
        {"-$10", -16},
        {"$FFFFFFFF", -1}, // hexadecimal spans the whole 32-bit pattern
        {"0x100000000", fallback},
        {"$", fallback},
        {"-12", -12},
        {"+7", 7},
        {"0012", 12},
        {" 12 ", 12},
        {"\t0x10 ", 16},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", fallback},
        {"-2147483649", fallback},
        {"99999999999999999999", fallback},
        {"wide", fallback},
        {"", fallback},
        {"-", fallback},
        {"1e3", fallback},
        {"12abc", fallback},
        {"1 2", fallback},
    };
    // All cases go into one section as k0, k1, …, so a single file serves every case and key index
    // i matches case index i.
    QByteArray text = "[Glimmerix]\n";
    for (size_t i = 0; i < std::size(cases); ++i)
        text += "k" + QByteArray::number(qulonglong(i)) + "=" + cases[i].value + "\n";
    const IniFile ini(create(text));

    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ini.readInteger(S, QStringLiteral("k%1").arg(i), fallback), cases[i].expected)
            << "value \"" << cases[i].value << "\"";
    EXPECT_EQ(ini.readInteger(S, QStringLiteral("missing"), fallback), fallback);
}

TEST_F(IniFileTest, ReadsBooleansAsIntegers)
{
    struct Case
    {
        const char *line; // nullptr: no such key
        bool defaultValue;
        bool expected;
    };
    // A boolean is read as an integer, and any nonzero value is true. A value that does not parse
    // ("yes", "false", empty) gives the default, so b=false with default true reads true.
    const Case cases[] = {
        {"b=0", true, false},    {"b=1", false, true},      {"b=-1", false, true},
        {"b=0x10", false, true}, {"b=yes", false, false},   {"b=yes", true, true},
        {"b=false", true, true}, {"b=", false, false},      {nullptr, true, true},
        {nullptr, false, false},
    };
    for (const Case &c : cases) {
        // other=0 keeps the section holding a key even when the b line is absent.
        const IniFile ini(create(QByteArray("[Glimmerix]\nother=0\n") + (c.line ? c.line : "") + "\n"));
        EXPECT_EQ(ini.readBool(S, QStringLiteral("b"), c.defaultValue), c.expected)
            << (c.line ? c.line : "(missing)") << " default " << c.defaultValue;
    }
}

TEST_F(IniFileTest, ReadsStringsAsTheyStandUnderCaseInsensitiveNames)
{
    // Text before any section and ';' lines are ignored. Header and key names are trimmed and
    // matched without regard to case. The value is everything after the first '=', kept with its
    // blanks. Only the first of two occurrences counts. A line without '=' is no key.
    const IniFile ini(create("top=before any section\n"
                             "; ProjectFile=commented out\n"
                             "  [ glimmerix ]  \n"
                             "; ProjectFile=commented out\n"
                             "  PROJECTFILE  =  C:\\Dev\\App.dproj \t\n"
                             "projectfile=second occurrence\n"
                             "Formula=a=b=c\n"
                             "Empty=\n"
                             "no equals sign here\n"
                             "[Other]\n"
                             "OnlyHere=x\n"));

    EXPECT_EQ(ini.readString(S, QStringLiteral("ProjectFile"), QStringLiteral("d")),
              QStringLiteral("  C:\\Dev\\App.dproj \t"));
    // Extra blanks and other letter case in the requested names still match.
    EXPECT_EQ(ini.readString(QStringLiteral(" GLIMMERIX "), QStringLiteral(" projectFile"), QStringLiteral("d")),
              QStringLiteral("  C:\\Dev\\App.dproj \t"));
    EXPECT_EQ(ini.readString(S, QStringLiteral("Formula"), QStringLiteral("d")), QStringLiteral("a=b=c"));
    // An empty value is returned as empty, not replaced by the default.
    EXPECT_EQ(ini.readString(S, QStringLiteral("Empty"), QStringLiteral("d")), QString());
    // OnlyHere belongs to [Other], top stands before any section, and the last line has no '='.
    // All three give the default.
    EXPECT_EQ(ini.readString(S, QStringLiteral("OnlyHere"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ini.readString(S, QStringLiteral("top"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ini.readString(S, QStringLiteral("no equals sign here"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ini.readString(QStringLiteral("other"), QStringLiteral("onlyhere"), QStringLiteral("d")),
              QStringLiteral("x"));
}

TEST_F(IniFileTest, CutsLongValuesAt2047Characters)
{
    // Values are cut after 2047 UTF-16 units. The pair case has 2046 units plus a two-unit pair,
    // so the whole pair is dropped instead of being split, leaving 2046.
    const QByteArray exact(2047, 'a');
    const QByteArray longer = QByteArray(2047, 'b') + "tail";
    // U+1F600 as its UTF-8 bytes: a surrogate pair that would straddle the cut.
    const QByteArray pair = QByteArray(2046, 'c') + "\xF0\x9F\x98\x80";
    const IniFile ini(create("[Glimmerix]\nexact=" + exact + "\nlonger=" + longer + "\npair=" + pair + "\n"));

    EXPECT_EQ(ini.readString(S, QStringLiteral("exact"), {}), QString::fromLatin1(exact));
    EXPECT_EQ(ini.readString(S, QStringLiteral("longer"), {}), QString(2047, u'b'));
    EXPECT_EQ(ini.readString(S, QStringLiteral("pair"), {}), QString(2046, u'c'));
}

TEST_F(IniFileTest, ASectionCountsOnlyWhenItHoldsAKey)
{
    struct Case
    {
        const char *text;
        bool present;
    };
    // A header alone, or one followed by comments, non-key lines or another section, does not
    // count. One key line, even with an empty value, CRLF breaks, a lower-case header or no final
    // line break, does count.
    const Case cases[] = {
        {"[Glimmerix]\n", false},
        {"[Glimmerix]\n; a comment\nnot a key\n\n", false},
        {"[Glimmerix]\n[Other]\nk=1\n", false},
        {"[Other]\nk=1\n", false},
        {"", false},
        {"[Glimmerix]\nk=\n", true},
        {"[glimmerix]\r\nk=1", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IniFile(create(c.text)).sectionExists(S), c.present) << c.text;
    // A missing file has no sections and raises no error.
    EXPECT_FALSE(IniFile(path(QStringLiteral("missing.ini"))).sectionExists(S));
}

TEST_F(IniFileTest, ReadsEveryEncodingTheProgramHasWritten)
{
    const QString expected = QStringLiteral(u"C:\\Projets\\Été €.dproj");
    // Builds a byte order mark, then each UTF-16 unit in the chosen byte order. Every character of
    // the expected text fits in one unit.
    const auto utf16 = [&](bool bigEndian) {
        QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
        const QString text = QStringLiteral("[Glimmerix]\r\nProjectFile=") + expected + QStringLiteral("\r\n");
        for (const QChar c : text) {
            const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
            bytes += bigEndian ? QByteArray{&high, 1} + low : QByteArray{&low, 1} + high;
        }
        return bytes;
    };
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    // The same path in five encodings. A file with no byte order mark that is not valid UTF-8 is
    // read as Windows-1252.
    const Case cases[] = {
        {"UTF-8", "[Glimmerix]\nProjectFile=C:\\Projets\\\xC3\x89t\xC3\xA9 \xE2\x82\xAC.dproj\n"},
        {"UTF-8 with BOM", "\xEF\xBB\xBF[Glimmerix]\nProjectFile=C:\\Projets\\\xC3\x89t\xC3\xA9 \xE2\x82\xAC.dproj\n"},
        {"UTF-16 LE", utf16(false)},
        {"UTF-16 BE", utf16(true)},
        {"Windows-1252", "[Glimmerix]\r\nProjectFile=C:\\Projets\\\xC9t\xE9 \x80.dproj\r\n"},
    };
    for (const Case &c : cases) {
        const IniFile ini(create(c.bytes));
        EXPECT_EQ(ini.readString(S, QStringLiteral("ProjectFile"), {}), expected) << c.name;
    }
}

TEST_F(IniFileTest, WritingOneKeyKeepsEveryOtherLine)
{
    const QString file = create("; settings of the Windows version\r\n"
                                "[Other]\r\n"
                                "ProjectFile=stays\r\n"
                                "\r\n"
                                "[Glimmerix]\r\n"
                                "  projectfile = old value\r\n"
                                "UpdateURL=https://example.invalid/update.inf\r\n"
                                "a line without a key\r\n"
                                "\r\n"
                                "[Last]\r\n"
                                "k=v\r\n");
    // The changed line keeps its indent, the key's spelling and the blank before '=', but
    // everything after '=' is replaced. The new key is inserted after the section's last key line,
    // ahead of the non-key line. Lines in [Other] are untouched and CRLF is kept.
    IniFile ini(file);
    ini.writeString(S, QStringLiteral("ProjectFile"), QStringLiteral("C:\\New.dproj"));
    ini.writeInteger(S, QStringLiteral("ScreenWidth"), -5);

    EXPECT_EQ(readFile(file), QByteArray("; settings of the Windows version\r\n"
                                         "[Other]\r\n"
                                         "ProjectFile=stays\r\n"
                                         "\r\n"
                                         "[Glimmerix]\r\n"
                                         "  projectfile =C:\\New.dproj\r\n"
                                         "UpdateURL=https://example.invalid/update.inf\r\n"
                                         "ScreenWidth=-5\r\n"
                                         "a line without a key\r\n"
                                         "\r\n"
                                         "[Last]\r\n"
                                         "k=v\r\n"));
    // The same object reads its own write, and a fresh object reads the integer back.
    EXPECT_EQ(ini.readString(S, QStringLiteral("ProjectFile"), {}), QStringLiteral("C:\\New.dproj"));
    EXPECT_EQ(IniFile(file).readInteger(S, QStringLiteral("ScreenWidth"), 0), -5);
}

TEST_F(IniFileTest, WritingAddsAMissingSectionOrFile)
{
    struct Case
    {
        const char *name;
        QByteArray before; // empty name: no file at all
        QByteArray after;
    };
    // A missing section is added at the end after one blank line, unless the file already ends
    // with one. It uses the file's line break, and if the file had no final line break, none is
    // added after k=v. When the header exists without keys, the key goes right after the header.
    const Case cases[] = {
        {"new file", {}, "[Glimmerix]\nk=v\n"},
        {"other section, LF", "[Other]\nx=1\n", "[Other]\nx=1\n\n[Glimmerix]\nk=v\n"},
        {"no final line break", "[Other]\r\nx=1", "[Other]\r\nx=1\r\n\r\n[Glimmerix]\r\nk=v"},
        {"blank last line", "[Other]\nx=1\n\n", "[Other]\nx=1\n\n[Glimmerix]\nk=v\n"},
        {"header without keys", "[Glimmerix]\n; empty\n[Other]\nx=1\n",
         "[Glimmerix]\nk=v\n; empty\n[Other]\nx=1\n"},
        {"only a comment", "; hand-made\n", "; hand-made\n\n[Glimmerix]\nk=v\n"},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromLatin1(c.name) + QStringLiteral(".ini");
        const QString file = path(name);
        // An empty before means no file is created, so the write must create it, using LF breaks.
        if (!c.before.isEmpty())
            create(c.before, name);
        IniFile(file).writeString(S, QStringLiteral("k"), QStringLiteral("v"));
        EXPECT_EQ(readFile(file), c.after) << c.name;
    }
}

TEST_F(IniFileTest, AWrittenValueStaysOnItsLine)
{
    const QString file = create("[Glimmerix]\nk=1\n");
    // Each CR and each LF in the value becomes a blank, so the value cannot start a section or
    // repeat a key: "a\n[Evil]\r\nk=2" is stored as "a [Evil]  k=2".
    IniFile(file).writeString(S, QStringLiteral("ProjectFile"), QStringLiteral("a\n[Evil]\r\nk=2"));

    const IniFile ini(file);
    EXPECT_EQ(ini.readString(S, QStringLiteral("ProjectFile"), {}), QStringLiteral("a [Evil]  k=2"));
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("Evil")));
    EXPECT_EQ(ini.readInteger(S, QStringLiteral("k"), 0), 1);
}

TEST_F(IniFileTest, WritingConvertsAnOlderFileToUtf8)
{
    const QString file = create("[Glimmerix]\r\nBaseImage=C:\\Images\\Ic\xF4ne.png\r\n");
    // The file is read as Windows-1252 but written back as UTF-8 in full, including the BaseImage
    // line the write did not touch.
    IniFile(file).writeString(S, QStringLiteral("ProjectFile"), QStringLiteral(u"D:\\Été.dproj"));

    EXPECT_EQ(readFile(file), QByteArray("[Glimmerix]\r\nBaseImage=C:\\Images\\Ic\xC3\xB4ne.png\r\n"
                                         "ProjectFile=D:\\\xC3\x89t\xC3\xA9.dproj\r\n"));
}

TEST_F(IniFileTest, AWriteKeepsKeysAnotherWriterAddedMeanwhile)
{
    const QString file = create("[Glimmerix]\nProjectFile=a\n");
    // first exists before the other writer adds UpdateURL, yet its later write keeps that key,
    // since every write reads the file again.
    IniFile first(file);
    IniFile(file).writeString(S, QStringLiteral("UpdateURL"), QStringLiteral("u"));
    first.writeString(S, QStringLiteral("ProjectFile"), QStringLiteral("b"));

    EXPECT_EQ(readFile(file), QByteArray("[Glimmerix]\nProjectFile=b\nUpdateURL=u\n"));
}

TEST_F(IniFileTest, AFailedWriteThrowsAnErrorNamingTheFile)
{
    // Two paths that cannot be written: one that runs through a regular file, and one that names a
    // folder. Both must throw an Error whose message contains the path.
    create("not a folder", QStringLiteral("blocker"));
    QDir(m_dir.path()).mkdir(QStringLiteral("folder.ini"));
    const QString targets[] = {path(QStringLiteral("blocker/GlimmerixBase.ini")), path(QStringLiteral("folder.ini"))};
    for (const QString &target : targets) {
        IniFile ini(target);
        try {
            ini.writeInteger(S, QStringLiteral("ScreenTop"), 1);
            ADD_FAILURE() << "no error for " << target.toStdString();
        } catch (const Error &error) {
            EXPECT_TRUE(error.message().contains(target)) << error.what();
        }
    }
}

} // namespace
