/*
 * Tests for the ICO writer. readIco parses the written bytes on its own, using the little-endian
 * helpers, and checks each frame's size, its directory bytes and whether it is stored as PNG. For
 * BMP frames it also checks that the AND mask agrees with the alpha channel. Qt's own ICO reader
 * is used as a second check, and a file that cannot be created must raise Error and leave nothing
 * behind.
 */
#include "icowriter.h"

#include "error.h"
#include "imageloader.h"
#include "pixelgrid.h"
#include "pngchunks.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

std::uint32_t little32(const QByteArray &b, qsizetype at)
{
    // Reading through unsigned char keeps bytes of 0x80 and above from being sign-extended before
    // the shifts.
    const auto *u = reinterpret_cast<const unsigned char *>(b.constData() + at);
    return std::uint32_t(u[0]) | std::uint32_t(u[1]) << 8 | std::uint32_t(u[2]) << 16 | std::uint32_t(u[3]) << 24;
}

unsigned little16(const QByteArray &b, qsizetype at)
{
    const auto *u = reinterpret_cast<const unsigned char *>(b.constData() + at);
    return unsigned(u[0]) | unsigned(u[1]) << 8;
}

// One frame as read back from the file, independently of the writer.
struct Frame
{
    int directoryWidth = 0; // the directory's byte, 0 meaning 256 or more
    int directoryHeight = 0;
    bool png = false;
    Image image;
};

// Reads the 6-byte header (reserved 0, type 1, frame count) and then one 16-byte directory entry
// per frame. Each entry holds the data size at offset 8 and the data offset at offset 12, so every
// frame's bytes are cut out by these two values.
std::vector<Frame> readIco(const QByteArray &ico)
{
    std::vector<Frame> frames;
    EXPECT_EQ(little16(ico, 0), 0u);
    EXPECT_EQ(little16(ico, 2), 1u);
    const unsigned count = little16(ico, 4);
    for (unsigned i = 0; i < count; ++i) {
        const qsizetype entry = 6 + 16 * qsizetype(i);
        Frame f;
        f.directoryWidth = std::uint8_t(ico.at(entry));
        f.directoryHeight = std::uint8_t(ico.at(entry + 1));
        EXPECT_EQ(little16(ico, entry + 4), 1u); // planes
        EXPECT_EQ(little16(ico, entry + 6), 32u); // bits per pixel
        const QByteArray data = ico.mid(qsizetype(little32(ico, entry + 12)), qsizetype(little32(ico, entry + 8)));
        // Only the PNG signature at the start of a frame tells a PNG frame from a BMP frame.
        f.png = data.startsWith("\x89PNG");
        if (f.png) {
            LoadResult decoded = decodeImage(data);
            EXPECT_TRUE(decoded);
            if (decoded)
                f.image = std::move(*decoded.image);
        } else {
            // BITMAPINFOHEADER, bottom-up BGRA, then the AND mask with rows padded to 32 bits.
            EXPECT_EQ(little32(data, 0), 40u);
            const int w = int(little32(data, 4));
            // The header's height covers both the colour rows and the mask rows, so it is halved.
            const int h = int(little32(data, 8)) / 2;
            EXPECT_EQ(little16(data, 14), 32u);
            // Mask rows are one bit per pixel, padded to whole 32-bit words: a width of 16 gives
            // (47 / 32) * 4 = 4 bytes, and a width of 48 gives 8.
            const int maskStride = ((w + 31) / 32) * 4;
            EXPECT_EQ(data.size(), 40 + w * h * 4 + maskStride * h);
            f.image = Image(w, h, true);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    // Rows are stored bottom-up, so image row y is stored as row h - 1 - y.
                    const char *p = data.constData() + 40 + ((h - 1 - y) * w + x) * 4;
                    // Each pixel is stored in the order blue, green, red, alpha.
                    const Rgba c{std::uint8_t(p[2]), std::uint8_t(p[1]), std::uint8_t(p[0]), std::uint8_t(p[3])};
                    f.image.setPixel(x, y, c);
                    const int maskByte = std::uint8_t(data.at(40 + w * h * 4 + (h - 1 - y) * maskStride + x / 8));
                    // Bit 7 of each mask byte is the leftmost of its eight pixels.
                    const bool masked = maskByte & (0x80 >> (x % 8));
                    EXPECT_EQ(masked, c.a < 128) << "mask at " << x << "," << y;
                }
            }
        }
        frames.push_back(std::move(f));
    }
    return frames;
}

// Each frame fits the icon into a square of the frame size while keeping its proportions: 1024 x
// 768 scaled to 16 gives 16 x 12, with no padding to a square.
TEST(IcoWriter, WritesTenFramesInSizeOrderFittedWithoutPadding)
{
    const struct
    {
        ImageSize icon;
        std::vector<ImageSize> frames;
    } cases[] = {
        {{1024, 1024},
         {{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {72, 72}, {96, 96}, {128, 128}, {256, 256}, {512, 512}}},
        {{1024, 768},
         {{16, 12}, {24, 18}, {32, 24}, {48, 36}, {64, 48}, {72, 54}, {96, 72}, {128, 96}, {256, 192}, {512, 384}}},
    };
    for (const auto &c : cases) {
        const Image icon(c.icon.width, c.icon.height, true, Rgba{10, 20, 30, 200});
        const QByteArray ico = encodeIco(icon, 6);
        const std::vector<Frame> frames = readIco(ico);
        ASSERT_EQ(frames.size(), 10u);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const ImageSize expected = c.frames[i];
            EXPECT_EQ(frames[i].image.size(), expected) << "frame " << i;
            // A directory byte holds 0 for a side of 256 or more.
            EXPECT_EQ(frames[i].directoryWidth, expected.width >= 256 ? 0 : expected.width) << i;
            EXPECT_EQ(frames[i].directoryHeight, expected.height >= 256 ? 0 : expected.height) << i;
            EXPECT_EQ(frames[i].png, IcoSizes[i] > 128) << i;
            // Alpha 200 must come through unchanged in every frame, both PNG and BMP.
            EXPECT_EQ(frames[i].image.pixel(0, 0), (Rgba{10, 20, 30, 200})) << i;
        }

        // Another reader agrees on the frame count and the first frame.
        QBuffer buffer;
        buffer.setData(ico);
        QImageReader reader(&buffer, "ico");
        EXPECT_EQ(reader.imageCount(), 10);
        // Qt reads the first frame, which is the smallest, 16 pixels wide.
        EXPECT_EQ(reader.read().size(), QSize(c.frames[0].width, c.frames[0].height));
    }
}

TEST(IcoWriter, EveryFrameCarriesTheTransparency)
{
    // Left half opaque red, right half fully transparent.
    Image icon(64, 64, true, Rgba{0, 0, 0, 0});
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 32; ++x)
            icon.setPixel(x, y, {255, 0, 0, 255});
    const std::vector<Frame> frames = readIco(encodeIco(icon, 1));
    ASSERT_EQ(frames.size(), 10u);
    for (const Frame &f : frames) {
        const int w = f.image.width();
        EXPECT_TRUE(f.image.hasAlpha());
        // The frames are square, so w / 2 is the middle row. Column 0 must stay opaque red and the
        // last column fully transparent at every frame size.
        EXPECT_EQ(f.image.pixel(0, w / 2), (Rgba{255, 0, 0, 255})) << w;
        EXPECT_EQ(f.image.pixel(w - 1, w / 2).a, 0) << w;
    }
}

TEST(IcoWriter, KeepsAnIconOfTheFrameSizeUnchanged)
{
    const Image icon = noiseImage(512, 512, true);
    const std::vector<Frame> frames = readIco(encodeIco(icon, 6));
    ASSERT_EQ(frames.size(), 10u);
    // The 512 frame must equal the source pixel for pixel, so a frame of the icon's own size is
    // copied, not resampled.
    EXPECT_TRUE(sameImage(frames[9].image, icon));
}

TEST(IcoWriter, ReportsAFileItCannotCreate)
{
    QTemporaryDir dir;
    // The directory "gone" does not exist, so the file cannot be created.
    const QString path = dir.filePath(QStringLiteral("gone/Icon_MainIcon.ico"));
    try {
        writeIco(path, Image(8, 8, false, grey(3)), 6);
        FAIL() << "no error";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Cannot create file \"%1\"").arg(path))) << e.what();
    }
    // The failed write must leave no file behind in the directory.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

} // namespace
