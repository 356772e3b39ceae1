#pragma once

#include <QString>

#include <optional>
#include <vector>

// One target image: its pixel size and its ID, which names both the project-file entry and
// the output file.
struct GenRec
{
    int Width = 0;
    int Height = 0;
    QString ID;

    bool operator==(const GenRec &) const = default;
};

using GenRecList = std::vector<GenRec>;

struct Platforms
{
    bool android = false;
    bool iPhone = false;
    bool iPad = false;
    bool windows = false;
};

// The targets of the ticked platforms in their fixed order, then the App Store and launch
// rows. twoxWidth is the 2x launch width T; sourceWidth and sourceHeight are the pixel size
// of the image the launch proportions come from.
GenRecList buildTargets(const Platforms &platforms, int twoxWidth, int sourceWidth, int sourceHeight);

// The largest side a target may have: the bound up to which source images are decoded, and far
// beyond what any platform asks for.
constexpr int MaxTargetSide = 16384;

// Why the targets cannot all be rendered, or nothing when they can. Every side must lie between
// 1 and MaxTargetSide; only the launch rows, sized from the 2x width and the proportions of the
// source (the launch image, or the icon image when fromLaunchImage is false), can break that.
// The message names the 2x width, the source's size and the first bad size, and says which 2x
// widths would do. Checked before a run writes anything, so a run never stops half-way.
std::optional<QString> targetSizeProblem(const GenRecList &targets, int twoxWidth, int sourceWidth,
                                         int sourceHeight, bool fromLaunchImage);

// True for the IDs drawn from the launch image when one is loaded.
bool isLaunchTarget(const QString &id);
// True for the App Store image, which is always opaque.
bool isAppStoreTarget(const QString &id);
