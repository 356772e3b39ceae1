#pragma once

#include "image.h"

#include <QByteArray>
#include <QString>

// Output format values as a project row stores them; any other value writes true colour.
inline constexpr int Format256Colors = 1;
inline constexpr int FormatTrueColor = 2;

// The image as a PNG file: indexed colour (type 3, 8-bit indices, transparency in tRNS when
// the image has alpha) for format 1, true colour (type 2, or 6 with alpha) for any other
// value. 8 bits per sample, filter None on every row, not interlaced, no ancillary chunks.
// Compression 1 to 9 is the deflate level; 10 (or more) is the strongest setting zlib has.
QByteArray encodePng(const Image &image, int format, int compression);

// Encodes the PNG and writes it whole: a temporary file in the target's folder renamed over
// the target, so a failure never leaves a truncated image. Throws Error beginning
// "Cannot create file" with the path and the system's reason.
void writePng(const QString &path, const Image &image, int format, int compression);
