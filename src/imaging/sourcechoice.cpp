/*
 * Picks each target's source image, launch or icon, by whether the launch image holds more than a
 * placeholder.
 */
#include "sourcechoice.h"

#include "targetlist.h"

bool hasImage(const Image &image)
{
    return image.width() > 1;
}

bool drawsFromLaunchImage(const QString &id, bool launchImageLoaded)
{
    return launchImageLoaded && isLaunchTarget(id);
}

const Image &sourceFor(const QString &id, const Image &icon, const Image &launch)
{
    return drawsFromLaunchImage(id, hasImage(launch)) ? launch : icon;
}
