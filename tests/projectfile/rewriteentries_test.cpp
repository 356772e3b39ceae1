/*
 * Tests rewriteEntries on bytes alone. It takes a document, pairs of entry ID and text, and a path
 * used only in messages, and returns the new bytes, the number of entries set and the IDs that had
 * no entry. An entry is an element named exactly as an ID and placed directly inside a
 * PropertyGroup. Its content becomes the escaped text, written in the document's own encoding, and
 * every other byte stays as it was. A document that is not well-formed XML, holds invalid Unicode,
 * or has more than text in an entry is refused with an Error.
 */
#include "rewriteentries.h"

#include "error.h"
#include "printers.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace {

using Ids = std::vector<const char *>;

// Each ID gets the text folder + ID + ".png"; with the default folder, A becomes Out\A.png.
std::vector<EntryText> entriesFor(const Ids &ids, const char *folder = R"(Out\)")
{
    std::vector<EntryText> entries;
    for (const char *id : ids)
        entries.push_back({QString::fromUtf8(id), QString::fromUtf8(folder) + QString::fromUtf8(id) + ".png"});
    return entries;
}

std::vector<QString> qstrings(const Ids &ids)
{
    std::vector<QString> result;
    for (const char *id : ids)
        result.push_back(QString::fromUtf8(id));
    return result;
}

struct RewriteCase
{
    const char *name;
    const char *in;
    Ids ids;
    const char *out;
    // count is the expected updatedCount, and missing lists the expected missingIds in the order
    // asked.
    int count;
    Ids missing;
};

TEST(RewriteEntries, SetsOnlyDirectEntriesOfPropertyGroups)
{
    // In the empty-entries case, C's attribute holds '>' and '/', so the end of its start tag must
    // be found outside the quotes. E's CR LF and spaces count as empty content and are replaced.
    // In the CDATA case, the end tag inside the section is text and goes with the spaces around
    // it. In the last case B is not asked for, so it keeps its references as written.
    const RewriteCase cases[] = {
        {"every group's entry is set and counted",
         R"(<Project><PropertyGroup><A>old</A></PropertyGroup><ItemGroup/><PropertyGroup Condition="x"><B/><A>other</A></PropertyGroup></Project>)",
         {"A"},
         R"(<Project><PropertyGroup><A>Out\A.png</A></PropertyGroup><ItemGroup/><PropertyGroup Condition="x"><B/><A>Out\A.png</A></PropertyGroup></Project>)",
         2, {}},
        {"deeper or outside a property group is not an entry",
         R"(<Project><A>x</A><PropertyGroup><Inner><A>y</A></Inner></PropertyGroup><ItemGroup><A/></ItemGroup></Project>)",
         {"A"},
         R"(<Project><A>x</A><PropertyGroup><Inner><A>y</A></Inner></PropertyGroup><ItemGroup><A/></ItemGroup></Project>)",
         0, {"A"}},
        {"names match with letter case",
         R"(<Project><propertygroup><A>x</A></propertygroup><PropertyGroup><a>y</a><A_>z</A_></PropertyGroup></Project>)",
         {"A"},
         R"(<Project><propertygroup><A>x</A></propertygroup><PropertyGroup><a>y</a><A_>z</A_></PropertyGroup></Project>)",
         0, {"A"}},
        {"missing IDs keep the order asked for",
         R"(<Project><PropertyGroup><B>x</B></PropertyGroup></Project>)",
         {"C", "B", "A"},
         R"(<Project><PropertyGroup><B>Out\B.png</B></PropertyGroup></Project>)",
         1, {"C", "A"}},
        {"empty entries in every spelling are filled",
         "<Project><PropertyGroup><A/><B /><C Condition=\"'$(X)'=='>/'\"/><D></D><E>\r\n  </E></PropertyGroup></Project>",
         {"A", "B", "C", "D", "E"},
         "<Project><PropertyGroup><A>Out\\A.png</A><B>Out\\B.png</B><C Condition=\"'$(X)'=='>/'\">Out\\C.png</C>"
         "<D>Out\\D.png</D><E>Out\\E.png</E></PropertyGroup></Project>",
         5, {}},
        {"a CDATA section is replaced, end tag inside it included",
         R"(<Project><PropertyGroup><A> <![CDATA[old</A>]]> </A></PropertyGroup></Project>)",
         {"A"},
         R"(<Project><PropertyGroup><A>Out\A.png</A></PropertyGroup></Project>)",
         1, {}},
        {"the text replaced is the decoded one, entity references and all",
         R"(<Project><PropertyGroup><A>a&amp;b&#x41;</A><B>it&apos;s</B></PropertyGroup></Project>)",
         {"A"},
         R"(<Project><PropertyGroup><A>Out\A.png</A><B>it&apos;s</B></PropertyGroup></Project>)",
         1, {}},
    };
    for (const RewriteCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The path only appears in messages, and none of these cases fails.
        const EntryRewrite result = rewriteEntries(QByteArray(c.in), entriesFor(c.ids), QStringLiteral("P.dproj"));
        EXPECT_EQ(result.document, QByteArray(c.out));
        EXPECT_EQ(result.updatedCount, c.count);
        EXPECT_EQ(result.missingIds, qstrings(c.missing));
    }
}

TEST(RewriteEntries, EscapesMarkupInTheText)
{
    const QByteArray in = "<Project><PropertyGroup><A/></PropertyGroup></Project>";
    const EntryRewrite result = rewriteEntries(in, {{QStringLiteral("A"), QStringLiteral(R"(R&D <1>\A.png)")}},
                                               QStringLiteral("P.dproj"));
    // '&' becomes &amp;, '<' becomes &lt; and '>' becomes &gt;. The backslash is plain text and
    // stays as it is.
    EXPECT_EQ(result.document, QByteArray(R"(<Project><PropertyGroup><A>R&amp;D &lt;1&gt;\A.png</A></PropertyGroup></Project>)"));
}

TEST(RewriteEntries, KeepsEveryByteOutsideTheSetEntries)
{
    // The leading bytes, the declaration, the comment, CR LF line ends, tabs and the untouched
    // Keys value with its references must come out byte for byte. Only A's text and B's empty tag
    // change.
    const QByteArray in = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                          "<!-- owner's comment -->\r\n"
                          "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\r\n"
                          "\t<PropertyGroup Condition=\"'$(Base)'!=''\">\r\n"
                          "\t\t<Keys>Apple&apos;s &quot;speech&quot; &#x41; &amp; more</Keys>\r\n"
                          "\t\t<A>$(BDS)\\bin\\Artwork\\a.png</A>\r\n"
                          "\t\t<B/>\r\n"
                          "\t</PropertyGroup>\r\n"
                          "</Project>\r\n";
    const QByteArray out = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                           "<!-- owner's comment -->\r\n"
                           "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\r\n"
                           "\t<PropertyGroup Condition=\"'$(Base)'!=''\">\r\n"
                           "\t\t<Keys>Apple&apos;s &quot;speech&quot; &#x41; &amp; more</Keys>\r\n"
                           "\t\t<A>Out\\A.png</A>\r\n"
                           "\t\t<B>Out\\B.png</B>\r\n"
                           "\t</PropertyGroup>\r\n"
                           "</Project>\r\n";
    EXPECT_EQ(rewriteEntries(in, entriesFor({"A", "B"}), QStringLiteral("P.dproj")).document, out);
}

TEST(RewriteEntries, WritesTextInTheDocumentsEncoding)
{
    const QString folder = QStringLiteral(u"Été\\");
    // The one entry has letters outside ASCII. In the windows-1252 case both letters become
    // character references, while the raw byte in B is left as it was.
    const std::vector<EntryText> entries{{QStringLiteral("A"), folder + QStringLiteral("A.png")}};

    // UTF-8, declared or not: the text as it is.
    EXPECT_EQ(rewriteEntries("<Project><PropertyGroup><A/></PropertyGroup></Project>", entries, "P").document,
              QStringLiteral(u"<Project><PropertyGroup><A>Été\\A.png</A></PropertyGroup></Project>").toUtf8());

    // A single-byte encoding: character references, right whatever that encoding is.
    EXPECT_EQ(rewriteEntries("<?xml version=\"1.0\" encoding=\"windows-1252\"?><Project><PropertyGroup><A>\xE9</A>"
                             "<B>\xE9</B></PropertyGroup></Project>",
                             entries, "P")
                  .document,
              QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?><Project><PropertyGroup>"
                         "<A>&#xC9;t&#xE9;\\A.png</A><B>\xE9</B></PropertyGroup></Project>"));

    // UTF-16 with its byte-order mark and CR LF stays UTF-16, byte for byte elsewhere.
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    // The document declares utf-16 and starts with the mark. B's euro sign must come out as the
    // same bytes.
    const QByteArray in = utf16(QStringLiteral(u"<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n<Project>\r\n"
                                               u"<PropertyGroup><A>old</A><B>\u20AC</B></PropertyGroup>\r\n</Project>\r\n"));
    // A fresh encoder is made for the expected bytes. An encoder writes the byte-order mark only
    // on its first call, so reusing utf16 would leave the mark off.
    QStringEncoder utf16Again(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    const QByteArray out = utf16Again(QStringLiteral(u"<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n<Project>\r\n"
                                                     u"<PropertyGroup><A>Été\\A.png</A><B>\u20AC</B></PropertyGroup>\r\n</Project>\r\n"));
    // The input starts with the little-endian mark, so the rewrite has to tell the encoding from
    // the bytes themselves.
    ASSERT_TRUE(in.startsWith("\xFF\xFE"));
    EXPECT_EQ(rewriteEntries(in, entries, "P").document, out);
}

TEST(RewriteEntries, RefusesAnEntryHoldingMoreThanText)
{
    // A child element, a comment after text, a comment alone, text beside a CDATA section, and a
    // processing instruction. A CDATA section on its own is accepted, as an earlier case shows. In
    // the first document the earlier A is fine, yet the call still throws.
    const char *cases[] = {
        "<Project><PropertyGroup><A>ok</A></PropertyGroup><PropertyGroup><A><Child/></A></PropertyGroup></Project>",
        "<Project><PropertyGroup><A>x<!-- note --></A></PropertyGroup></Project>",
        "<Project><PropertyGroup><A><!-- note --></A></PropertyGroup></Project>",
        "<Project><PropertyGroup><A>a<![CDATA[b]]></A></PropertyGroup></Project>",
        "<Project><PropertyGroup>\n<A><?pi x?></A></PropertyGroup></Project>",
    };
    for (const char *in : cases) {
        SCOPED_TRACE(in);
        try {
            rewriteEntries(QByteArray(in), entriesFor({"A"}), QStringLiteral("/dev/P.dproj"));
            ADD_FAILURE() << "no error";
        } catch (const Error &error) {
            // The message names the ID in quotes and the path it was given.
            EXPECT_TRUE(error.message().contains(QStringLiteral("\"A\""))) << error.what();
            EXPECT_TRUE(error.message().contains(QStringLiteral("/dev/P.dproj"))) << error.what();
        }
    }
}

TEST(RewriteEntries, ReportsWhereTheDocumentIsNotWellFormed)
{
    const QByteArray in = "<Project>\r\n  <PropertyGroup>\r\n    <A>x</B>\r\n</Project>";
    try {
        rewriteEntries(in, entriesFor({"A"}), QStringLiteral("/dev/P.dproj"));
        FAIL() << "no error";
    } catch (const Error &error) {
        // Offsets count from 0 and columns from 1. After two lines of 11 and 19 bytes, each with
        // CR LF, the third line starts at offset 30, and the mismatched name B is its eleventh
        // character, at offset 40.
        EXPECT_EQ(error.message(), QStringLiteral("Cannot load the project file \"/dev/P.dproj\": Start-end tags mismatch "
                                                  "at line 3, column 11 (offset 40)."));
    }
    EXPECT_THROW(rewriteEntries("", {}, "P"), Error);
    // The parser takes these, but an XML document has one element and no text beside it.
    for (const char *outside : {"<Project/><Project/>", "<Project/>\r\njunk", "junk<Project/>",
                                "<Project/><![CDATA[x]]>"}) {
        try {
            rewriteEntries(outside, {}, QStringLiteral("/dev/P.dproj"));
            ADD_FAILURE() << "no error for " << outside;
        } catch (const Error &error) {
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("Cannot load the project file \"/dev/P.dproj\": ")))
                << error.what();
        }
    }
    // What may stand beside it.
    EXPECT_NO_THROW(rewriteEntries("<?xml version=\"1.0\"?>\r\n<!-- c --><?pi x?>\r\n<Project/>\r\n<!-- d -->\r\n",
                                   {}, "P"));
    // Content before the document element, at the very start and further on.
    for (const auto &[document, where] : {std::pair{"junk<Project>\r\n</Project>", "line 1, column 1 (offset 0)"},
                                    std::pair{"<!-- c -->\r\n  junk<Project/>", "line 2, column 3 (offset 14)"}}) {
        try {
            rewriteEntries(QByteArray(document), {}, QStringLiteral("/dev/P.dproj"));
            ADD_FAILURE() << "no error for " << document;
        } catch (const Error &error) {
            EXPECT_EQ(error.message(), QStringLiteral("Cannot load the project file \"/dev/P.dproj\": Content outside the "
                                                      "document element at %1.")
                                           .arg(QString::fromUtf8(where)));
        }
    }
}

// A character that cannot be shown is named by its code, so the message reads the same
// wherever it is shown.
TEST(RewriteEntries, NamesAnInvalidCharacterByItsCode)
{
    // These control characters sit in text and in an attribute value. The check below requires
    // that none of them is copied into the message.
    const std::pair<QByteArray, const char *> cases[] = {
        {"<Project>\r\n<A>\x01</A></Project>", "U+0001"},
        {"<Project>\r\n<A>\x1B[31m</A></Project>", "U+001B"},
        {"<Project>\r\n<A b=\"\x02\"/></Project>", "U+0002"},
    };
    for (const auto &[in, code] : cases) {
        try {
            rewriteEntries(in, {}, QStringLiteral("P"));
            ADD_FAILURE() << "no error for " << in.toStdString();
        } catch (const Error &error) {
            const QString message = error.message();
            EXPECT_TRUE(message.contains(QString::fromUtf8(code))) << message.toStdString();
            EXPECT_FALSE(std::any_of(message.begin(), message.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
                << message.toStdString();
        }
    }
}

// Each of these passes a lenient parser; an XML parser must refuse them all.
TEST(RewriteEntries, RefusesWhatIsNotWellFormedXml)
{
    // Several cases put the fault in B, which is not asked for, or in a comment or attribute, so
    // the whole document is checked and not only the entries being set. The NUL case gives its
    // size so the zero byte stays in the array.
    const std::pair<const char *, QByteArray> cases[] = {
        {"bare ampersand", "<Project><PropertyGroup><A>R & D</A></PropertyGroup></Project>"},
        {"ampersand in an attribute", "<Project><PropertyGroup Condition=\"a&b\"><A/></PropertyGroup></Project>"},
        {"duplicate attribute", "<Project><PropertyGroup Condition=\"1\" Condition=\"2\"><A/></PropertyGroup></Project>"},
        {"duplicate namespace", "<Project xmlns=\"u\" xmlns=\"v\"><PropertyGroup><A/></PropertyGroup></Project>"},
        {"undeclared entity", "<Project><PropertyGroup><A>&nbsp;</A></PropertyGroup></Project>"},
        {"undeclared entity in an untouched entry", "<Project><PropertyGroup><A/><B>&copy;</B></PropertyGroup></Project>"},
        {"less-than in an attribute", "<Project><PropertyGroup Condition=\"a<b\"><A/></PropertyGroup></Project>"},
        {"reference to no character", "<Project><PropertyGroup><A/><B>&#0;</B></PropertyGroup></Project>"},
        {"reference to a surrogate", "<Project><PropertyGroup><A/><B>&#xD800;</B></PropertyGroup></Project>"},
        {"reference beyond Unicode", "<Project><PropertyGroup><A/><B>&#x110000;</B></PropertyGroup></Project>"},
        {"control character", "<Project><PropertyGroup><A/><B>\x01</B></PropertyGroup></Project>"},
        {"NUL byte", QByteArray("<Project><PropertyGroup><A/><B>\0</B></PropertyGroup></Project>", 47)},
        {"double hyphen in a comment", "<Project><!-- a -- b --><PropertyGroup><A/></PropertyGroup></Project>"},
        {"CDATA end in text", "<Project><PropertyGroup><A/><B>]]></B></PropertyGroup></Project>"},
        {"attributes run together", "<Project><PropertyGroup a=\"1\"b=\"2\"><A/></PropertyGroup></Project>"},
        {"declaration not at the start", " <?xml version=\"1.0\"?><Project><PropertyGroup><A/></PropertyGroup></Project>"},
        {"undeclared prefix", "<Project><PropertyGroup><x:A/></PropertyGroup></Project>"},
        {"invalid UTF-8", "<?xml version=\"1.0\" encoding=\"utf-8\"?><Project><PropertyGroup><A/><B>\xE9</B></PropertyGroup></Project>"},
        // Entities declared here could hide entries from this program that the IDE sees.
        {"document type declaration", "<!DOCTYPE Project [<!ENTITY e \"<A/>\">]><Project><PropertyGroup>&e;</PropertyGroup></Project>"},
    };
    for (const auto &[name, in] : cases) {
        SCOPED_TRACE(name);
        try {
            rewriteEntries(in, entriesFor({"A"}), QStringLiteral("/dev/P.dproj"));
            ADD_FAILURE() << "no error";
        } catch (const Error &error) {
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("Cannot load the project file \"/dev/P.dproj\": ")))
                << error.what();
        }
    }
}

TEST(RewriteEntries, RefusesTextThatIsNotValidUnicode)
{
    // Each 16-bit unit is written low byte first, so 0xD800 becomes 0x00 then 0xD8.
    const auto utf16le = [](std::initializer_list<char16_t> units) {
        QByteArray bytes;
        for (const char16_t u : units)
            bytes += char(u & 0xFF), bytes += char(u >> 8);
        return bytes;
    };
    // Each 32-bit value is written high byte first, so 0x110000 becomes 00 11 00 00.
    const auto utf32be = [](std::initializer_list<char32_t> units) {
        QByteArray bytes;
        for (const char32_t u : units)
            bytes += char(u >> 24), bytes += char((u >> 16) & 0xFF), bytes += char((u >> 8) & 0xFF), bytes += char(u & 0xFF);
        return bytes;
    };
    const QString before = QStringLiteral("<Project><PropertyGroup><A/><B>");
    const QString after = QStringLiteral("</B></PropertyGroup></Project>");
    // Builds the same small document in UTF-16 with a leading 0xFEFF mark, with the odd units
    // placed in B's text.
    const auto wrap16 = [&](std::initializer_list<char16_t> odd) {
        QByteArray bytes = utf16le({0xFEFF});
        for (const QChar c : before)
            bytes += utf16le({c.unicode()});
        bytes += utf16le(odd);
        for (const QChar c : after)
            bytes += utf16le({c.unicode()});
        return bytes;
    };
    // Works like wrap16 but in big-endian UTF-32. Values are written as given, so ones beyond
    // Unicode can be placed.
    const auto wrap32 = [&](std::initializer_list<char32_t> odd) {
        QByteArray bytes = utf32be({0xFEFF});
        for (const QChar c : before)
            bytes += utf32be({c.unicode()});
        bytes += utf32be(odd);
        for (const QChar c : after)
            bytes += utf32be({c.unicode()});
        return bytes;
    };
    // The third case is built by hand, with its size given so its zero bytes stay in the array.
    // The odd-length case adds one byte after a whole document, leaving half a unit.
    const std::pair<const char *, QByteArray> cases[] = {
        {"UTF-16, lone high surrogate", wrap16({0xD800})},
        {"UTF-16, lone low surrogate", wrap16({0xDC00})},
        {"UTF-16, lone low surrogate at the start", QByteArray("\xFF\xFE<\x00\x00\xDC<\x00", 8)},
        {"UTF-16, odd length", wrap16({u'x'}) + 'x'},
        {"UTF-32, beyond U+10FFFF", wrap32({0x110000})},
        {"UTF-32, far beyond", wrap32({0xFFFFFFFF})},
        {"UTF-32, surrogate", wrap32({0xDFFF})},
    };
    for (const auto &[name, in] : cases) {
        SCOPED_TRACE(name);
        try {
            rewriteEntries(in, entriesFor({"A"}), QStringLiteral("/dev/P.dproj"));
            ADD_FAILURE() << "no error";
        } catch (const Error &error) {
            // Every case expects the same message, and it gives no position.
            EXPECT_EQ(error.message(),
                      QStringLiteral("Cannot load the project file \"/dev/P.dproj\": its text is not valid Unicode."));
        }
    }
    // A pair of surrogates and the last code point are fine.
    EXPECT_NO_THROW(rewriteEntries(wrap16({0xD83D, 0xDE00}), entriesFor({"A"}), "P"));
    // 0xD83D followed by 0xDE00 is a valid high-low pair, and U+10FFFF is the highest code point,
    // so both documents load.
    EXPECT_NO_THROW(rewriteEntries(wrap32({0x10FFFF}), entriesFor({"A"}), "P"));
}

} // namespace
