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

} // namespace
