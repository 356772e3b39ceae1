#pragma once

#include "image.h"

#include <cstdint>
#include <vector>

// libimagequant's speed setting, 1 (slowest, best) to 10 (fastest). 6 is the fastest that
// still refines the palette; 7 and above lose visibly more colour accuracy for little time.
inline constexpr int DefaultQuantiserSpeed = 6;

// The image with its colours reduced to at most 256 by nearest palette colour, without
// dithering; the palette is chosen from the colours alone and the alpha channel passes
// unchanged. An image of at most 256 colours comes back unchanged.
Image reduceTo256Colours(const Image &image, int speed = DefaultQuantiserSpeed);

// An image as palette and indices, ready for an indexed PNG.
struct IndexedImage
{
    int width = 0;
    int height = 0;
    // At most 256 entries, those with alpha below 255 first, so the PNG's transparency
    // table ends at the last translucent entry.
    std::vector<Rgba> palette;
    std::vector<std::uint8_t> indices; // width * height, rows packed
    int translucentCount = 0; // palette entries with alpha below 255
};

// The image's own colours when it has at most 256 distinct ones (RGBA), else a palette of
// 256 chosen by the quantiser with every pixel mapped to its nearest entry, without dithering.
IndexedImage toIndexedImage(const Image &image, int speed = DefaultQuantiserSpeed);
