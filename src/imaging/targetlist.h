#pragma once

#include <QString>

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

// True for the IDs drawn from the launch image when one is loaded.
bool isLaunchTarget(const QString &id);
// True for the App Store image, which is always opaque.
bool isAppStoreTarget(const QString &id);
