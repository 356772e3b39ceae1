#pragma once

#include "image.h"

#include <QString>

// A source view holds a loaded image exactly when its bitmap is wider than 1 pixel; a
// cleared view holds a 1 x 1 placeholder.
bool hasImage(const Image &image);

// A target is drawn from the launch image when one is loaded and its ID names a launch
// target ("Android_Splash", "iPhone_Launch" or "iPad_Launch", case-sensitive); every other
// target, and every target while no launch image is loaded, from the icon image.
bool drawsFromLaunchImage(const QString &id, bool launchImageLoaded);

// The source of the target `id`: the launch image or the icon image by the rule above.
const Image &sourceFor(const QString &id, const Image &icon, const Image &launch);
