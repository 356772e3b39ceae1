#pragma once

#include "image.h"

#include <QString>
#include <QtGlobal>

#include <optional>

class QIODevice;

// What the direct JPEG decoder made of a file.
struct JpegReadResult
{
    enum class Outcome { Decoded, NotTaken, Damaged };

    Outcome outcome = Outcome::NotTaken;
    std::optional<Image> image; // when Decoded
    QString reason;             // when Damaged: what is wrong, in words a user can read
};

// Decodes a JPEG from the start of `device` with libjpeg straight into the RGBA pixels of an
// Image: the pixels Qt's JPEG reader gives (grey, YCbCr and RGB files converted by libjpeg,
// CMYK and YCCK ones as Qt converts them), without the EXIF orientation, which the caller
// applies. Unlike Qt's reader, which paints missing image data grey and only logs a warning,
// it refuses a file that lacks pixels: image data that ends inside a scan, or, in a file cut
// off before its end marker, a component or a progressive refinement that never came. A file
// that holds every pixel decodes, also without its end marker or with bytes after it.
// A header asking for more than `maxBytes` of RGBA is NotTaken, with nothing allocated, so the
// caller's own weighing decides. A `reduction` of 2, 4 or 8 decodes at that fraction of the
// size (rounded up), which costs a fraction of the time; every pixel is still checked.
JpegReadResult readJpeg(QIODevice &device, qint64 maxBytes, int reduction = 1);
