#pragma once

#include "image.h"

#include <QString>

#include <optional>

// One thumbnail of the strip: the image reduced to fit the box (never enlarged), and the
// size of the whole image, which its caption shows.
struct Thumbnail
{
    Image image;
    ImageSize fullSize;
};

// Decodes a file for the thumbnail strip, at the reduced size where the decoder can (a JPEG
// decodes straight to it). Safe to call from a worker thread. Nothing when the file does not
// decode.
std::optional<Thumbnail> decodeThumbnail(const QString &path, ImageSize box);
