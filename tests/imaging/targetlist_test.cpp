/*
 * Checks buildTargets, which turns the chosen platforms, the 2x Width and the launch image's size
 * into the list of target IDs and sizes. Also checked are the ID tests that choose a source, and
 * targetSizeProblem, which refuses sizes that cannot be rendered. The Platforms fields run
 * Android, iPhone, iPad, UWP, as the single-platform cases show. Each platform's rows come in a
 * fixed order, and with all four the App Store and launch rows follow the UWP table. Launch
 * heights follow the launch image's width over height, and the 3x rows double the 2x size.
 */
#include "targetlist.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

QStringList ids(const GenRecList &list)
{
    QStringList result;
    for (const GenRec &r : list)
        result << r.ID;
    return result;
}

// Returns the first row with the ID, or nullptr when none matches.
const GenRec *find(const GenRecList &list, const QString &id)
{
    for (const GenRec &r : list) {
        if (r.ID == id)
            return &r;
    }
    return nullptr;
}

} // namespace

TEST(TargetList, PlatformsAppendTheirTablesInFixedOrder)
{
    const Platforms all{true, true, true, true};
    const GenRecList list = buildTargets(all, 400, 1024, 1024);
    // With all four platforms: 6 launcher, 4 splash and 5 notification rows for Android, 8 for
    // iPhone, 5 for iPad, 2 for UWP, then the App Store row and 6 launch rows, 37 in all.
    ASSERT_EQ(list.size(), 37u);
    const QStringList expected = {
        "Android_LauncherIcon36", "Android_LauncherIcon48", "Android_LauncherIcon72", "Android_LauncherIcon96",
        "Android_LauncherIcon144", "Android_LauncherIcon192", "Android_SplashImage426", "Android_SplashImage470",
        "Android_SplashImage640", "Android_SplashImage960", "Android_NotificationIcon24",
        "Android_NotificationIcon36", "Android_NotificationIcon48", "Android_NotificationIcon72",
        "Android_NotificationIcon96", "iPhone_AppIcon120", "iPhone_AppIcon180", "iPhone_Spotlight80",
        "iPhone_Spotlight120", "iPhone_Setting58", "iPhone_Setting87", "iPhone_Notification40",
        "iPhone_Notification60", "iPad_AppIcon152", "iPad_AppIcon167", "iPad_SpotLight80", "iPad_Setting58",
        "iPad_Notification40", "UWP_DelphiLogo44", "UWP_DelphiLogo150", "iOS_AppStore1024", "iPhone_Launch2x",
        "iPhone_LaunchDark2x", "iPhone_Launch3x", "iPhone_LaunchDark3x", "iPad_Launch2x", "iPad_LaunchDark2x",
    };
    EXPECT_EQ(ids(list), expected);
    // Splash sizes are fixed and do not follow the 2x Width or the launch image.
    EXPECT_EQ(*find(list, "Android_SplashImage426"), (GenRec{426, 320, "Android_SplashImage426"}));
    EXPECT_EQ(*find(list, "Android_SplashImage960"), (GenRec{960, 720, "Android_SplashImage960"}));
    EXPECT_EQ(*find(list, "iPhone_Setting87"), (GenRec{87, 87, "iPhone_Setting87"}));
    EXPECT_EQ(*find(list, "iPad_AppIcon167"), (GenRec{167, 167, "iPad_AppIcon167"}));
    EXPECT_EQ(buildTargets(all, 400, 1024, 1024), list) << "a rebuild never accumulates";
}

TEST(TargetList, EachPlatformAlone)
{
    struct Case
    {
        Platforms platforms;
        QStringList expected;
    };
    // No platform gives an empty list; iPhone alone brings the App Store row and four launch rows,
    // iPad alone its two launch rows.
    const Case cases[] = {
        {{false, false, false, false}, {}},
        {{false, false, false, true}, {"UWP_DelphiLogo44", "UWP_DelphiLogo150"}},
        {{false, true, false, false},
         {"iPhone_AppIcon120", "iPhone_AppIcon180", "iPhone_Spotlight80", "iPhone_Spotlight120", "iPhone_Setting58",
          "iPhone_Setting87", "iPhone_Notification40", "iPhone_Notification60", "iOS_AppStore1024", "iPhone_Launch2x",
          "iPhone_LaunchDark2x", "iPhone_Launch3x", "iPhone_LaunchDark3x"}},
        {{false, false, true, false},
         {"iPad_AppIcon152", "iPad_AppIcon167", "iPad_SpotLight80", "iPad_Setting58", "iPad_Notification40",
          "iPad_Launch2x", "iPad_LaunchDark2x"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ids(buildTargets(c.platforms, 400, 1, 1)), c.expected) << c.expected.join(',').toStdString();
}

TEST(TargetList, LaunchSizesFollowTheSourceProportions)
{
    struct Case
    {
        int T;
        int w;
        int h;
        int width2x, height2x, width3x, height3x;
    };
    // The 2x height is T times the image's width over height, truncated, and the 3x row doubles
    // both: 1080 x 1920 gives 400 * 0.5625 = 225, so 400 x 225 and 800 x 450, and 640 x 960 gives
    // 266, doubled to 532.
    const Case cases[] = {
        {400, 1, 1, 400, 400, 800, 800},         // no image: the cleared 1 x 1 bitmap
        {400, 1024, 1024, 400, 400, 800, 800},
        {400, 1200, 800, 400, 600, 800, 1200},   // width over height, not height over width
        {400, 1080, 1920, 400, 225, 800, 450},
        {400, 640, 960, 400, 266, 800, 532},     // 2 x H2 in integers, not 533
        {22, 15, 22, 22, 14, 44, 28},            // quotient first: 22 * (15/22) is just below 15
        {0, 1024, 1024, 0, 0, 0, 0},
        {-400, 10, 10, -400, -400, -800, -800},
        {-401, 1, 2, -401, -200, -802, -400},    // truncated toward zero
    };
    for (const Case &c : cases) {
        // iPhone and iPad only, so the App Store row and all six launch rows are present; the iPad
        // launch rows take the 3x size.
        const GenRecList list = buildTargets({false, true, true, false}, c.T, c.w, c.h);
        const std::string label = std::to_string(c.T) + " with " + std::to_string(c.w) + "x" + std::to_string(c.h);
        // The App Store row stays 1024 x 1024 whatever T and the image size are.
        EXPECT_EQ(*find(list, "iOS_AppStore1024"), (GenRec{1024, 1024, "iOS_AppStore1024"})) << label;
        for (const char *id : {"iPhone_Launch2x", "iPhone_LaunchDark2x"})
            EXPECT_EQ(*find(list, id), (GenRec{c.width2x, c.height2x, id})) << label;
        for (const char *id : {"iPhone_Launch3x", "iPhone_LaunchDark3x", "iPad_Launch2x", "iPad_LaunchDark2x"})
            EXPECT_EQ(*find(list, id), (GenRec{c.width3x, c.height3x, id})) << label;
    }
}

TEST(TargetList, SourceChoiceByIdSubstring)
{
    struct Case
    {
        QString id;
        bool launch;
        bool appStore;
    };
    // Launch IDs contain Launch or SplashImage and the match is case-sensitive, so the lower-case
    // splash ID is neither kind.
    const Case cases[] = {
        {"Android_SplashImage426", true, false}, {"iPhone_LaunchDark3x", true, false},
        {"iPad_Launch2x", true, false},          {"iPad_SpotLight80", false, false},
        {"iOS_AppStore1024", false, true},       {"android_splashimage426", false, false},
        {"Icon_MainIcon", false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(isLaunchTarget(c.id), c.launch) << c.id.toStdString();
        EXPECT_EQ(isAppStoreTarget(c.id), c.appStore) << c.id.toStdString();
    }
}

TEST(TargetList, SizesThatCannotBeRenderedRefuseTheRunWithOneMessage)
{
    struct Case
    {
        Platforms platforms;
        int T;
        int w;
        int h;
        bool launchImage;
        const char *problem; // nullptr: every target can be rendered
    };
    const Platforms all{true, true, true, true};
    // Lower bounds come from the height: with 1080 x 1920 a 2x Width of 1 gives 1 * 0.5625 = 0,
    // and 2 is the least giving 1. Upper bounds come from the doubled 3x rows: with 7360 x 1000,
    // 1113 gives 8191, doubled 16382, while 1114 gives 8199, doubled 16398, past 16384.
    const Case cases[] = {
        {all, 400, 1080, 1920, true, nullptr},
        {all, 1, 1, 1, false, nullptr},
        {all, 4096, 1920, 1080, true, nullptr}, // 8192 x 14562 at 3x, still within bounds
        {{true, false, false, true}, 0, 1080, 1920, true, nullptr}, // no launch rows at all
        {all, 1, 1080, 1920, true,
         "The 2x Width of 1 with a launch image of 1080 x 1920 gives the launch images a size of 1 x 0."
         " Choose a 2x Width of at least 2."},
        {{false, false, true, false}, 1, 1080, 1920, true,
         "The 2x Width of 1 with a launch image of 1080 x 1920 gives the launch images a size of 2 x 0."
         " Choose a 2x Width of at least 2."},
        {all, 3, 100, 400, false,
         "The 2x Width of 3 with an icon image of 100 x 400 (no launch image) gives the launch images a size of"
         " 3 x 0. Choose a 2x Width of at least 4."},
        {all, 0, 1024, 1024, true,
         "The 2x Width of 0 with a launch image of 1024 x 1024 gives the launch images a size of 0 x 0."
         " Choose a 2x Width of at least 1."},
        {all, 4096, 7360, 1000, true,
         "The 2x Width of 4096 with a launch image of 7360 x 1000 gives the launch images a size of 4096 x 30146,"
         " more than 16384 pixels a side. Choose a 2x Width of at most 1113."},
        {all, 100, 1, 20000, true,
         "The 2x Width of 100 with a launch image of 1 x 20000 gives the launch images a size of 100 x 0."
         " No 2x Width fits these proportions; choose another launch image."},
        {all, 1, 20000, 1, true,
         "The 2x Width of 1 with a launch image of 20000 x 1 gives the launch images a size of 1 x 20000,"
         " more than 16384 pixels a side. No 2x Width fits these proportions; choose another launch image."},
    };
    for (const Case &c : cases) {
        // The list comes from the same inputs, so only rows present are judged: without launch
        // rows even T = 0 passes. The launchImage flag changes only how the message names the
        // image.
        const GenRecList list = buildTargets(c.platforms, c.T, c.w, c.h);
        const std::optional<QString> problem = targetSizeProblem(list, c.T, c.w, c.h, c.launchImage);
        const std::string label = std::to_string(c.T) + " with " + std::to_string(c.w) + "x" + std::to_string(c.h);
        // An empty expected text stands for no problem, matched against value_or of an empty
        // QString.
        EXPECT_EQ(problem.value_or(QString()).toStdString(), c.problem ? c.problem : "") << label;
    }
}
