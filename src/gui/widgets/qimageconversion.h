#pragma once

#include "image.h"

#include <QImage>

// The views hold QImage, the imaging core works on Image; these two cross between them.

// The image as the imaging core works on it: 8-bit RGBA with straight alpha, marked as having
// an alpha channel exactly when the QImage format has one (RGBX and RGB32 have none). A null
// QImage gives a null Image.
Image toImage(const QImage &source);

// The image as Qt draws it: straight RGBA, or RGBX when the alpha channel means nothing, so
// every pixel keeps the colour channels exactly as stored. A null Image gives a null QImage.
QImage toQImage(const Image &image);
