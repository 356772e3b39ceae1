/*
 * Checks fitWindowSize, which turns a saved window size into the size to restore for a given work
 * area and layout minimum.
 */
#include "windowfit.h"

#include <gtest/gtest.h>

TEST(WindowFit, TheRestoredSizeKeepsWithinTheWorkAreaDownToTheLayoutsMinimum)
{
    const QSize minimum(860, 700);
    struct Case
    {
        const char *name;
        QSize saved;
        QSize area;
        QSize expected;
    };
    // Each side is cut to the work area and then raised to the minimum, so the minimum wins where
    // the two clash. For example, a work area of 1067 by 627 gives 1067 by 700. Saved sides of
    // zero or below end at the minimum, and an invalid area leaves the saved size untouched.
    const Case cases[] = {
        {"fits", QSize(1008, 729), QSize(1920, 1160), QSize(1008, 729)},
        {"fills the area exactly", QSize(1600, 1000), QSize(1600, 1000), QSize(1600, 1000)},
        {"saved on a larger screen", QSize(1900, 1150), QSize(1600, 960), QSize(1600, 960)},
        {"too wide only", QSize(1700, 800), QSize(1600, 960), QSize(1600, 800)},
        {"too tall only", QSize(1000, 1100), QSize(1600, 960), QSize(1000, 960)},
        // 1600 x 1000 at a display scale of 150 %, less a task bar.
        {"under a higher scale", QSize(1100, 800), QSize(1067, 627), QSize(1067, 700)},
        {"area smaller than the layout", QSize(1008, 729), QSize(800, 600), QSize(860, 700)},
        {"saved smaller than the layout", QSize(400, 300), QSize(1920, 1160), QSize(860, 700)},
        {"nonsense saved", QSize(0, -5), QSize(1920, 1160), QSize(860, 700)},
        {"no area known", QSize(1008, 729), QSize(), QSize(1008, 729)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fitWindowSize(c.saved, c.area, minimum), c.expected) << c.name;
}
