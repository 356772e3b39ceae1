#pragma once

#include "image.h"

#include <QImage>

// A view's image as the imaging core works on it, the inverse of toQImage: 8-bit RGBA with
// straight alpha, marked as having an alpha channel exactly when the QImage format has one
// (RGBX and RGB32 have none). A null QImage gives a null Image.
Image toImage(const QImage &source);
