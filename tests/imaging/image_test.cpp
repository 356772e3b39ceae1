/*
 * Tests for Image: a clone shares its content id until it is written to, any write access renews
 * the id, and an image without alpha reports every pixel as opaque.
 */
#include "image.h"

#include "pixelgrid.h"

#include <gtest/gtest.h>

namespace {

TEST(Image, CloneIsIndependentAndWritesRenewTheContentId)
{
    Image original(3, 2, true, Rgba{1, 2, 3, 4});
    const std::uint64_t id = original.contentId();
    Image copy = original.clone();
    EXPECT_EQ(copy.contentId(), id); // same pixels, same identity

    copy.setPixel(0, 0, {9, 9, 9, 9});
    EXPECT_NE(copy.contentId(), id);
    EXPECT_EQ(original.pixel(0, 0), (Rgba{1, 2, 3, 4}));
    EXPECT_EQ(original.contentId(), id);

    // Calling bits() renews the id even though nothing is written, since the caller could write
    // through the returned pointer.
    original.bits();
    EXPECT_NE(original.contentId(), id);
    // Two images with equal pixels, made separately, still get different ids.
    EXPECT_NE(Image(3, 2, true).contentId(), Image(3, 2, true).contentId());
}

TEST(Image, WithoutAlphaEveryPixelIsOpaque)
{
    // Setting hasAlpha to false leaves the stored alpha of 0 in place, but every read reports 255,
    // and writes cannot lower it.
    Image image(2, 1, true, Rgba{5, 6, 7, 0});
    image.setHasAlpha(false);
    EXPECT_EQ(image.pixel(1, 0), (Rgba{5, 6, 7, 255}));
    image.setPixel(0, 0, {1, 1, 1, 10});
    EXPECT_EQ(image.pixel(0, 0).a, 255);
    EXPECT_EQ(Image(1, 1, false, Rgba{0, 0, 0, 3}).pixel(0, 0).a, 255);
}

} // namespace
