#pragma once

#include "image.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Why a file gave no image.
enum class LoadFailure { None, Missing, Unreadable, NotAnImage, Damaged, TooLarge };

// The most a decoded image may take: 16384 x 16384 pixels of 8-bit RGBA. A header asking for
// more is refused before any pixel is decoded, so a small hostile file cannot make the
// program allocate gigabytes.
constexpr qint64 MaxDecodedBytes = qint64(1) << 30;

// A decoded image, or why there is none.
struct LoadResult
{
    std::optional<Image> image;
    QString reason; // empty on success; a sentence a user can read
    LoadFailure failure = LoadFailure::None;

    explicit operator bool() const { return image.has_value(); }
};

// Decodes an image file: the format by the file's extension first, when the content carries
// that format's signature, then by its content. Images up to MaxDecodedBytes decode; beyond
// it, or when the header asks for far more pixels than the file's bytes can hold, the file is
// refused without decoding.
// Palette, grey and 16-bit sources come out as 8-bit RGBA; alpha is kept (hasAlpha tells
// whether the file had any); a JPEG's EXIF orientation is applied.
LoadResult loadImage(const QString &path);

// The same from bytes in memory, the format found in the content.
LoadResult decodeImage(const QByteArray &bytes);

// Decodes at a reduced size that fits inside `box`, keeping proportions; cheap for previews
// and thumbnails, as JPEG decodes straight to the smaller size. Never enlarges, and whatever
// size the reader comes back with, the result fits the box.
LoadResult loadImageScaled(const QString &path, ImageSize box);

// The pixel size as shown (EXIF orientation applied), read from the header alone.
std::optional<ImageSize> readImageSize(const QString &path);

// The lower-case file extensions the installed image readers decode ("bmp", "gif", "jpg",
// "png", ...), sorted; gathered once, as the installed readers do not change while the
// program runs.
const QStringList &readableImageSuffixes();
