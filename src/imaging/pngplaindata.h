#pragma once

#include "image.h"

#include <cstddef>
#include <cstdint>

class QIODevice;

// The layout of a PNG whose image data can be read without libpng: 8-bit RGB or RGBA, not
// interlaced, without a tRNS chunk, as libpng's png_read_info has read and accepted its header.
struct PlainPngLayout
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int channels = 0; // 3 or 4
};

// Reads the image data of such a PNG and the chunks after it up to IEND, into `image` (of the
// layout's size). The device stands right after the first IDAT chunk's length and type, where
// png_read_info leaves it. The data is streamed through zlib, as libpng feeds it, and unfiltered
// row by row into the image, so nothing of the file's or the image's size is held beside it.
// Returns false, and decides nothing, for whatever is not plainly sound (a CRC or deflate error,
// data of the wrong size, a critical chunk after the image data): libpng then reads the file
// again from its start and gives its own verdict, so what is refused, and why, stays libpng's.
// Ancillary chunks after the image data are skipped, as the reader skips them.
bool readPlainPngData(QIODevice &device, const PlainPngLayout &layout, Image &image);

// An 8-bit RGB row spread into an opaque RGBA row. `rgb` may be the back three quarters of `rgba`
// itself: front to back, pixel x is written below 4x + 4 and pixel x + 1 read from width + 3x + 3 on.
inline void spreadRgbRow(const std::uint8_t *rgb, std::uint8_t *rgba, std::size_t width)
{
    for (std::size_t x = 0; x < width; ++x) {
        const std::uint8_t r = rgb[3 * x], g = rgb[3 * x + 1], b = rgb[3 * x + 2];
        rgba[4 * x] = r;
        rgba[4 * x + 1] = g;
        rgba[4 * x + 2] = b;
        rgba[4 * x + 3] = 0xFF;
    }
}

// The checksum that ends IEND, whatever the file holds there.
inline constexpr std::uint8_t EndChunkCrc[4] = {0xAE, 0x42, 0x60, 0x82};

// Qt's reader supplies the checksum of the end chunk when the file stops short of it, for files
// found in the wild that lack it; reading them the same way keeps the verdicts alike.
bool stopsShortOfTheEndCrc(const QIODevice &device, std::size_t length);
