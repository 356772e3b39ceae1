/*
 * Converts Windows colour values into pixels, flattens an image's alpha onto a background colour,
 * and places an image centred on a new canvas of a given size. The functions share no state. Each
 * works on whole rows or pixels of the packed RGBA layout that Image keeps, with 4 bytes per pixel
 * and red first.
 */
#include "compositing.h"

#include <algorithm>
#include <cstring>

Rgba colourFromWindowsValue(int value)
{
    const auto bits = std::uint32_t(value);
    // Red is taken from the low byte: 0x00336699 gives r 0x99, g 0x66, b 0x33.
    return {std::uint8_t(bits & 0xFF), std::uint8_t((bits >> 8) & 0xFF), std::uint8_t((bits >> 16) & 0xFF), 255};
}

void blendOverBackground(Image &image, Rgba background)
{
    if (!image.hasAlpha())
        return;
    std::uint8_t *p = image.bits();
    const std::size_t count = std::size_t(image.width()) * std::size_t(image.height());
    const unsigned bg[3] = {background.r, background.g, background.b};
    for (std::size_t i = 0; i < count; ++i, p += 4) {
        // For example, a = 128, a channel of 200 and a background of 0 give (25600 + 127) / 255 =
        // 100.
        const unsigned a = p[3];
        for (int c = 0; c < 3; ++c) {
            // (x + 127) / 255 rounds to nearest; written so the compiler replaces the
            // division by a multiply.
            p[c] = std::uint8_t((p[c] * a + bg[c] * (255 - a) + 127) / 255);
        }
        p[3] = 255;
    }
    // Every alpha byte is already 255 here; this call only clears the flag.
    image.setHasAlpha(false);
}

Image centreOnCanvas(const Image &image, ImageSize size, Rgba background)
{
    Image canvas(size.width, size.height, image.hasAlpha(), background);
    const int left = (size.width - image.width()) / 2;
    // Integer division truncates toward zero, so for a canvas 4 wide and an image 7 wide, left =
    // -1. That gives x0 = 0 and x1 = 4, so source columns 1 to 4 are copied.
    const int top = (size.height - image.height()) / 2;
    // Clip, in case the image is larger than the canvas on one side.
    const int x0 = std::max(0, left), x1 = std::min(size.width, left + image.width());
    const int y0 = std::max(0, top), y1 = std::min(size.height, top + image.height());
    // No horizontal overlap, as with an image of zero width. An empty vertical range just skips
    // the loop.
    if (x0 >= x1)
        return canvas;
    std::uint8_t *dst = canvas.bits();
    for (int y = y0; y < y1; ++y) {
        std::memcpy(dst + canvas.stride() * std::size_t(y) + std::size_t(x0) * 4,
                    image.row(y - top) + std::size_t(x0 - left) * 4,
                    std::size_t(x1 - x0) * 4);
    }
    return canvas;
}
