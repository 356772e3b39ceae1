#pragma once

#include "image.h"

#include <QString>
#include <QtGlobal>

#include <optional>

class QIODevice;

// What the PNG decoder made of a file.
struct PngReadResult
{
    enum class Outcome { Decoded, NotTaken, Damaged, TooLarge };

    Outcome outcome = Outcome::NotTaken;
    std::optional<Image> image; // when Decoded
    QString reason;             // when Damaged: what is wrong, in libpng's words where libpng found it
    ImageSize size;             // when TooLarge or Decoded: the size the header gives
};

// Decodes a PNG from the start of `device` straight into the RGBA pixels of an Image, as
// libpng reads it with every sample expanded to 8-bit RGBA (16-bit samples scaled, a tRNS
// colour made transparent); no gamma or colour profile is applied, as in Qt's reader. hasAlpha
// is libpng's: the file has an alpha channel or a tRNS chunk that libpng kept.
// The header is read once, here: one asking for more than `maxBytes` of RGBA is TooLarge, and
// one asking for more rows than the rest of the file could inflate to is Damaged, both before
// anything of their size is allocated; when TooLarge, the device is left where it was.
// Ancillary chunks other than tRNS are skipped unread, so none costs what its length claims.
// What is refused, and why, is libpng's (reading the end with an end info, as Qt does), and an
// end chunk whose checksum the file stops short of is read, as Qt reads it. NotTaken only when
// the device cannot be read from its start.
// Plain 8-bit RGB and RGBA files have their image data inflated and unfiltered without libpng
// (pngplaindata.h), the same pixels libpng gives, as most of the time of a large image goes there.
PngReadResult readPng(QIODevice &device, qint64 maxBytes);

// The size a PNG's header gives, read through the same reader and its limits.
std::optional<ImageSize> readPngSize(QIODevice &device);
