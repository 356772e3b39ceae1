/*
 * Checks fittedSize, which scales a source to fit a box while keeping its proportions, and
 * resample for each filter index from 0 to ResampleFilterCount - 1. Parameterised suites run the
 * general properties for each filter: a constant image stays constant, transparent pixels lend no
 * colour, and an unchanged size returns the source as it was. Single tests pin down the exact
 * values of particular filters and the errors for an unknown filter or an empty size.
 */
#include "resampler.h"

#include "error.h"
#include "pixelgrid.h"
#include "resamplefilter.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct FitCase
{
    ImageSize source;
    ImageSize box;
    ImageSize expected;
};

class FittedSizeTest : public testing::TestWithParam<FitCase>
{
};

TEST_P(FittedSizeTest, KeepsTheAspectRatio)
{
    const FitCase &c = GetParam();
    const ImageSize fitted = fittedSize(c.source, c.box);
    EXPECT_EQ(fitted.width, c.expected.width);
    EXPECT_EQ(fitted.height, c.expected.height);
}

// The smaller ratio of box to source sets the scale: 640 x 960 into 400 x 266 takes 266 / 960, so
// the width is 640 * 266 / 960 = 177.3, giving 177 x 266.
INSTANTIATE_TEST_SUITE_P(Cases, FittedSizeTest,
                         testing::Values(FitCase{{1024, 768}, {48, 48}, {48, 36}},
                                         FitCase{{642, 640}, {426, 320}, {321, 320}},
                                         FitCase{{640, 960}, {400, 266}, {177, 266}},
                                         FitCase{{1080, 1920}, {426, 320}, {180, 320}},
                                         FitCase{{256, 256}, {512, 512}, {512, 512}}, // enlarged
                                         FitCase{{8, 2}, {10, 10}, {10, 2}}, // 2.5 to the even 2
                                         FitCase{{8, 6}, {10, 10}, {10, 8}}, // 7.5 to the even 8
                                         FitCase{{1000, 1}, {10, 10}, {10, 1}}, // never below 1
                                         FitCase{{48, 48}, {48, 48}, {48, 48}}));

std::vector<int> allFilters()
{
    // Filter indices 0 to ResampleFilterCount - 1 in order, used by the parameterised suite and
    // the checkerboard loop.
    std::vector<int> v(ResampleFilterCount);
    for (int i = 0; i < ResampleFilterCount; ++i)
        v[std::size_t(i)] = i;
    return v;
}

class EveryFilter : public testing::TestWithParam<int>
{
};

TEST_P(EveryFilter, KeepsAConstantImageConstant)
{
    const int filter = GetParam();
    for (const bool alpha : {false, true}) {
        // With alpha the colour is only partly opaque, so any rounding in how alpha is handled
        // would fail the exact comparison.
        const Rgba colour{200, 100, 7, std::uint8_t(alpha ? 90 : 255)};
        const Image source(37, 23, alpha, colour);
        // The sizes reduce, enlarge or keep each axis independently, down to a single pixel.
        for (const ImageSize size : {ImageSize{5, 3}, ImageSize{90, 61}, ImageSize{12, 50}, ImageSize{37, 11},
                                      ImageSize{80, 23}, ImageSize{1, 1}}) {
            const Image out = resample(source, size, filter);
            EXPECT_TRUE(sameImage(out, Image(size.width, size.height, alpha, colour)))
                << "filter " << filter << " to " << size.width << " x " << size.height;
        }
    }
}

TEST_P(EveryFilter, KeepsTransparentNeighboursOutOfTheColour)
{
    // An opaque red square on a transparent black field: a filter working on straight
    // colour would pull black into the square's edge pixels.
    const int filter = GetParam();
    Image source(64, 64, true, Rgba{0, 0, 0, 0});
    for (int y = 16; y < 48; ++y)
        for (int x = 16; x < 48; ++x)
            source.setPixel(x, y, {255, 0, 0, 255});
    int edgePixels = 0;
    for (const ImageSize size : {ImageSize{16, 16}, ImageSize{21, 21}, ImageSize{150, 150}}) {
        const Image out = resample(source, size, filter);
        for (int y = 0; y < out.height(); ++y) {
            for (int x = 0; x < out.width(); ++x) {
                const Rgba p = out.pixel(x, y);
                // Fully transparent results are skipped; only pixels with some coverage must be
                // pure red.
                if (p.a == 0)
                    continue;
                // Counts partly covered pixels, which appear only where a filter blends the
                // square's edge.
                edgePixels += p.a < 255;
                ASSERT_EQ(p, (Rgba{255, 0, 0, p.a})) << "filter " << filter << " at " << x << "," << y;
            }
        }
    }
    // Filter 0 only picks source pixels, so its alpha stays 0 or 255 and no soft edge is expected.
    if (filter != 0) {
        EXPECT_GT(edgePixels, 0) << "filter " << filter << ": no soft edge at all";
    }
}

TEST_P(EveryFilter, ReturnsAnImageOfTheSameSizeUnchanged)
{
    // Noise with alpha at 9 x 7, resampled to its own size with the parameter's filter.
    const Image source = noiseImage(9, 7, true);
    EXPECT_TRUE(sameImage(resample(source, {9, 7}, GetParam()), source));
}

INSTANTIATE_TEST_SUITE_P(Filters, EveryFilter, testing::ValuesIn(allFilters()));

TEST(Resampler, AveragesAFineCheckerboardWhenReducingStrongly)
{
    Image board(1024, 1024, false);
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1024; ++x)
            board.setPixel(x, y, grey(((x + y) & 1) ? 255 : 0));
    for (const int filter : allFilters()) {
        if (filter == 0 || filter == 9)
            continue; // these pick samples by design
        // Each output pixel covers 64 x 64 source pixels, half 0 and half 255, so an averaging
        // filter should land near 127.5; the range 124 to 131 allows a few levels either side.
        const Image out = resample(board, {16, 16}, filter);
        int lo = 255, hi = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                for (const std::uint8_t c : {out.pixel(x, y).r, out.pixel(x, y).g, out.pixel(x, y).b}) {
                    lo = std::min<int>(lo, c);
                    hi = std::max<int>(hi, c);
                }
        EXPECT_GE(lo, 124) << resampleFilterKernel(filter).name;
        EXPECT_LE(hi, 131) << resampleFilterKernel(filter).name;
    }
}

TEST(Resampler, AlignsPixelCentresAndKeepsEdgesBright)
{
    // Enlarging 2 pixels to 4 with the tent: the target centres fall at source positions
    // -0.25, 0.25, 0.75 and 1.25; the outer two read only the pixel inside the image.
    const Image source = rowImage({grey(0), grey(255)}, false);
    // The inner centres give 0.75 x 0 + 0.25 x 255 = 63.75, rounded to 64, and 0.25 x 0 + 0.75 x
    // 255 = 191.25, rounded to 191.
    EXPECT_TRUE(sameImage(resample(source, {4, 1}, 1), rowImage({grey(0), grey(64), grey(191), grey(255)}, false)));
}

TEST(Resampler, FastLinearInterpolatesWithoutWideningWhenReducing)
{
    // Halving with plain interpolation averages each pair; the widened tent of "Linear"
    // also reaches the neighbours of the pair.
    const Image source = rowImage({grey(0), grey(100), grey(200), grey(255)}, false);
    // Filter 9 gives (0 + 100) / 2 = 50 and (200 + 255) / 2 = 227.5, rounded to 228; filter 8
    // draws on the neighbours as well and lands at 71 and 209.
    EXPECT_TRUE(sameImage(resample(source, {2, 1}, 9), rowImage({grey(50), grey(228)}, false)));
    EXPECT_TRUE(sameImage(resample(source, {2, 1}, 8), rowImage({grey(71), grey(209)}, false)));
}

TEST(Resampler, NonePicksThePixelUnderEachCentre)
{
    const std::map<char, Rgba> legend{{'a', {10, 0, 0, 255}}, {'b', {0, 20, 0, 128}}, {'c', {0, 0, 30, 0}}, {'d', grey(40)}};
    const Image source = gridImage({"abcd", "dcba"}, legend, true);
    // The centres of the halved grid fall on source positions 1 and 3 across, 1 down.
    EXPECT_TRUE(sameImage(resample(source, {2, 1}, 0), gridImage({"ca"}, legend, true)));
    // Doubling only the width repeats each pixel twice across and keeps both rows.
    EXPECT_TRUE(sameImage(resample(source, {8, 2}, 0), gridImage({"aabbccdd", "ddccbbaa"}, legend, true)));
}

TEST(Resampler, RefusesAnUnknownFilterAndAnEmptySize)
{
    const Image source(4, 4, false, grey(1));
    for (const int filter : {-1, 12, 1000})
        EXPECT_THROW(resample(source, {2, 2}, filter), Error) << filter;
    // Filter 12 is refused even at an unchanged size, so the same-size case does not skip the
    // filter check.
    EXPECT_THROW(resample(source, {4, 4}, 12), Error);
    // A zero width throws even with a valid filter.
    EXPECT_THROW(resample(source, {0, 2}, 1), Error);
}

} // namespace
