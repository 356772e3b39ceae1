#include "updatesummary.h"

#include "printers.h"

#include <gtest/gtest.h>

namespace {

TEST(UpdateSummaryText, CountsAndListsTheMissingEntries)
{
    struct Case
    {
        ProjectUpdateResult result;
        const char *expected;
    };
    const Case cases[] = {
        {{0, {}, {}}, "0 Entries updated.\r\nA backup of the project file was made first."},
        {{27, {}, {}}, "27 Entries updated.\r\nA backup of the project file was made first."},
        {{2, {QStringLiteral("UWP_Logo44"), QStringLiteral("iPad_Launch2x")}, {}},
         "2 Entries updated, the following entries were not found and need to be set manually:\r\n"
         "UWP_Logo44\r\niPad_Launch2x\r\n\r\nA backup of the project file was made first."},
        {{0, {QStringLiteral("Icon_MainIcon")}, {}},
         "0 Entries updated, the following entries were not found and need to be set manually:\r\n"
         "Icon_MainIcon\r\n\r\nA backup of the project file was made first."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(updateSummaryText(c.result), QString::fromUtf8(c.expected));
}

} // namespace
