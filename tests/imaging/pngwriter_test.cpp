/*
 * Checks the PNG encoder and file writer by taking their output apart again. Each test builds a
 * synthetic image and encodes it with encodePng or writePng. It then splits the bytes into chunks,
 * reads the header, inflates the image data or decodes the whole file, and compares the result
 * with the source pixels or the expected byte layout. The file tests run in a temporary directory
 * and check what is left on disk after success or failure.
 */
#include "pngwriter.h"

#include "error.h"
#include "imageloader.h"
#include "pixelgrid.h"
#include "pngchunks.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace {

// One row of the layout table: the format value and alpha flag passed to the encoder, the colour
// type the header must report, and the space-separated chunk names expected in order.
struct LayoutCase
{
    int format;
    bool alpha;
    int colourType;
    const char *chunks;
};

class PngLayout : public testing::TestWithParam<LayoutCase>
{
};

TEST_P(PngLayout, WritesTheColourTypeWithUnfilteredRowsAndNoExtraChunks)
{
    const LayoutCase &c = GetParam();
    const Image image = noiseImage(33, 7, c.alpha);
    const auto chunks = pngChunks(encodePng(image, c.format, 6));
    ASSERT_FALSE(chunks.empty());
    EXPECT_EQ(chunkTypes(chunks), c.chunks);
    const PngHeader header = pngHeader(chunks);
    EXPECT_EQ(header.width, 33);
    EXPECT_EQ(header.height, 7);
    EXPECT_EQ(header.bitDepth, 8);
    EXPECT_EQ(header.colourType, c.colourType);
    EXPECT_EQ(header.interlace, 0);

    // Indexed pixels take one byte, RGB three and RGBA four, and each row adds a leading filter
    // byte. An RGB row is therefore 1 + 33 * 3 = 100 bytes and the whole inflated stream 700.
    const int bytesPerPixel = c.colourType == 3 ? 1 : c.colourType == 2 ? 3 : 4;
    const qsizetype rowBytes = 1 + 33 * bytesPerPixel;
    const auto raw = inflateAll(pngImageData(chunks), rowBytes * 7);
    ASSERT_TRUE(raw);
    ASSERT_EQ(raw->size(), rowBytes * 7);
    // Filter type 0 means the row is stored unfiltered.
    for (int y = 0; y < 7; ++y)
        EXPECT_EQ(raw->at(y * rowBytes), 0) << "filter byte of row " << y;

    if (c.colourType == 3) {
        // The palette is the chunk right after IHDR, holding whole three-byte entries, at most 256
        // of them.
        const PngChunk &plte = chunks.at(1);
        EXPECT_LE(plte.data.size(), 256 * 3);
        EXPECT_EQ(plte.data.size() % 3, 0);
    }
}

// Format 1 gives indexed output, with tRNS added only when the image has alpha. Formats 2 and 3
// without alpha give RGB, while formats 0 and 2 with alpha give RGBA.
INSTANTIATE_TEST_SUITE_P(Formats, PngLayout,
                         testing::Values(LayoutCase{1, false, 3, "IHDR PLTE IDAT IEND"},
                                         LayoutCase{1, true, 3, "IHDR PLTE tRNS IDAT IEND"},
                                         LayoutCase{2, false, 2, "IHDR IDAT IEND"},
                                         LayoutCase{2, true, 6, "IHDR IDAT IEND"},
                                         LayoutCase{0, true, 6, "IHDR IDAT IEND"},
                                         LayoutCase{3, false, 2, "IHDR IDAT IEND"}));

TEST(PngWriter, TrueColourDecodesToTheSamePixels)
{
    for (const bool alpha : {false, true}) {
        const Image image = noiseImage(20, 11, alpha, 7);
        const LoadResult decoded = decodeImage(encodePng(image, FormatTrueColor, 9));
        ASSERT_TRUE(decoded) << decoded.reason.toStdString();
        EXPECT_TRUE(sameImage(*decoded.image, image));
    }
}

TEST(PngWriter, IndexedKeepsTheExactColoursOfAFewColourImage)
{
    const std::map<char, Rgba> legend{
        {'r', {255, 0, 0, 255}}, {'t', {0, 0, 0, 0}}, {'h', {10, 200, 30, 128}}, {'w', {255, 255, 255, 255}}};
    const Image image = gridImage({"rtht", "whrw", "tttr"}, legend, true);
    const QByteArray png = encodePng(image, Format256Colors, 6);
    const auto chunks = pngChunks(png);
    // Two translucent entries, put first so the transparency table stops after them.
    ASSERT_EQ(chunkTypes(chunks), "IHDR PLTE tRNS IDAT IEND");
    // Four legend colours make four palette entries of three bytes each, and tRNS holds one alpha
    // byte per translucent entry.
    EXPECT_EQ(chunks[1].data.size(), 4 * 3);
    EXPECT_EQ(chunks[2].data.size(), 2);
    const LoadResult decoded = decodeImage(png);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(sameImage(*decoded.image, image));
}

TEST(PngWriter, IndexedReducesAManyColourImageToAFaithfulPalette)
{
    // A smooth two-way gradient has far more than 256 colours.
    Image image(128, 128, true);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            image.setPixel(x, y, {std::uint8_t(x * 2), std::uint8_t(y * 2), std::uint8_t(255 - x), std::uint8_t(128 + y)});
    const QByteArray png = encodePng(image, Format256Colors, 6);
    const auto chunks = pngChunks(png);
    ASSERT_EQ(chunkTypes(chunks), "IHDR PLTE tRNS IDAT IEND");
    EXPECT_LE(chunks[1].data.size(), 256 * 3);
    const LoadResult decoded = decodeImage(png);
    ASSERT_TRUE(decoded);
    double error = 0.0;
    std::set<std::uint32_t> colours;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const Rgba a = decoded.image->pixel(x, y), e = image.pixel(x, y);
            error += std::abs(a.r - e.r) + std::abs(a.g - e.g) + std::abs(a.b - e.b) + std::abs(a.a - e.a);
            // Packs the four channels into one key so the set counts distinct decoded colours.
            colours.insert(std::uint32_t(a.r) | a.g << 8 | a.b << 16 | std::uint32_t(a.a) << 24);
        }
    // The decoded image may use no more colours than the palette can hold.
    EXPECT_LE(colours.size(), 256u);
    // The mean absolute difference per channel must stay under 4 out of 255.
    EXPECT_LT(error / (128 * 128 * 4), 4.0);
}

TEST(PngWriter, AppliesTheCompressionLevel)
{
    // The zlib header's level field: 0 for the fastest levels, 3 for the strongest.
    const Image image = noiseImage(64, 64, false);
    const auto levelField = [&](int compression) {
        const QByteArray data = pngImageData(pngChunks(encodePng(image, FormatTrueColor, compression)));
        // The second zlib header byte holds the level field in its top two bits.
        return (std::uint8_t(data.at(1)) >> 6) & 3;
    };
    EXPECT_EQ(levelField(1), 0);
    EXPECT_EQ(levelField(6), 2);
    EXPECT_EQ(levelField(9), 3);
    // A level above 9 must still report the strongest setting.
    EXPECT_EQ(levelField(10), 3);
}

TEST(PngWriter, ReportsAFileItCannotCreateAndLeavesNothingBehind)
{
    QTemporaryDir dir;
    const Image image(4, 4, false, grey(9));
    // The parent folder does not exist, so the file cannot be created.
    const QString missing = dir.filePath(QStringLiteral("missing/a.png"));
    try {
        writePng(missing, image, FormatTrueColor, 6);
        FAIL() << "no error";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Cannot create file \"%1\"").arg(missing))) << e.what();
    }

    // A folder in the file's place: the temporary file must not survive the failed rename.
    QDir(dir.path()).mkdir(QStringLiteral("taken.png"));
    EXPECT_THROW(writePng(dir.filePath(QStringLiteral("taken.png")), image, FormatTrueColor, 6), Error);
    // Listing every entry except . and .. catches a leftover file of any name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"taken.png"});
}

TEST(PngWriter, ReplacesAnExistingFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.png"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The old content is far longer than the new PNG, so the byte-for-byte match below shows the
    // file was replaced, not overwritten in place.
    old.write(QByteArray(100000, 'x'));
    old.close();
    const Image image = noiseImage(5, 5, true);
    writePng(path, image, FormatTrueColor, 6);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), encodePng(image, FormatTrueColor, 6));
}

} // namespace
