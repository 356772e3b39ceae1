// The direct PNG decoder against Qt's PNG reader, which the loader used alone before: every kind
// of PNG the decoder takes must come out with the same bytes and the same hasAlpha, and every
// damaged file must be refused where Qt refused it.
#include "imageloader.h"
#include "pngreader.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>

#include <png.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstring>
#include <optional>
#include <vector>

namespace {

struct Kind
{
    const char *name;
    int colourType;
    int bitDepth;
    bool interlaced = false;
    int paletteSize = 0;            // palette kinds: entries in PLTE
    std::vector<png_byte> alphas;   // palette kinds: the tRNS entries
    std::optional<int> transparent; // grey and RGB kinds: the tRNS colour (grey, or r = g = b)
    double gamma = 0;               // a gAMA chunk when not 0
    bool taken = true;              // decoded directly, not left to Qt
    int filters = 0;                // the row filters the writer may choose; its own choice when 0
};

// Samples from a fixed sequence, so every run builds the same files; a few pixels of an RGB
// image are set to its transparent colour, which random samples would rarely hit.
std::vector<std::vector<png_byte>> samples(const Kind &kind, int width, int height)
{
    const int channels = kind.colourType == PNG_COLOR_TYPE_RGB        ? 3
                         : kind.colourType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                         : kind.colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                        : 1;
    const std::size_t rowBytes = (std::size_t(width) * channels * kind.bitDepth + 7) / 8;
    std::vector<std::vector<png_byte>> rows(std::size_t(height), std::vector<png_byte>(rowBytes, 0));
    std::uint32_t seed = 12345;
    for (auto &row : rows) {
        for (png_byte &b : row) {
            seed = seed * 1103515245u + 12345u;
            b = png_byte(seed >> 16);
        }
    }
    if (kind.colourType == PNG_COLOR_TYPE_RGB && kind.transparent && kind.bitDepth == 8) {
        for (int y = 0; y < height; ++y)
            for (int x = y % 5; x < width; x += 5)
                std::memset(rows[std::size_t(y)].data() + 3 * x, *kind.transparent, 3);
    }
    return rows;
}

struct WriteState
{
    QByteArray out;
};

void append(png_structp png, png_bytep data, size_t length)
{
    static_cast<WriteState *>(png_get_io_ptr(png))->out.append(reinterpret_cast<const char *>(data),
                                                               qsizetype(length));
}

void noFlush(png_structp) {}

void quiet(png_structp, png_const_charp) {}

bool encode(png_structp png, png_infop info, const Kind *kind, int width, int height, png_bytepp rows,
            const png_color *palette, const png_color_16 *key)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_benign_errors(png, 1);
    png_set_check_for_invalid_index(png, -1);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), kind->bitDepth, kind->colourType,
                 kind->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    if (kind->paletteSize > 0)
        png_set_PLTE(png, info, palette, kind->paletteSize);
    if (!kind->alphas.empty())
        png_set_tRNS(png, info, kind->alphas.data(), int(kind->alphas.size()), nullptr);
    if (key)
        png_set_tRNS(png, info, nullptr, 0, key);
    if (kind->gamma != 0)
        png_set_gAMA(png, info, kind->gamma);
    if (kind->filters != 0)
        png_set_filter(png, PNG_FILTER_TYPE_BASE, kind->filters);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

QByteArray pngOf(const Kind &kind, int width = 37, int height = 23)
{
    std::vector<std::vector<png_byte>> data = samples(kind, width, height);
    std::vector<png_bytep> rows;
    for (auto &row : data)
        rows.push_back(row.data());
    std::vector<png_color> palette;
    for (int i = 0; i < kind.paletteSize; ++i)
        palette.push_back({png_byte(i * 7), png_byte(255 - i), png_byte(i * 13)});
    std::optional<png_color_16> key;
    if (kind.transparent) {
        const auto v = png_uint_16(*kind.transparent);
        key = png_color_16{0, v, v, v, v};
    }
    WriteState state;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, quiet);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &state, append, noFlush);
    const bool written = encode(png, info, &kind, width, height, rows.data(), palette.data(), key ? &*key : nullptr);
    png_destroy_write_struct(&png, &info);
    EXPECT_TRUE(written) << kind.name;
    return state.out;
}

struct Decoded
{
    bool ok = false;
    bool hasAlpha = false;
    QByteArray rgba;
};

// What the loader made of a PNG with Qt's reader alone.
Decoded viaQt(const QByteArray &png)
{
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    QImage image;
    if (!reader.read(&image))
        return {};
    const bool alpha = image.hasAlphaChannel();
    const QImage rgba = image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
    QByteArray bytes;
    for (int y = 0; y < rgba.height(); ++y)
        bytes.append(reinterpret_cast<const char *>(rgba.constScanLine(y)), rgba.width() * 4);
    return {true, alpha, bytes};
}

Decoded viaLoader(const LoadResult &loaded)
{
    if (!loaded)
        return {};
    const Image &image = *loaded.image;
    return {true, image.hasAlpha(),
            QByteArray(reinterpret_cast<const char *>(image.bits()), qsizetype(image.byteCount()))};
}

PngReadResult::Outcome directOutcome(const QByteArray &png)
{
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    return readPng(buffer, MaxDecodedBytes).outcome;
}

// The same bytes and hasAlpha from memory and from a file as Qt gives.
void expectSameAsQt(const QByteArray &png, const char *name)
{
    SCOPED_TRACE(name);
    const Decoded expected = viaQt(png);
    const Decoded fromMemory = viaLoader(decodeImage(png));
    ASSERT_EQ(fromMemory.ok, expected.ok);
    EXPECT_EQ(fromMemory.hasAlpha, expected.hasAlpha);
    EXPECT_TRUE(fromMemory.rgba == expected.rgba) << "pixels differ";

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("image.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(png);
    file.close();
    const Decoded fromFile = viaLoader(loadImage(path));
    ASSERT_EQ(fromFile.ok, expected.ok);
    EXPECT_EQ(fromFile.hasAlpha, expected.hasAlpha);
    EXPECT_TRUE(fromFile.rgba == expected.rgba) << "pixels differ";
}

// A damaged or odd file: decoded or refused exactly where Qt does, and a refusal as damaged
// with a reason that names the cause (none expected when `reason` is null).
void expectVerdictAsQt(const QByteArray &png, const char *name, const char *reason)
{
    SCOPED_TRACE(name);
    expectSameAsQt(png, name);
    const LoadResult loaded = decodeImage(png);
    EXPECT_EQ(bool(loaded), !reason);
    if (reason) {
        EXPECT_EQ(loaded.failure, LoadFailure::Damaged);
        EXPECT_TRUE(loaded.reason.contains(QLatin1String(reason))) << loaded.reason.toStdString();
    }
}

std::vector<png_byte> ramp(int count)
{
    std::vector<png_byte> alphas;
    for (int i = 0; i < count; ++i)
        alphas.push_back(png_byte(i * 251 / std::max(1, count - 1)));
    return alphas;
}

Kind plain(const char *name, int colourType, int bitDepth, bool interlaced = false)
{
    Kind kind{name, colourType, bitDepth, interlaced, 0, {}, std::nullopt, 0, bitDepth <= 8};
    return kind;
}

Kind keyed(const char *name, int colourType, int bitDepth, int transparent)
{
    Kind kind = plain(name, colourType, bitDepth);
    kind.transparent = transparent;
    return kind;
}

Kind indexed(const char *name, int bitDepth, int paletteSize, std::vector<png_byte> alphas = {},
             bool interlaced = false)
{
    Kind kind = plain(name, PNG_COLOR_TYPE_PALETTE, bitDepth, interlaced);
    kind.paletteSize = paletteSize;
    kind.alphas = std::move(alphas);
    kind.taken = bitDepth > 1 || paletteSize == 2;
    return kind;
}

Kind withGamma(Kind kind, double gamma)
{
    kind.gamma = gamma;
    return kind;
}

const std::vector<Kind> &kinds()
{
    using Alphas = std::vector<png_byte>;
    static const std::vector<Kind> table = {
        plain("RGB", PNG_COLOR_TYPE_RGB, 8),
        plain("RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8),
        plain("grey", PNG_COLOR_TYPE_GRAY, 8),
        plain("grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8),
        plain("grey 1-bit", PNG_COLOR_TYPE_GRAY, 1),
        plain("grey 2-bit", PNG_COLOR_TYPE_GRAY, 2),
        plain("grey 4-bit", PNG_COLOR_TYPE_GRAY, 4),
        keyed("grey 1-bit, white transparent", PNG_COLOR_TYPE_GRAY, 1, 1),
        keyed("grey 1-bit, black transparent", PNG_COLOR_TYPE_GRAY, 1, 0),
        keyed("grey 2-bit, a transparent level", PNG_COLOR_TYPE_GRAY, 2, 2),
        keyed("grey 4-bit, a transparent level", PNG_COLOR_TYPE_GRAY, 4, 9),
        keyed("grey, a transparent level", PNG_COLOR_TYPE_GRAY, 8, 77),
        keyed("grey, a transparent level out of range", PNG_COLOR_TYPE_GRAY, 8, 300),
        keyed("RGB, a transparent colour", PNG_COLOR_TYPE_RGB, 8, 200),
        indexed("palette 8-bit", 8, 256),
        indexed("palette 8-bit, tRNS", 8, 256, ramp(40)),
        indexed("palette 8-bit, tRNS all opaque", 8, 256, Alphas(10, 255)),
        indexed("palette 8-bit, indices past a short palette", 8, 5, ramp(3)),
        indexed("palette 4-bit", 4, 16),
        indexed("palette 4-bit, tRNS, short palette", 4, 11, ramp(11)),
        indexed("palette 2-bit, tRNS", 2, 4, ramp(2)),
        indexed("palette 1-bit", 1, 2),
        indexed("palette 1-bit, tRNS", 1, 2, Alphas{0}),
        indexed("palette 1-bit of one colour", 1, 1),
        plain("RGBA, interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true),
        plain("RGB, interlaced", PNG_COLOR_TYPE_RGB, 8, true),
        plain("grey 2-bit, interlaced", PNG_COLOR_TYPE_GRAY, 2, true),
        indexed("palette 4-bit, tRNS, interlaced", 4, 16, ramp(7), true),
        plain("grey and alpha, interlaced", PNG_COLOR_TYPE_GRAY_ALPHA, 8, true),
        withGamma(plain("RGBA, gamma 1.0", PNG_COLOR_TYPE_RGB_ALPHA, 8), 1.0),
        withGamma(indexed("palette, gamma 0.45", 8, 256, ramp(9)), 0.45),
        plain("RGB 16-bit", PNG_COLOR_TYPE_RGB, 16),
        plain("RGBA 16-bit", PNG_COLOR_TYPE_RGB_ALPHA, 16),
        plain("grey 16-bit", PNG_COLOR_TYPE_GRAY, 16),
        plain("grey and alpha 16-bit", PNG_COLOR_TYPE_GRAY_ALPHA, 16),
        keyed("grey 16-bit, a transparent level", PNG_COLOR_TYPE_GRAY, 16, 4000),
    };
    return table;
}

TEST(PngReader, GivesQtsPixelsForEveryKindOfPng)
{
    for (const Kind &kind : kinds()) {
        const QByteArray png = pngOf(kind);
        EXPECT_EQ(directOutcome(png), kind.taken ? PngReadResult::Outcome::Decoded : PngReadResult::Outcome::NotTaken)
            << kind.name;
        expectSameAsQt(png, kind.name);
    }
}

// Plain 8-bit RGB and RGBA rows are unfiltered without libpng: every filter type, alone and
// mixed, on rows of one pixel up, where the first pixel of a row has no left neighbour.
TEST(PngReader, UnfiltersEveryRowFilterAsQtDoes)
{
    const struct
    {
        const char *name;
        int filters;
    } filters[] = {
        {"None", PNG_FILTER_NONE}, {"Sub", PNG_FILTER_SUB},     {"Up", PNG_FILTER_UP},
        {"Average", PNG_FILTER_AVG}, {"Paeth", PNG_FILTER_PAETH}, {"mixed", PNG_ALL_FILTERS},
    };
    for (const int colourType : {PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA}) {
        for (const auto &f : filters) {
            for (const int width : {1, 2, 3, 5, 37}) {
                Kind kind = plain(colourType == PNG_COLOR_TYPE_RGB ? "RGB" : "RGBA", colourType, 8);
                kind.filters = f.filters;
                const std::string name = std::string(kind.name) + ", " + f.name + ", width " + std::to_string(width);
                const QByteArray png = pngOf(kind, width, 9);
                EXPECT_EQ(directOutcome(png), PngReadResult::Outcome::Decoded) << name;
                expectSameAsQt(png, name.c_str());
            }
        }
    }
}

QByteArray savedByQt(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "PNG"));
    return png;
}

TEST(PngReader, GivesQtsPixelsForWhatQtWrites)
{
    QImage argb(53, 31, QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            argb.setPixel(x, y, qRgba(x * 4, y * 8, (x * y) & 255, (x * 5 + y) & 255));
    QImage profiled = argb.convertToFormat(QImage::Format_RGB32);
    profiled.setColorSpace(QColorSpace::AdobeRgb); // written as an iCCP chunk
    const struct
    {
        const char *name;
        QImage image;
    } cases[] = {
        {"ARGB32", argb},
        {"RGB32", argb.convertToFormat(QImage::Format_RGB32)},
        {"an ICC profile", profiled},
        {"indexed", argb.convertToFormat(QImage::Format_Indexed8)},
        {"grey", argb.convertToFormat(QImage::Format_Grayscale8)},
        {"mono", argb.convertToFormat(QImage::Format_Mono)},
    };
    for (const auto &c : cases) {
        const QByteArray png = savedByQt(c.image);
        EXPECT_EQ(directOutcome(png), PngReadResult::Outcome::Decoded) << c.name;
        expectSameAsQt(png, c.name);
    }
}

// Rewrites a chunk's CRC after its data was changed in place.
void fixCrc(QByteArray &png, qsizetype chunkAt)
{
    const auto length = qsizetype(qFromBigEndian<quint32>(png.constData() + chunkAt));
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(png.constData() + chunkAt + 4), uInt(length + 4)));
    qToBigEndian(crc, png.data() + chunkAt + 8 + length);
}

TEST(PngReader, RefusesDamagedFilesWhereQtDidAndSaysWhy)
{
    // Large enough that libpng's writer keeps deflate's full window.
    for (const Kind &kind : {plain("RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8), plain("RGB", PNG_COLOR_TYPE_RGB, 8)}) {
        SCOPED_TRACE(kind.name);
        QByteArray wide = pngOf(kind, 256, 64);
        const qsizetype idat = wide.indexOf("IDAT") - 4;
        const qsizetype iend = wide.indexOf("IEND") - 4;
        ASSERT_GT(idat, 0);

        QByteArray smallWindow = wide; // declares a 256-byte window, uses 32 KiB
        smallWindow[idat + 8] = char(0x08);
        smallWindow[idat + 9] = char(31 - (0x08 * 256 % 31));
        fixCrc(smallWindow, idat);
        QByteArray badCrc = wide;
        badCrc[idat + 20] = char(badCrc[idat + 20] ^ 0x55);
        QByteArray badData = badCrc;
        fixCrc(badData, idat);
        QByteArray text = wide;
        text.insert(iend, QByteArray("\0\0\0\x05tEXtab\0cd\0\0\0\0", 17)); // an ancillary chunk, wrong CRC

        const struct
        {
            const char *name;
            QByteArray png;
            const char *reason; // a word of the reason; none when the file decodes
        } cases[] = {
            {"whole", wide, nullptr},
            {"cut inside the image data", wide.left(idat + 500), "end of file"},
            {"cut after the image data", wide.left(iend), "end of file"},
            {"a header without image data", wide.left(idat), "damaged"},
            {"trailing bytes after the end", wide + QByteArray(100, 'x'), nullptr},
            {"a damaged CRC in the image data", badCrc, "CRC"},
            {"damaged image data", badData, "IDAT"},
            {"an ancillary chunk with a wrong CRC", text, nullptr},
            {"a deflate window smaller than its data uses", smallWindow, nullptr},
        };
        for (const auto &c : cases)
            expectVerdictAsQt(c.png, c.name, c.reason);
    }
}

QByteArray chunk(const char *type, const QByteArray &data)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(quint32(data.size()), bytes.data());
    bytes += QByteArray(type, 4) + data;
    QByteArray crc(4, '\0');
    qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef *>(bytes.constData() + 4), uInt(data.size() + 4))),
                 crc.data());
    return bytes + crc;
}

QByteArray zlibOf(const QByteArray &data)
{
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(data.constData()),
                        uLong(data.size()), 6),
              Z_OK);
    out.resize(qsizetype(size));
    return out;
}

// An 8-bit RGBA PNG of the given image data, in IDAT chunks of at most `split` bytes, with
// `between` after the first of them and `after` after the last.
QByteArray handMade(int width, int height, const QByteArray &zlibData, qsizetype split = 1 << 20,
                    const QByteArray &between = {}, const QByteArray &after = {})
{
    QByteArray header(13, '\0');
    qToBigEndian(quint32(width), header.data());
    qToBigEndian(quint32(height), header.data() + 4);
    header[8] = 8;
    header[9] = PNG_COLOR_TYPE_RGB_ALPHA;
    QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", header);
    for (qsizetype at = 0; at < zlibData.size(); at += split) {
        png += chunk("IDAT", zlibData.mid(at, split));
        if (at == 0)
            png += between;
    }
    return png + after + chunk("IEND", {});
}

// Rows of the given filter bytes and varied samples, filtered data as it goes into deflate.
QByteArray filteredRows(int width, const std::vector<char> &filters)
{
    QByteArray rows;
    for (std::size_t y = 0; y < filters.size(); ++y) {
        rows += filters[y];
        for (int i = 0; i < width * 4; ++i)
            rows += char((i * 37 + int(y) * 11) & 0xFF);
    }
    return rows;
}

// The image data as a decoder meets it outside libpng's own writer: split in odd places,
// damaged in ways only the inflated rows show, or followed by more chunks.
TEST(PngReader, ReadsOrRefusesHandMadeImageDataWhereQtDid)
{
    const int width = 21;
    const QByteArray rows = filteredRows(width, {0, 1, 2, 3, 4, 4, 1});
    const QByteArray data = zlibOf(rows);
    QByteArray badAdler = data;
    badAdler[badAdler.size() - 1] = char(badAdler[badAdler.size() - 1] ^ 0x01);
    const QByteArray text = chunk("tEXt", QByteArray("Comment\0hello", 13));

    const struct
    {
        const char *name;
        QByteArray png;
        const char *reason; // a word of the reason; none when the file decodes
    } cases[] = {
        {"whole", handMade(width, 7, data), nullptr},
        {"image data in chunks of one byte", handMade(width, 7, data, 1), nullptr},
        {"an empty first image data chunk",
         handMade(width, 7, data).replace(chunk("IDAT", data), chunk("IDAT", {}) + chunk("IDAT", data)), nullptr},
        {"a text chunk after the image data", handMade(width, 7, data, 1 << 20, {}, text), nullptr},
        {"a text chunk between image data chunks", handMade(width, 7, data, 40, text), "Not enough image data"},
        {"an unknown filter type", handMade(width, 7, zlibOf(filteredRows(width, {0, 1, 5, 0, 0, 0, 0}))), "filter"},
        {"a row too few", handMade(width, 7, zlibOf(rows.left(rows.size() - (width * 4 + 1)))), "Not enough image data"},
        {"a row too many", handMade(width, 6, data), nullptr},
        {"a wrong checksum of the inflated data", handMade(width, 7, badAdler), "incorrect data check"},
    };
    for (const auto &c : cases)
        expectVerdictAsQt(c.png, c.name, c.reason);
}

TEST(PngReader, LeavesTheDeviceWhereItWasWhenItDoesNotTakeTheFile)
{
    const struct
    {
        const char *name;
        QByteArray png;
        qint64 maxBytes;
    } cases[] = {
        {"16-bit samples", pngOf(plain("RGB 16-bit", PNG_COLOR_TYPE_RGB, 16)), MaxDecodedBytes},
        {"larger than allowed", pngOf(plain("RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8)), 37 * 23 * 4 - 1},
    };
    for (const auto &c : cases) {
        QBuffer buffer;
        buffer.setData(c.png);
        buffer.open(QIODevice::ReadOnly);
        buffer.seek(41);
        EXPECT_EQ(readPng(buffer, c.maxBytes).outcome, PngReadResult::Outcome::NotTaken) << c.name;
        EXPECT_EQ(buffer.pos(), 41) << c.name;
    }
}

} // namespace
