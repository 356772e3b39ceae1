// The PNG decoder against libpng's simplified API for every kind of PNG (the same bytes and
// whether there is alpha), and against Qt's PNG reader, which the loader used alone before,
// for damaged files: refused where Qt refused them, and read where Qt read them.
#include "imageloader.h"
#include "peakmemory.h"
#include "pngchunks.h"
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
    const char *name = "";
    int colourType = 0;
    int bitDepth = 8;
    bool interlaced = false;
    int paletteSize = 0;            // palette kinds: entries in PLTE
    std::vector<png_byte> alphas;   // palette kinds: the tRNS entries
    std::optional<int> transparent; // grey and RGB kinds: the tRNS colour (grey, or r = g = b)
    double gamma = 0;               // a gAMA chunk when not 0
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
    if (kind.colourType == PNG_COLOR_TYPE_RGB && kind.transparent) {
        const int bytes = kind.bitDepth / 8;
        for (int y = 0; y < height; ++y) {
            for (int x = y % 5; x < width; x += 5) {
                for (int i = 0; i < 3 * bytes; ++i)
                    rows[std::size_t(y)][std::size_t(3 * bytes * x + i)] =
                        png_byte(bytes == 2 && i % 2 == 0 ? *kind.transparent >> 8 : *kind.transparent & 0xFF);
            }
        }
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

QByteArray pngOf(const Kind &kind, int width, int height, std::vector<std::vector<png_byte>> data)
{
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

QByteArray pngOf(const Kind &kind, int width = 37, int height = 23)
{
    return pngOf(kind, width, height, samples(kind, width, height));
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

// The file without the chunks that ask a viewer to convert colours: the program shows the
// samples as stored, as Qt does.
QByteArray withoutColourChunks(const QByteArray &png)
{
    QByteArray out = png.left(8);
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const qsizetype length = qFromBigEndian<quint32>(png.constData() + at);
        const QByteArray type = png.mid(at + 4, 4);
        if (type != "gAMA" && type != "cHRM" && type != "sRGB" && type != "iCCP")
            out += png.mid(at, 12 + length);
        at += 12 + length;
    }
    return out;
}

// What libpng's simplified API makes of a PNG as 8-bit RGBA; 16-bit samples taken as sRGB, as
// for every other depth.
Decoded viaLibpng(const QByteArray &png)
{
    const QByteArray plain = withoutColourChunks(png);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, plain.constData(), size_t(plain.size())))
        return {};
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB; // reading the header clears the flags

    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    QByteArray rgba(qsizetype(PNG_IMAGE_SIZE(image)), '\0');
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    return {true, alpha, rgba};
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

// The same bytes and hasAlpha from memory and from a file as the reference gives.
void expectSame(const QByteArray &png, const char *name, const Decoded &expected)
{
    SCOPED_TRACE(name);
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

void expectSameAsQt(const QByteArray &png, const char *name)
{
    expectSame(png, name, viaQt(png));
}

void expectSameAsLibpng(const QByteArray &png, const char *name, const QByteArray &reference)
{
    const Decoded expected = viaLibpng(reference);
    EXPECT_TRUE(expected.ok) << name;
    expectSame(png, name, expected);
}

void expectSameAsLibpng(const QByteArray &png, const char *name)
{
    const Decoded expected = viaLibpng(png);
    EXPECT_TRUE(expected.ok) << name;
    expectSame(png, name, expected);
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
    Kind kind;
    kind.name = name;
    kind.colourType = colourType;
    kind.bitDepth = bitDepth;
    kind.interlaced = interlaced;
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
        keyed("RGB 16-bit, a transparent colour", PNG_COLOR_TYPE_RGB, 16, 0x4321),
        plain("RGBA 16-bit, interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 16, true),
        plain("grey and alpha 16-bit, interlaced", PNG_COLOR_TYPE_GRAY_ALPHA, 16, true),
        withGamma(plain("RGB 16-bit, gamma 1.0", PNG_COLOR_TYPE_RGB, 16), 1.0),
    };
    return table;
}

// An interlaced file is compared with the same samples not interlaced: libpng's simplified API
// gives other pixels for interlaced 16-bit samples with alpha, while its own rows (and Qt's,
// and the not interlaced file) agree.
TEST(PngReader, GivesLibpngsPixelsForEveryKindOfPng)
{
    for (const Kind &kind : kinds()) {
        const QByteArray png = pngOf(kind);
        Kind flat = kind;
        flat.interlaced = false;
        EXPECT_EQ(directOutcome(png), PngReadResult::Outcome::Decoded) << kind.name;
        expectSameAsLibpng(png, kind.name, pngOf(flat));
    }
}

// Red, green, blue and white at 16 bits, blue the transparent colour.
TEST(PngReader, MakesTheTransparentColourOfA16BitRgbFileTransparent)
{
    Kind kind = keyed("RGB 16-bit, blue transparent", PNG_COLOR_TYPE_RGB, 16, 0);
    std::vector<png_byte> row;
    for (const int rgb : {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF})
        for (const int shift : {16, 8, 0})
            row.insert(row.end(), 2, png_byte((rgb >> shift) & 0xFF));
    QByteArray png = pngOf(kind, 4, 1, {row});
    // The writer above keys r = g = b; blue is 0, 0, 0xFFFF.
    const qsizetype trns = png.indexOf("tRNS") - 4;
    ASSERT_GT(trns, 0);
    png.replace(trns, 18, QByteArray("\0\0\0\x06tRNS\0\0\0\0\xFF\xFF", 14) + QByteArray(4, '\0'));
    fixCrc(png, trns);

    const LoadResult loaded = decodeImage(png);
    ASSERT_TRUE(loaded) << loaded.reason.toStdString();
    EXPECT_TRUE(loaded.image->hasAlpha());
    const Rgba expected[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 0}, {255, 255, 255, 255}};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(loaded.image->pixel(x, 0), expected[x]) << "pixel " << x;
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

// An 8-bit RGBA (or RGB) PNG of the given image data, in IDAT chunks of at most `split` bytes,
// with `before` ahead of them, `between` after the first of them and `after` after the last.
QByteArray handMade(int width, int height, const QByteArray &zlibData, qsizetype split = 1 << 20,
                    const QByteArray &between = {}, const QByteArray &after = {}, const QByteArray &before = {},
                    int colourType = PNG_COLOR_TYPE_RGB_ALPHA)
{
    QByteArray header(13, '\0');
    qToBigEndian(quint32(width), header.data());
    qToBigEndian(quint32(height), header.data() + 4);
    header[8] = 8;
    header[9] = char(colourType);
    QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", header) + before;
    for (qsizetype at = 0; at < zlibData.size(); at += split) {
        png += chunk("IDAT", zlibData.mid(at, split));
        if (at == 0)
            png += between;
    }
    return png + after + chunk("IEND", {});
}

// Rows of the given filter bytes and varied samples, filtered data as it goes into deflate.
QByteArray filteredRows(int width, const std::vector<char> &filters, int channels = 4)
{
    QByteArray rows;
    for (std::size_t y = 0; y < filters.size(); ++y) {
        rows += filters[y];
        for (int i = 0; i < width * channels; ++i)
            rows += char((i * 37 + int(y) * 11) & 0xFF);
    }
    return rows;
}

// Deflate streams written bit by bit, for the forms a lenient inflater takes and zlib refuses.
class BitWriter
{
public:
    void bits(quint32 value, int count)
    {
        for (int i = 0; i < count; ++i) {
            m_byte |= ((value >> i) & 1u) << m_used;
            if (++m_used == 8) {
                m_bytes += char(m_byte);
                m_byte = 0;
                m_used = 0;
            }
        }
    }
    // Huffman codes go most significant bit first.
    void code(quint32 code, int length)
    {
        for (int i = length - 1; i >= 0; --i)
            bits((code >> i) & 1u, 1);
    }
    QByteArray finish()
    {
        if (m_used > 0)
            m_bytes += char(m_byte);
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    quint32 m_byte = 0;
    int m_used = 0;
};

QByteArray zlibWrapped(const QByteArray &deflated, const QByteArray &data)
{
    QByteArray adler(4, '\0');
    qToBigEndian(quint32(adler32(1, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size()))),
                 adler.data());
    return QByteArray("\x78\x01", 2) + deflated + adler;
}

// One dynamic block of literals whose header declares `lengthCodes` literal/length codes and
// `distanceCodes` distance codes; past 286 and 30 zlib refuses the header.
QByteArray zlibDynamic(const QByteArray &data, int lengthCodes, int distanceCodes)
{
    BitWriter out;
    out.bits(1, 1); // last block
    out.bits(2, 2); // dynamic codes
    out.bits(quint32(lengthCodes - 257), 5);
    out.bits(quint32(distanceCodes - 1), 5);
    // Code lengths 0, 1, 8 and 9, two bits each: 00, 01, 10, 11.
    const int order[] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1};
    out.bits(18 - 4, 4);
    for (const int symbol : order)
        out.bits(symbol == 0 || symbol == 1 || symbol == 8 || symbol == 9 ? 2 : 0, 3);
    const auto length = [&](int value) { out.code(value == 0 ? 0 : value == 1 ? 1 : value == 8 ? 2 : 3, 2); };
    // Literals 0 to 254 in 8 bits, 255 and the end of block in 9; one distance code of 1 bit.
    for (int symbol = 0; symbol < lengthCodes; ++symbol)
        length(symbol < 255 ? 8 : symbol <= 256 ? 9 : 0);
    for (int symbol = 0; symbol < distanceCodes; ++symbol)
        length(symbol == 0 ? 1 : 0);
    const auto literal = [&](int symbol) {
        if (symbol < 255)
            out.code(quint32(symbol), 8);
        else
            out.code(quint32(510 + symbol - 255), 9);
    };
    for (const char c : data)
        literal(quint8(c));
    literal(256);
    return zlibWrapped(out.finish(), data);
}

// One block of fixed codes whose last 258 bytes are a copy coded with symbol 286, which the
// format reserves; the data must end in 259 equal bytes.
QByteArray zlibFixedWithSymbol286(const QByteArray &data)
{
    BitWriter out;
    out.bits(1, 1);
    out.bits(1, 2); // fixed codes
    for (const char c : data.left(data.size() - 258)) {
        const int v = quint8(c);
        if (v < 144)
            out.code(quint32(0x30 + v), 8);
        else
            out.code(quint32(0x190 + v - 144), 9);
    }
    out.code(0xC0 + 286 - 280, 8);
    out.code(0, 5); // distance 1
    out.code(0, 7); // end of block
    return zlibWrapped(out.finish(), data);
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
    const QByteArray palette = chunk("PLTE", QByteArray(6, '\x40'));
    QByteArray zeroTail = filteredRows(70, {1, 3}) + QByteArray(1 + 70 * 4, '\0');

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
        {"a dynamic block", handMade(width, 7, zlibDynamic(rows, 286, 30)), nullptr},
        {"more than 286 length codes", handMade(width, 7, zlibDynamic(rows, 287, 30)), "too many length"},
        {"more than 30 distance codes", handMade(width, 7, zlibDynamic(rows, 286, 31)), "too many length"},
        {"the reserved length symbol 286", handMade(70, 3, zlibFixedWithSymbol286(zeroTail)), "invalid literal/length"},
        {"an unknown critical chunk after the image data", handMade(width, 7, data, 1 << 20, {}, chunk("CRIT", "abc")),
         "critical"},
        {"a second palette after the image data", handMade(width, 7, data, 1 << 20, {}, palette, palette), "PLTE"},
    };
    for (const auto &c : cases)
        expectVerdictAsQt(c.png, c.name, c.reason);

    // Qt supplies the end chunk's checksum when the file stops short of it, as some writers did.
    for (const QByteArray &whole : {handMade(width, 7, data, 1 << 20, {}, text), pngOf(indexed("palette", 4, 16))}) {
        for (int cut = 1; cut <= 4; ++cut)
            expectVerdictAsQt(whole.left(whole.size() - cut),
                              ("the end chunk's checksum cut by " + std::to_string(cut)).c_str(), nullptr);
    }
}

// libpng cancels a tRNS that comes before the palette of an RGB file, and reads it opaque.
TEST(PngReader, FollowsLibpngOnATransparentColourBeforeThePalette)
{
    const int width = 9;
    const QByteArray rows = filteredRows(width, {0, 1, 2}, 3);
    const QByteArray before = chunk("tRNS", QByteArray(6, '\0')) + chunk("PLTE", QByteArray(6, '\x40'));
    const QByteArray png = handMade(width, 3, zlibOf(rows), 1 << 20, {}, {}, before, PNG_COLOR_TYPE_RGB);
    expectSameAsLibpng(png, "tRNS before PLTE");
}

TEST(PngReader, WeighsTheHeaderAndLeavesTheDeviceWhereItWasWhenTooLarge)
{
    QBuffer buffer;
    buffer.setData(pngOf(plain("RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8)));
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(41);
    const PngReadResult result = readPng(buffer, 37 * 23 * 4 - 1);
    EXPECT_EQ(result.outcome, PngReadResult::Outcome::TooLarge);
    EXPECT_EQ(result.size, (ImageSize{37, 23}));
    EXPECT_EQ(buffer.pos(), 41);
}

// A buffer that counts the bytes read from it.
class CountingBuffer : public QBuffer
{
public:
    qint64 bytesRead = 0;

protected:
    qint64 readData(char *data, qint64 length) override
    {
        const qint64 got = QBuffer::readData(data, length);
        bytesRead += std::max<qint64>(got, 0);
        return got;
    }
};

// Every kind is read in one pass, also with text after the image data, as ImageMagick writes it
// (the headers of the first chunk and of the first image data chunk are read twice).
TEST(PngReader, ReadsAFileOnce)
{
    const QByteArray text = chunk("tEXt", QByteArray("date:create\0" "2026-01-01", 22));
    const QByteArray rgba = pngOf(plain("RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8), 300, 40);
    const qsizetype iend = rgba.indexOf("IEND") - 4;
    const struct
    {
        const char *name;
        QByteArray png;
    } cases[] = {
        {"RGBA", rgba},
        {"RGBA, text after the image data", QByteArray(rgba).insert(iend, text + text)},
        {"RGB 16-bit", pngOf(keyed("RGB 16-bit, a transparent colour", PNG_COLOR_TYPE_RGB, 16, 77), 300, 40)},
        {"palette", pngOf(indexed("palette 4-bit", 4, 16), 300, 40)},
    };
    for (const auto &c : cases) {
        CountingBuffer buffer;
        buffer.setData(c.png);
        buffer.open(QIODevice::ReadOnly);
        EXPECT_EQ(readPng(buffer, MaxDecodedBytes).outcome, PngReadResult::Outcome::Decoded) << c.name;
        EXPECT_LE(buffer.bytesRead, c.png.size() + 16) << c.name;
    }
}

// A large RGBA file is inflated and unfiltered into the image itself: the image and a small
// working set, not the whole filtered data beside it.
TEST(PngReader, NeedsLittleMoreMemoryThanTheImage)
{
    QImage picture(2048, 2048, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = qRgba(x & 255, y & 255, (x ^ y) & 255, (x + y) & 255);
    }
    QByteArray png;
    {
        QBuffer out(&png);
        out.open(QIODevice::WriteOnly);
        ASSERT_TRUE(picture.save(&out, "PNG", 90)); // fast, lightly compressed
    }
    picture = QImage();
    const qint64 imageBytes = 2048 * 2048 * 4;
    std::optional<PngReadResult> result;
    const std::optional<qint64> growth = peakGrowthOf([&] {
        QBuffer buffer(&png);
        buffer.open(QIODevice::ReadOnly);
        result = readPng(buffer, MaxDecodedBytes);
    });
    ASSERT_TRUE(result && result->outcome == PngReadResult::Outcome::Decoded);
    if (!growth)
        GTEST_SKIP() << "this system does not tell a process's peak memory";
    EXPECT_LT(*growth, imageBytes + (8 << 20));
}

} // namespace
