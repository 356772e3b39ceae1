#pragma once

#include "image.h"

#include <cstdint>
#include <optional>

class QIODevice;

// The layout of a PNG whose image data can be read without libpng: 8-bit RGB or RGBA, not
// interlaced, without a tRNS chunk, as libpng's png_read_info has read and accepted its header.
struct PlainPngLayout
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int channels = 0; // 3 or 4
};

// Reads the image data of such a PNG in one piece: the IDAT chunks up to IEND, inflated at once
// and unfiltered straight into an Image, RGB made opaque RGBA. The device stands right after the
// first IDAT chunk's length and type, where png_read_info leaves it. Returns nothing, and decides
// nothing, for whatever is not plainly sound (a CRC or deflate error, data of the wrong size, any
// chunk but IEND after the image data): libpng then reads the file again from its start and gives
// its own verdict, so what is refused, and why, stays libpng's.
std::optional<Image> readPlainPngData(QIODevice &device, const PlainPngLayout &layout);
