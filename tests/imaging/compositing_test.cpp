/*
 * Tests for the compositing helpers: reading Windows colour values into Rgba, blending pixels over
 * an opaque background into an image without alpha, and centring an image on a larger canvas.
 * Expected images are built with the rowImage and gridImage helpers and compared with sameImage.
 */
#include "compositing.h"

#include "pixelgrid.h"

#include <gtest/gtest.h>

namespace {

TEST(Compositing, ReadsWindowsColourValuesRedInTheLowByte)
{
    // Only the low 24 bits are read, with red in the lowest byte. The value -1 gives white.
    const struct
    {
        int value;
        Rgba colour;
    } cases[] = {
        {0x0000FF, {255, 0, 0, 255}},
        {0xFF0000, {0, 0, 255, 255}},
        {0x123456, {0x56, 0x34, 0x12, 255}},
        {0xFFFFFF, {255, 255, 255, 255}},
        {-1, {255, 255, 255, 255}}, // "no colour" paints white
        {0x7F00FF00, {0, 255, 0, 255}}, // bits above 24 do not count
    };
    for (const auto &c : cases)
        EXPECT_EQ(colourFromWindowsValue(c.value), c.colour) << std::hex << c.value;
}

TEST(Compositing, BlendsOverTheBackgroundAndDropsAlpha)
{
    Image image = rowImage({{200, 100, 0, 255}, {200, 100, 0, 0}, {200, 100, 0, 128}, {0, 0, 0, 51}}, true);
    // For the last pixel, alpha 51 leaves 204 for the background: (50 * 204) / 255 = 40 and (255 *
    // 204) / 255 = 204.
    blendOverBackground(image, {0, 50, 255, 255});
    // 128: (200 * 128 + 0 * 127) / 255 = 100.4; (100 * 128 + 50 * 127) / 255 = 75.1; 127 * 255 / 255.
    EXPECT_TRUE(sameImage(image, rowImage({{200, 100, 0, 255}, {0, 50, 255, 255}, {100, 75, 127, 255}, {0, 40, 204, 255}},
                                          false)));

    // A fully opaque pixel keeps its exact values, whatever the background is.
    Image opaque = rowImage({{1, 2, 3, 255}}, false);
    blendOverBackground(opaque, {9, 9, 9, 255});
    EXPECT_TRUE(sameImage(opaque, rowImage({{1, 2, 3, 255}}, false)));
}

TEST(Compositing, CentresWithTheOddPixelRightAndBelow)
{
    const std::map<char, Rgba> legend{{'.', {0, 0, 255, 255}}, {'x', {255, 0, 0, 255}}, {'y', {0, 255, 0, 255}}};
    // A 3 x 2 image on a 6 x 5 canvas leaves 3 spare columns and 3 spare rows. One goes left and
    // two right, and one goes above and two below.
    const Image image = gridImage({"xyx", "yxy"}, legend, false);
    EXPECT_TRUE(sameImage(centreOnCanvas(image, {6, 5}, legend.at('.')),
                          gridImage({"......", ".xyx..", ".yxy..", "......", "......"}, legend, false)));
}

} // namespace
