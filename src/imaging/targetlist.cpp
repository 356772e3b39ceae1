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

// H2 exactly as the list computes it.
int launchHeight(int twoxWidth, double q)
{
    return saturate(std::trunc(double(twoxWidth) * q));
}

bool fits(int side)
{
    return side >= 1 && side <= MaxTargetSide;
}

// Whether every launch size made from this 2x width fits: T and H2, and their doubles.
bool widthFits(int twoxWidth, double q)
{
    const int H2 = launchHeight(twoxWidth, q);
    return fits(twoxWidth) && fits(H2) && fits(twice(twoxWidth)) && fits(twice(H2));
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
    const int H2 = launchHeight(T, q);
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

std::optional<QString> targetSizeProblem(const GenRecList &targets, int twoxWidth, int sourceWidth,
                                         int sourceHeight, bool fromLaunchImage)
{
    const auto bad = std::find_if(targets.begin(), targets.end(),
                                  [](const GenRec &t) { return !fits(t.Width) || !fits(t.Height); });
    if (bad == targets.end())
        return std::nullopt;

    const QString source = fromLaunchImage ? QStringLiteral("a launch image of %1 x %2")
                                           : QStringLiteral("an icon image of %1 x %2 (no launch image)");
    QString text = QStringLiteral("The 2x Width of %1 with %2 gives the launch images a size of %3 x %4")
                       .arg(twoxWidth)
                       .arg(source.arg(sourceWidth).arg(sourceHeight))
                       .arg(bad->Width)
                       .arg(bad->Height);
    const bool tooSmall = bad->Width < 1 || bad->Height < 1;
    text += tooSmall ? QStringLiteral(".") : QStringLiteral(", more than %1 pixels a side.").arg(MaxTargetSide);

    // The widths that fit form one run: H2 grows with T. Searched from the side that failed;
    // MaxTargetSide / 2 is the largest T whose double still fits.
    const double q = sourceHeight > 0 ? double(sourceWidth) / double(sourceHeight) : 1.0;
    std::optional<int> suggestion;
    if (tooSmall) {
        for (int T = std::max(1, twoxWidth); T <= MaxTargetSide / 2 && !suggestion; ++T) {
            if (widthFits(T, q))
                suggestion = T;
        }
    } else {
        for (int T = std::min(twoxWidth, MaxTargetSide / 2); T >= 1 && !suggestion; --T) {
            if (widthFits(T, q))
                suggestion = T;
        }
    }
    if (!suggestion)
        text += QStringLiteral(" No 2x Width fits these proportions; choose another launch image.");
    else
        text += QStringLiteral(" Choose a 2x Width of at %1 %2.")
                    .arg(tooSmall ? QStringLiteral("least") : QStringLiteral("most"))
                    .arg(*suggestion);
    return text;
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
