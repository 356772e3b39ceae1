#include "targetlist.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Launcher icons, splash images (wider than high) and notification icons.
const GenRec AndroidTargets[] = {
    {36, 36, QStringLiteral("Android_LauncherIcon36")},
    {48, 48, QStringLiteral("Android_LauncherIcon48")},
    {72, 72, QStringLiteral("Android_LauncherIcon72")},
    {96, 96, QStringLiteral("Android_LauncherIcon96")},
    {144, 144, QStringLiteral("Android_LauncherIcon144")},
    {192, 192, QStringLiteral("Android_LauncherIcon192")},
    {426, 320, QStringLiteral("Android_SplashImage426")},
    {470, 320, QStringLiteral("Android_SplashImage470")},
    {640, 480, QStringLiteral("Android_SplashImage640")},
    {960, 720, QStringLiteral("Android_SplashImage960")},
    {24, 24, QStringLiteral("Android_NotificationIcon24")},
    {36, 36, QStringLiteral("Android_NotificationIcon36")},
    {48, 48, QStringLiteral("Android_NotificationIcon48")},
    {72, 72, QStringLiteral("Android_NotificationIcon72")},
    {96, 96, QStringLiteral("Android_NotificationIcon96")},
};

const GenRec IPhoneTargets[] = {
    {120, 120, QStringLiteral("iPhone_AppIcon120")},
    {180, 180, QStringLiteral("iPhone_AppIcon180")},
    {80, 80, QStringLiteral("iPhone_Spotlight80")},
    {120, 120, QStringLiteral("iPhone_Spotlight120")},
    {58, 58, QStringLiteral("iPhone_Setting58")},
    {87, 87, QStringLiteral("iPhone_Setting87")},
    {40, 40, QStringLiteral("iPhone_Notification40")},
    {60, 60, QStringLiteral("iPhone_Notification60")},
};

// The project file spells this one "SpotLight", unlike the iPhone's "Spotlight".
const GenRec IPadTargets[] = {
    {152, 152, QStringLiteral("iPad_AppIcon152")},
    {167, 167, QStringLiteral("iPad_AppIcon167")},
    {80, 80, QStringLiteral("iPad_SpotLight80")},
    {58, 58, QStringLiteral("iPad_Setting58")},
    {40, 40, QStringLiteral("iPad_Notification40")},
};

const GenRec WindowsTargets[] = {
    {44, 44, QStringLiteral("UWP_DelphiLogo44")},
    {150, 150, QStringLiteral("UWP_DelphiLogo150")},
};

template <std::size_t N>
void appendAll(GenRecList &list, const GenRec (&table)[N])
{
    list.insert(list.end(), std::begin(table), std::end(table));
}

// The 2x width is bounded by its editor; should a caller pass more, sizes saturate at the
// 32-bit range instead of wrapping.
int saturate(double value)
{
    return static_cast<int>(std::clamp(value, double(std::numeric_limits<int>::min()),
                                       double(std::numeric_limits<int>::max())));
}

int twice(int value)
{
    return saturate(2.0 * value);
}

} // namespace

GenRecList buildTargets(const Platforms &platforms, int twoxWidth, int sourceWidth, int sourceHeight)
{
    GenRecList list;
    if (platforms.android)
        appendAll(list, AndroidTargets);
    if (platforms.iPhone)
        appendAll(list, IPhoneTargets);
    if (platforms.iPad)
        appendAll(list, IPadTargets);
    if (platforms.windows)
        appendAll(list, WindowsTargets);

    // The quotient is formed first, in double precision, and the product truncated toward
    // zero: T = 22 with a 15 x 22 source gives 14, where integer T * w / h would give 15.
    const double q = sourceHeight > 0 ? double(sourceWidth) / double(sourceHeight) : 1.0;
    const int T = twoxWidth;
    const int H2 = saturate(std::trunc(double(T) * q));
    const int W3 = twice(T);
    const int H3 = twice(H2);

    if (platforms.iPhone) {
        list.push_back({1024, 1024, QStringLiteral("iOS_AppStore1024")});
        list.push_back({T, H2, QStringLiteral("iPhone_Launch2x")});
        list.push_back({T, H2, QStringLiteral("iPhone_LaunchDark2x")});
        list.push_back({W3, H3, QStringLiteral("iPhone_Launch3x")});
        list.push_back({W3, H3, QStringLiteral("iPhone_LaunchDark3x")});
    }
    if (platforms.iPad) {
        // Named 2x, sized as the iPhone 3x images.
        list.push_back({W3, H3, QStringLiteral("iPad_Launch2x")});
        list.push_back({W3, H3, QStringLiteral("iPad_LaunchDark2x")});
    }
    return list;
}

bool isLaunchTarget(const QString &id)
{
    return id.contains(QStringLiteral("Android_Splash")) || id.contains(QStringLiteral("iPhone_Launch"))
        || id.contains(QStringLiteral("iPad_Launch"));
}

bool isAppStoreTarget(const QString &id)
{
    return id.contains(QStringLiteral("iOS_AppStore"));
}
