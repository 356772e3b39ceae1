#pragma once

#include "image.h"

#include <QString>
#include <QtGlobal>

#include <optional>

class QIODevice;

// What the direct PNG decoder made of a file.
struct PngReadResult
{
    enum class Outcome { Decoded, NotTaken, Damaged };

    Outcome outcome = Outcome::NotTaken;
    std::optional<Image> image; // when Decoded
    QString reason;             // when Damaged: libpng's words for what is wrong
};

// Decodes a PNG from the start of `device` straight into the RGBA pixels of an Image, with
// the pixels and the hasAlpha Qt's PNG reader gives once made RGBA: no gamma or colour
// profile applied, a palette index past the palette shown as the first entry, a grey tRNS
// colour made transparent black. 1, 2, 4 and 8-bit samples of every colour type, interlaced
// or not, are taken; 16-bit samples and a 1-bit palette of other than two colours (which Qt
// rounds and pads its own way) are NotTaken, and then the device is left where it was.
// A header asking for more than `maxBytes` of RGBA is NotTaken, so a reader that weighs the
// header its own way decides; nothing is allocated for it here. Plain 8-bit RGB and RGBA files
// have their image data inflated and unfiltered in one piece (pngplaindata.h), the same pixels
// libpng gives, as most of the time of a large image goes there.
PngReadResult readPng(QIODevice &device, qint64 maxBytes);
