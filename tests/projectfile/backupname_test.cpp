#include "backupname.h"

#include "printers.h"

#include <gtest/gtest.h>

namespace {

TEST(BackupName, PutsTheLocalTimeBeforeTheExtension)
{
    const QDateTime noon(QDate(2026, 12, 16), QTime(12, 0, 0));
    const QDateTime early(QDate(2027, 1, 2), QTime(3, 4, 5));
    struct Case
    {
        const char *name;
        QDateTime time;
        int counter;
        const char *expected;
    };
    const Case cases[] = {
        {"Proj.dproj", noon, 1, "Proj.20261216120000.dproj"},
        {"Proj.dproj", early, 1, "Proj.20270102030405.dproj"},
        {"My.App.DPROJ", noon, 1, "My.App.20261216120000.DPROJ"},
        // Five characters or fewer leave only the timestamp and the extension.
        {"a.dpr", noon, 1, "20261216120000.dpr"},
        {"x.dp", noon, 1, "20261216120000.dp"},
        {"dproj", noon, 1, "20261216120000"},
        {".dproj", noon, 1, ".20261216120000.dproj"},
        // A second backup within the same second.
        {"Proj.dproj", noon, 2, "Proj.20261216120000-2.dproj"},
        {"Proj.dproj", noon, 12, "Proj.20261216120000-12.dproj"},
        {"dproj", noon, 3, "20261216120000-3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(backupName(QString::fromUtf8(c.name), c.time, c.counter), QString::fromUtf8(c.expected));
    }
}

// The pattern finds a project file's backups among the other files of the backup folder.
TEST(BackupName, PatternMatchesExactlyTheNamesItGives)
{
    const QDateTime noon(QDate(2026, 12, 16), QTime(12, 0, 0));
    struct Made
    {
        const char *project;
        int counter;
        const char *timestamp;
        const char *counterText;
    };
    const Made made[] = {
        {"Proj.dproj", 1, "20261216120000", ""},
        {"Proj.dproj", 2, "20261216120000", "2"},
        {"Proj.dproj", 12, "20261216120000", "12"},
        {"My.App.DPROJ", 1, "20261216120000", ""},
        {"a+b(1).dproj", 3, "20261216120000", "3"}, // characters a pattern would read as operators
        {"dproj", 1, "20261216120000", ""},
        {"dproj", 3, "20261216120000", "3"},
    };
    for (const Made &m : made) {
        const QString project = QString::fromUtf8(m.project);
        const QString name = backupName(project, noon, m.counter);
        SCOPED_TRACE(name.toStdString());
        const QRegularExpressionMatch match = backupNamePattern(project).match(name);
        ASSERT_TRUE(match.hasMatch());
        EXPECT_EQ(match.captured(u"timestamp"), QString::fromUtf8(m.timestamp));
        EXPECT_EQ(match.captured(u"counter"), QString::fromUtf8(m.counterText));
    }

    struct Foreign
    {
        const char *project;
        const char *name;
    };
    const Foreign foreign[] = {
        {"Proj.dproj", "Proj.dproj"},                       // the project file itself
        {"Proj.dproj", "Other.20261216120000.dproj"},       // another project's backup
        {"Proj.dproj", "XProj.20261216120000.dproj"},       // a longer name ending the same
        {"Proj.dproj", "Proj.2026121612000.dproj"},         // thirteen digits
        {"Proj.dproj", "Proj.202612161200000.dproj"},       // fifteen digits
        {"Proj.dproj", "Proj.20261216120000-.dproj"},       // a counter without digits
        {"Proj.dproj", "Proj.20261216120000-2.dproj.tmp"},  // a write not finished
        {"Proj.dproj", "Proj.20261216120000.DPROJ"},        // another extension's case
        {"Proj.dproj", "Proj.20261216120000.dproj~"},
        {"a+b(1).dproj", "aab(1).20261216120000.dproj"},    // "+" taken literally
    };
    for (const Foreign &f : foreign) {
        SCOPED_TRACE(f.name);
        EXPECT_FALSE(backupNamePattern(QString::fromUtf8(f.project)).match(QString::fromUtf8(f.name)).hasMatch());
    }
}

} // namespace
