#pragma once

#include <QImage>

class Image;

// The decoded image as Qt draws it: straight RGBA, or RGBX when the alpha channel means
// nothing, so every pixel keeps the colour channels exactly as stored.
QImage toQImage(const Image &image);
