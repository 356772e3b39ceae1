/*
 * Tests the background thumbnail decoder and the strip view that drives it, using PNG files
 * written into temporary folders. The loader tests give it numbered requests with a target edge
 * length and gather each decoded signal into a map keyed by slot. They poll until the loader is no
 * longer busy, then check which slots were reported and at what sizes. The strip tests fill the
 * view from a folder and force painting with grab so that visible items get requested. They then
 * poll the strip's decoding state and read back thumbnails and texts.
 */
#include "thumbnailloader.h"
#include "thumbnailstrip.h"
#include "waitfor.h"

#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

// Saves a solid-colour RGB32 image of the given size as PNG and returns its path; a failed save is
// recorded as a test failure, but the path is still returned.
QString writePng(const QTemporaryDir &dir, const QString &name, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(qRgb(200, 40, 40));
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

// One decoded signal's payload, reduced to the thumbnail's size and the source's reported full
// size.
struct Reported
{
    QSize thumbnail;
    QSize fullSize;
};

// Collects what the loader reports, by slot.
std::map<int, Reported> &collect(ThumbnailLoader &loader, std::map<int, Reported> &into)
{
    // The loader itself is the receiver context, so the connection ends with it; a second report
    // for the same slot overwrites the first.
    QObject::connect(&loader, &ThumbnailLoader::decoded, &loader,
                     [&into](int index, const QImage &image, const QSize &fullSize) {
                         into[index] = {image.size(), fullSize};
                     });
    return into;
}

} // namespace

TEST(ThumbnailLoader, DecodesTheWantedSlotsAtThumbnailSize)
{
    QTemporaryDir dir;
    // A .png name with text content, so one slot cannot be decoded.
    QFile broken(dir.filePath("broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("no image");
    broken.close();

    ThumbnailLoader loader;
    std::map<int, Reported> reported;
    collect(loader, reported);
    // 640 x 320 scaled so its longer side is 160 gives 160 x 80; the 24 x 24 image is already
    // under 160 on both sides.
    loader.request({{0, writePng(dir, "wide.png", {640, 320})},
                    {1, writePng(dir, "small.png", {24, 24})},
                    {2, broken.fileName()}},
                   160);

    ASSERT_TRUE(waitFor([&] { return !loader.busy(); }));
    // Three entries means the undecodable file is reported too, not skipped.
    ASSERT_EQ(reported.size(), 3u);
    EXPECT_EQ(reported[0].thumbnail, QSize(160, 80));
    EXPECT_EQ(reported[0].fullSize, QSize(640, 320));
    EXPECT_EQ(reported[1].thumbnail, QSize(24, 24)) << "never enlarged";
    // A failed decode reports an empty image and a default, invalid full size.
    EXPECT_TRUE(reported[2].thumbnail.isEmpty());
    EXPECT_FALSE(reported[2].fullSize.isValid());
}

TEST(ThumbnailLoader, ANewRequestReplacesWhatHasNotStartedAndResetDropsLateResults)
{
    QTemporaryDir dir;
    // Twenty distinct files, so each slot's report can be told apart.
    std::vector<ThumbnailLoader::Request> many;
    for (int i = 0; i < 20; ++i)
        many.push_back({i, writePng(dir, QStringLiteral("%1.png").arg(i), {64, 64})});

    {
        // One worker: slot 0 starts at once, the rest wait and are replaced by slot 19 alone.
        ThumbnailLoader loader(1);
        std::map<int, Reported> reported;
        collect(loader, reported);
        loader.request(many, 160);
        loader.request({many[19]}, 160);
        ASSERT_TRUE(waitFor([&] { return !loader.busy(); }));
        // Only the slot already in progress and the replacement are reported; slots 1 to 18 never
        // are.
        EXPECT_EQ(reported.size(), 2u);
        EXPECT_EQ(reported.count(0), 1u);
        EXPECT_EQ(reported.count(19), 1u);
    }
    {
        // Slot 3 is decoding when the strip is cleared: its result must not reach the new slot 3.
        ThumbnailLoader loader(1);
        std::map<int, Reported> reported;
        collect(loader, reported);
        loader.request({many[3]}, 160);
        loader.reset();
        // The new request uses edge 32, so exactly one entry, slot 5 at 32 x 32, proves slot 3's
        // decode was dropped.
        loader.request({{5, many[5].path}}, 32);
        ASSERT_TRUE(waitFor([&] { return !loader.busy(); }));
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(reported.begin()->first, 5);
        EXPECT_EQ(reported.begin()->second.thumbnail, QSize(32, 32));
    }
}

TEST(ThumbnailStrip, DecodesOnlyWhatComesIntoView)
{
    QTemporaryDir dir;
    for (int i = 0; i < 40; ++i)
        writePng(dir, QStringLiteral("Icon%1.png").arg(i), {300, 150});

    ThumbnailStrip strip;
    strip.resize(400, 300);
    // Updates are locked around the fill, and filling must still decode nothing until the strip is
    // painted.
    strip.lockUpdate();
    strip.fillFromFolder(dir.path());
    strip.unlockUpdate();
    ASSERT_EQ(strip.imageCount(), 40);
    // Index 2 holds Icon2.png, whereas a plain character sort would put Icon10 there (Icon0,
    // Icon1, Icon10, ...).
    EXPECT_EQ(strip.imageBottomText(2), "Icon2.png") << "names in reading order";
    EXPECT_TRUE(strip.thumbnail(0).isNull()) << "filling decodes nothing";

    strip.show();
    // Rendering the widget is what gets the items in view requested.
    strip.grab();
    ASSERT_TRUE(waitFor([&] { return !strip.decoding() && !strip.thumbnail(0).isNull(); }));
    // 300 x 150 at edge 160 gives 160 x 80; the device-independent size is compared so a
    // high-density pixmap still matches.
    EXPECT_EQ(strip.thumbnail(0).deviceIndependentSize().toSize(), QSize(160, 80));
    EXPECT_TRUE(strip.thumbnail(39).isNull()) << "far out of view";

    // Scrolling to the end brings item 39 into view, and the next grab requests it.
    strip.verticalScrollBar()->setValue(strip.verticalScrollBar()->maximum());
    strip.grab();
    ASSERT_TRUE(waitFor([&] { return !strip.decoding() && !strip.thumbnail(39).isNull(); }));
    // The info text comes from the source's full size, not the thumbnail's.
    EXPECT_EQ(strip.imageInfoText(39), "300 x 150");
}

TEST(ThumbnailStrip, AClearDuringDecodingKeepsOldThumbnailsOut)
{
    QTemporaryDir first;
    QTemporaryDir second;
    for (int i = 0; i < 8; ++i)
        writePng(first, QStringLiteral("%1.png").arg(i), {400, 400});
    writePng(second, "only.png", {20, 10});

    ThumbnailStrip strip;
    strip.resize(400, 600);
    strip.show();
    strip.fillFromFolder(first.path());
    strip.grab(); // the first folder's thumbnails start decoding
    // Clearing while the first folder's decodes may be running; the second folder reuses slot 0.
    strip.clear();
    strip.fillFromFolder(second.path());
    strip.grab();

    ASSERT_TRUE(waitFor([&] { return !strip.decoding(); }));
    ASSERT_EQ(strip.imageCount(), 1);
    // 20 x 10 is below the edge, so it stays unscaled; a late result from the first folder would
    // carry a size derived from 400 x 400.
    EXPECT_EQ(strip.thumbnail(0).size(), QSize(20, 10));
    EXPECT_EQ(strip.imageInfoText(0), "20 x 10");
}
