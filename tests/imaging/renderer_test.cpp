/*
 * Exercises the rendering of one target. renderTarget fits a source into a target's box, centres
 * launch images on the background colour, and keeps or drops alpha by target kind;
 * renderTargetFile writes the result as PNG. The tests check the PNG colour type each format
 * produces and the reduction to at most 256 colours. They also check that a RenderCache yields
 * byte-identical files and notices a changed source, and how sourceFor and hasImage pick between
 * the icon and the launch image. The options helper fixes filter and compression, so cases differ
 * only in format and background.
 */
#include "renderer.h"

#include "error.h"
#include "icowriter.h"
#include "imageloader.h"
#include "pixelgrid.h"
#include "pngchunks.h"
#include "pngwriter.h"
#include "rendercache.h"
#include "sourcechoice.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr Rgba Green{0, 200, 0, 255};
constexpr Rgba Blue{0, 0, 255, 255};
// Red sits in the low byte, so this holds only the blue byte at 255 and matches Blue, the colour
// expected wherever the background shows.
constexpr int BlueValue = 0xFF0000; // 0x00BBGGRR

// Every case uses filter 6 and compression 6; only the format and the background vary between
// calls.
RenderOptions options(int format = FormatTrueColor, int background = BlueValue)
{
    RenderOptions o;
    o.format = format;
    o.background = background;
    o.filter = 6;
    o.compression = 6;
    return o;
}

// Which columns of the middle row hold the image and which the background.
void expectPlacedAt(const Image &out, int left, int width)
{
    // Only the middle row is checked, and ASSERT_EQ leaves this helper at the first wrong column,
    // so one call reports at most one column.
    const int y = out.height() / 2;
    for (int x = 0; x < out.width(); ++x) {
        const Rgba expected = (x >= left && x < left + width) ? Green : Blue;
        ASSERT_EQ(out.pixel(x, y), expected) << "column " << x;
    }
}

TEST(Renderer, CentresALaunchImageOnTheBackgroundAndDropsAlpha)
{
    // In both cases left matches half the spare width rounded down: 642 x 640 fits 426 x 320 as
    // 321 x 320, and (426 - 321) / 2 = 52.5 gives 52; 640 x 960 fits 400 x 266 as 177 x 266, and
    // (400 - 177) / 2 = 111.5 gives 111.
    const struct
    {
        ImageSize source;
        GenRec target;
        int left;
        int width;
    } cases[] = {
        {{642, 640}, {426, 320, "Android_SplashImage426"}, 52, 321},
        {{640, 960}, {400, 266, "iPhone_Launch2x"}, 111, 177},
    };
    for (const auto &c : cases) {
        // The source has an alpha channel, fully opaque, yet the launch output must come back
        // without one and fill the whole target size.
        const Image source(c.source.width, c.source.height, true, Green);
        const Image out = renderTarget(source, c.target, options());
        EXPECT_EQ(out.size(), (ImageSize{c.target.Width, c.target.Height}));
        EXPECT_FALSE(out.hasAlpha());
        expectPlacedAt(out, c.left, c.width);
    }
}

TEST(Renderer, SquareTargetsKeepTheirFittedSizeAndAlphaButTheAppStoreImageIsOpaque)
{
    // A transparent 1024 x 768 field with a green block over its middle, so the corners test
    // transparency and the centre tests colour.
    Image icon(1024, 768, true, Rgba{0, 0, 0, 0});
    for (int y = 200; y < 568; ++y)
        for (int x = 300; x < 724; ++x)
            icon.setPixel(x, y, Green);

    // A 4:3 source in a 48 x 48 box fits as 48 x 36, and the square target is not padded back to
    // 48 x 48; its transparent corner stays transparent.
    const Image launcher = renderTarget(icon, {48, 48, "Android_LauncherIcon48"}, options());
    EXPECT_EQ(launcher.size(), (ImageSize{48, 36}));
    EXPECT_TRUE(launcher.hasAlpha());
    EXPECT_EQ(launcher.pixel(0, 0).a, 0);
    EXPECT_EQ(launcher.pixel(24, 18), Green);

    // The App Store target also keeps the fitted 1024 x 768 size, but its transparent corner is
    // filled with the Blue background instead of keeping alpha.
    const Image appStore = renderTarget(icon, {1024, 1024, "iOS_AppStore1024"}, options());
    EXPECT_EQ(appStore.size(), (ImageSize{1024, 768}));
    EXPECT_FALSE(appStore.hasAlpha());
    EXPECT_EQ(appStore.pixel(0, 0), Blue);
    EXPECT_EQ(appStore.pixel(512, 384), Green);
}

TEST(Renderer, AnOpaqueSourceGivesAnOpaqueSquareImage)
{
    // Without an alpha channel in the source, a square target gets none either.
    const Image photo(300, 300, false, Green);
    const Image out = renderTarget(photo, {80, 80, "iPad_SpotLight80"}, options());
    EXPECT_FALSE(out.hasAlpha());
    EXPECT_EQ(out.size(), (ImageSize{80, 80}));
}

TEST(Renderer, RefusesSizesOfZeroOrLessAndAnUnknownFilter)
{
    const Image icon(16, 16, false, Green);
    // Zero and negative target sizes throw Error, as does filter 12, which the resampler tests
    // also refuse.
    EXPECT_THROW(renderTarget(icon, {0, 0, "iPhone_Launch2x"}, options()), Error);
    EXPECT_THROW(renderTarget(icon, {-400, -400, "iPhone_Launch2x"}, options()), Error);
    RenderOptions bad = options();
    bad.filter = 12;
    EXPECT_THROW(renderTarget(icon, {8, 8, "iPhone_AppIcon120"}, bad), Error);
}

TEST(Renderer, WritesEachFormatWithItsColourType)
{
    QTemporaryDir dir;
    // One noise image with alpha serves every case; whether the target keeps that alpha decides
    // the colour type and the tRNS chunk.
    const Image icon = noiseImage(100, 100, true);
    // PNG colour type 3 is indexed, 6 truecolour with alpha and 2 truecolour without. Format 1
    // gives a palette, with a tRNS table only for the icon that keeps alpha, and the opaque App
    // Store target drops alpha under format 2.
    const struct
    {
        int format;
        GenRec target;
        int colourType;
        bool transparencyTable;
    } cases[] = {
        {1, {48, 48, "Android_LauncherIcon48"}, 3, true},
        {1, {96, 48, "Android_SplashImage96"}, 3, false},
        {2, {48, 48, "Android_LauncherIcon48"}, 6, false},
        {2, {1024, 1024, "iOS_AppStore1024"}, 2, false},
        {3, {48, 48, "Android_LauncherIcon48"}, 6, false}, // any other value: true colour
    };
    for (const auto &c : cases) {
        // Named after the target ID, so a repeated ID simply rewrites one file.
        const QString path = dir.filePath(c.target.ID + ".png");
        renderTargetFile(path, icon, c.target, options(c.format));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // An empty chunk list means the bytes could not be read as PNG, leaving nothing for the
        // header check.
        const auto chunks = pngChunks(file.readAll());
        ASSERT_FALSE(chunks.empty());
        EXPECT_EQ(pngHeader(chunks).colourType, c.colourType) << c.format << " " << c.target.ID.toStdString();
        EXPECT_EQ(chunkTypes(chunks).contains("tRNS"), c.transparencyTable) << c.format << " " << c.target.ID.toStdString();
    }
}

TEST(Renderer, ReducesTheSourceToAtMost256ColoursBeforeResampling)
{
    // With the nearest-pixel filter nothing new is mixed in, so the reduced source's colours
    // reach the file unchanged.
    const Image source = noiseImage(64, 64, false, 3);
    RenderOptions o = options(Format256Colors);
    o.filter = 0;
    // Halving the 64 x 64 opaque noise image to 32 x 32 leaves 1024 pixels to count.
    const Image out = renderTarget(source, {32, 32, "iPhone_AppIcon120"}, o);
    std::set<std::uint32_t> colours;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const Rgba p = out.pixel(x, y);
            // Packs red, green and blue into one key, ignoring alpha, so each distinct colour
            // counts once.
            colours.insert(std::uint32_t(p.r) | p.g << 8 | p.b << 16);
        }
    EXPECT_LE(colours.size(), 256u);
    // The lower bound shows the reduction kept a real palette instead of collapsing to a few
    // colours.
    EXPECT_GT(colours.size(), 100u);
}

TEST(Renderer, ARunCacheWritesTheSameFilesAndNoticesAChangedSource)
{
    QTemporaryDir dir;
    // Not const: the loop below edits one pixel so the source changes between runs.
    Image icon = noiseImage(60, 60, true, 11);
    const Image launch = noiseImage(45, 80, false, 12);
    // Targets that share sizes, so the cache serves fitted images and whole files.
    const std::vector<GenRec> targets = {
        {48, 48, "Android_LauncherIcon48"},   {426, 320, "Android_SplashImage426"},
        {48, 48, "Android_NotificationIcon48"}, {400, 225, "iPhone_Launch2x"},
        {400, 225, "iPhone_LaunchDark2x"},    {60, 60, "iOS_AppStore60"},
    };
    // Concatenates every written file and the ICO encoding, so one comparison covers all outputs
    // of a run; with a null cache nothing is reused.
    const auto render = [&](int format, RenderCache *cache) {
        QByteArray all;
        for (const GenRec &t : targets) {
            const QString path = dir.filePath(t.ID + ".png");
            renderTargetFile(path, sourceFor(t.ID, icon, launch), t, options(format), cache);
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            all += f.readAll();
        }
        return all + encodeIco(icon, 6, cache);
    };
    for (const int format : {Format256Colors, FormatTrueColor}) {
        RenderCache cache;
        const QByteArray uncached = render(format, nullptr);
        // The first cached run fills the cache and the second is served from it; both must give
        // the uncached bytes.
        EXPECT_EQ(render(format, &cache), uncached) << format;
        EXPECT_EQ(render(format, &cache), uncached) << format;

        // The red value is the loop's format, so the pixel also differs from what the previous
        // iteration wrote, and the cache filled before the edit must still give the changed bytes.
        icon.setPixel(5, 5, {std::uint8_t(format), 2, 3, 4});
        const QByteArray changed = render(format, nullptr);
        EXPECT_NE(changed, uncached) << format;
        EXPECT_EQ(render(format, &cache), changed) << format;
    }
}

TEST(SourceChoice, LaunchTargetsUseTheLaunchImageOnlyWhenOneIsLoaded)
{
    const Image icon(4, 4, false, Green);
    const Image launch(8, 4, false, Blue);
    const Image cleared(1, 1, false, Blue);
    const struct
    {
        const char *id;
        bool fromLaunch;
    } cases[] = {
        {"Android_SplashImage426", true},
        {"iPhone_Launch2x", true},
        {"iPhone_LaunchDark3x", true},
        {"iPad_LaunchDark2x", true},
        {"iPad_SpotLight80", false},
        {"iOS_AppStore1024", false},
        {"iphone_launch2x", false}, // the test is case-sensitive
    };
    for (const auto &c : cases) {
        // Addresses are compared, so sourceFor must return one of the two images passed in; launch
        // IDs pick the launch image only while it holds one.
        EXPECT_EQ(&sourceFor(c.id, icon, launch), c.fromLaunch ? &launch : &icon) << c.id;
        EXPECT_EQ(&sourceFor(c.id, icon, cleared), &icon) << c.id;
    }
    // By these cases an image one pixel wide counts as no image whatever its height, while 2 x 1
    // counts.
    EXPECT_FALSE(hasImage(cleared));
    EXPECT_FALSE(hasImage(Image(1, 50, false, Blue)));
    EXPECT_TRUE(hasImage(Image(2, 1, false, Blue)));
}

} // namespace
