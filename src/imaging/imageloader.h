#pragma once

#include "image.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// A decoded image, or why there is none.
struct LoadResult
{
    std::optional<Image> image;
    QString reason; // empty on success

    explicit operator bool() const { return image.has_value(); }
};

// Decodes an image file: the format by the file's extension first, then by its content.
// Palette, grey and 16-bit sources come out as 8-bit RGBA; alpha is kept (hasAlpha tells
// whether the file had any); a JPEG's EXIF orientation is applied.
LoadResult loadImage(const QString &path);

// The same from bytes in memory, the format found in the content.
LoadResult decodeImage(const QByteArray &bytes);

// Decodes at a reduced size that fits inside `box`, keeping proportions; cheap for previews
// and thumbnails, as JPEG decodes straight to the smaller size. Never enlarges.
LoadResult loadImageScaled(const QString &path, ImageSize box);

// The pixel size as shown (EXIF orientation applied), read from the header alone.
std::optional<ImageSize> readImageSize(const QString &path);

// The lower-case file extensions the installed image readers decode ("bmp", "gif", "jpg",
// "png", ...), sorted; gathered once, as the installed readers do not change while the
// program runs.
const QStringList &readableImageSuffixes();
