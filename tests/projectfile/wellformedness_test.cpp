#include "wellformedness.h"

#include "printers.h"

#include <gtest/gtest.h>

namespace {

QString fromCodePoint(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

} // namespace

// Names follow XML 1.0 Fifth Edition: whole blocks of letters from later Unicode versions are
// name characters, and a valid file must never be refused for holding one.
TEST(WellFormedness, NamesFollowTheFifthEdition)
{
    struct NameCase
    {
        char32_t c;
        bool asStart; // may begin a name
        bool inside;  // may stand in a name after its first character
    };
    const NameCase cases[] = {
        {0x10000, true, true},  {0xEFFFF, true, true},  {0x2070, true, true},   {0x218F, true, true},
        {0x3001, true, true},   {0xD7FF, true, true},   {0xF900, true, true},   {0xFDCF, true, true},
        {0xFDF0, true, true},   {0xFFFD, true, true},   {0x037F, true, true},   {0x1FFF, true, true},
        {0x200C, true, true},   {0x2C00, true, true},   {0x2FEF, true, true},   {0x00C0, true, true},
        {0x0300, false, true},  {0x036F, false, true},  {0x00B7, false, true},  {0x203F, false, true},
        {0x2040, false, true},  {u'-', false, true},    {u'7', false, true},
        {0xF0000, false, false}, {0x2190, false, false}, {0x3000, false, false}, {0xE000, false, false},
        {0xFDD0, false, false}, {0xFFFE, false, false}, {0x00D7, false, false}, {0x037E, false, false},
        {0x2000, false, false}, {0x218F + 1, false, false}, {0x2FF0, false, false},
    };
    for (const NameCase &test : cases) {
        const QString c = fromCodePoint(test.c);
        SCOPED_TRACE(QStringLiteral("U+%1").arg(uint(test.c), 4, 16, QLatin1Char('0')).toUpper().toStdString());
        const QString start = QStringLiteral("<Project><%1 a=\"1\"/></Project>").arg(c);
        const QString inside = QStringLiteral("<Project><P%1 b%1=\"1\">x</P%1></Project>").arg(c);
        EXPECT_EQ(!firstWellFormednessFault(start), test.asStart) << start.toStdString();
        EXPECT_EQ(!firstWellFormednessFault(inside), test.inside) << inside.toStdString();
    }
}

// Names of new letters stay apart: a start tag is closed only by its own name, and two
// attributes or prefixes are one only when spelled alike.
TEST(WellFormedness, NamesOfNewLettersAreToldApart)
{
    for (const auto &[a, b] : {std::pair<char32_t, char32_t>{0x3001, 0x3002}, {0x10000, 0x10001}, {0x2070, 0xF900}}) {
        const QString x = fromCodePoint(a), y = fromCodePoint(b);
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(x, y).toStdString());
        EXPECT_TRUE(firstWellFormednessFault(QStringLiteral("<P><%1></%2></P>").arg(x, y)));
        EXPECT_FALSE(firstWellFormednessFault(QStringLiteral("<P><%1></%1></P>").arg(x)));
        EXPECT_FALSE(firstWellFormednessFault(QStringLiteral("<P %1=\"1\" %2=\"2\"/>").arg(x, y)));
        EXPECT_TRUE(firstWellFormednessFault(QStringLiteral("<P %1=\"1\" %1=\"2\"/>").arg(x)));
        EXPECT_FALSE(firstWellFormednessFault(QStringLiteral("<P xmlns:%1=\"u\" xmlns:%2=\"v\"><%1:A/></P>").arg(x, y)));
        EXPECT_TRUE(firstWellFormednessFault(QStringLiteral("<P xmlns:%1=\"u\"><%2:A/></P>").arg(x, y)));
    }
}

// A name character is plain text elsewhere, and what is refused stays refused around it.
TEST(WellFormedness, NameCharactersChangeNothingElse)
{
    const QString c = fromCodePoint(0x10000) + fromCodePoint(0x3001);
    EXPECT_FALSE(firstWellFormednessFault(QStringLiteral("<P a=\"%1\"><!-- %1 --><?x %1?><![CDATA[%1]]>%1</P>").arg(c)));
    for (const QString &refused : {QStringLiteral("<P>&#%1;</P>"), QStringLiteral("<P>&#x%1;</P>"),
                                   QStringLiteral("<P>&%1</P>"), QStringLiteral("<P %1></P>"),
                                   QStringLiteral("<?xml version=\"1.0\" encoding=\"u%1\"?><P/>"),
                                   QStringLiteral("<P></P%1>"), QStringLiteral("<P/>%1")}) {
        const QString document = refused.arg(c);
        EXPECT_TRUE(firstWellFormednessFault(document)) << document.toStdString();
    }
}
