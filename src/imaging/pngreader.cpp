#include "pngreader.h"

#include "pngerror.h"
#include "pngplaindata.h"

#include <QIODevice>

#include <png.h>

#include <array>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct ReadState : PngErrorText
{
    QIODevice *device = nullptr;
};

void readData(png_structp png, png_bytep data, size_t length)
{
    auto *state = static_cast<ReadState *>(png_get_io_ptr(png));
    while (length > 0) {
        const qint64 got = state->device->read(reinterpret_cast<char *>(data), qint64(length));
        if (got <= 0)
            png_error(png, "unexpected end of file");
        data += got;
        length -= size_t(got);
    }
}

// Owns the read and info structures together, as libpng destroys them together.
class PngReadStruct
{
public:
    explicit PngReadStruct(ReadState *state)
        : m_png(png_create_read_struct(PNG_LIBPNG_VER_STRING, static_cast<PngErrorText *>(state), keepPngError,
                                        ignorePngWarning))
        , m_info(m_png ? png_create_info_struct(m_png) : nullptr)
    {
    }
    ~PngReadStruct() { png_destroy_read_struct(&m_png, &m_info, nullptr); }
    PngReadStruct(const PngReadStruct &) = delete;
    PngReadStruct &operator=(const PngReadStruct &) = delete;

    png_structp png() const { return m_png; }
    png_infop info() const { return m_info; }

private:
    png_structp m_png;
    png_infop m_info;
};

struct Header
{
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    int interlace = 0;
    bool transparency = false; // a tRNS chunk
    png_color_16 transparentColour = {};
    int transparentCount = 0;
    png_byte alphas[256] = {};
    int paletteSize = 0;
    png_color palette[256] = {};
};

// Everything between setjmp and its end is plain C calls on plain data: libpng leaves through
// longjmp on an error, which must not skip a C++ destructor.
bool readHeader(png_structp png, png_infop info, Header *header)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    png_get_IHDR(png, info, &header->width, &header->height, &header->bitDepth, &header->colourType,
                 &header->interlace, nullptr, nullptr);
    png_bytep alphas = nullptr;
    int count = 0;
    png_color_16p colour = nullptr;
    if (png_get_tRNS(png, info, &alphas, &count, &colour)) {
        header->transparency = true;
        if (colour)
            header->transparentColour = *colour;
        if (alphas && count > 0 && count <= 256) {
            header->transparentCount = count;
            std::memcpy(header->alphas, alphas, size_t(count));
        }
    }
    png_colorp palette = nullptr;
    int size = 0;
    if (png_get_PLTE(png, info, &palette, &size) && palette && size > 0 && size <= 256) {
        header->paletteSize = size;
        std::memcpy(header->palette, palette, sizeof(png_color) * size_t(size));
    }
    return true;
}

struct Plan
{
    bool packing = false;   // one byte per pixel, mapped through a table afterwards
    bool expand = false;    // tRNS to alpha, as Qt's reader asks
    bool greyToRgb = false;
    bool filler = false;    // opaque RGB made RGBA
    png_size_t rowBytes = 0;
    png_bytepp rows = nullptr;
};

bool readPixels(png_structp png, png_infop info, const Plan *plan)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    if (plan->packing)
        png_set_packing(png);
    if (plan->expand)
        png_set_expand(png);
    if (plan->greyToRgb)
        png_set_gray_to_rgb(png);
    if (plan->filler)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != plan->rowBytes)
        png_error(png, "unexpected row layout after conversion");
    png_read_image(png, plan->rows);
    png_read_end(png, nullptr);
    return true;
}

using ColourTable = std::array<Rgba, 256>;

// Qt reads palettes and grey of up to 8 bits as indexed images; these tables give the
// colours it then shows, entry by entry.
std::optional<ColourTable> tableFor(const Header &header, bool *hasAlpha)
{
    ColourTable table{};
    *hasAlpha = false;
    if (header.colourType == PNG_COLOR_TYPE_PALETTE) {
        // A 1-bit image becomes a two-colour image in Qt, padded or cut its own way.
        if (header.paletteSize == 0 || (header.bitDepth == 1 && header.paletteSize != 2))
            return std::nullopt;
        for (int i = 0; i < header.paletteSize; ++i) {
            const png_color &c = header.palette[i];
            const png_byte a = i < header.transparentCount ? header.alphas[i] : png_byte(255);
            table[size_t(i)] = {c.red, c.green, c.blue, a};
            *hasAlpha = *hasAlpha || a != 255;
        }
        // Qt shows an index past the palette as the first entry.
        for (int i = header.paletteSize; i < 256; ++i)
            table[size_t(i)] = table[0];
        return table;
    }
    const int levels = 1 << header.bitDepth;
    for (int i = 0; i < levels; ++i) {
        const auto c = std::uint8_t(i * 255 / (levels - 1));
        table[size_t(i)] = {c, c, c, 255};
    }
    if (header.transparency && header.transparentColour.gray < levels) {
        const int g = header.transparentColour.gray;
        // A 1-bit grey keeps its colour when transparent; deeper greys become transparent black.
        table[size_t(g)] = header.bitDepth == 1 ? Rgba{table[size_t(g)].r, table[size_t(g)].g, table[size_t(g)].b, 0}
                                                : Rgba{0, 0, 0, 0};
        *hasAlpha = true;
    }
    return table;
}

// The indices sit at the end of each row; expanding front to back never overwrites an index
// not yet read, as pixel x is written at 4x and index x + 1 is read from 3 * width + x + 1.
void expandRows(Image &image, const ColourTable &table)
{
    const auto width = std::size_t(image.width());
    std::uint8_t *bits = image.bits();
    for (int y = 0; y < image.height(); ++y) {
        std::uint8_t *row = bits + image.stride() * std::size_t(y);
        const std::uint8_t *indices = row + 3 * width;
        for (std::size_t x = 0; x < width; ++x) {
            const Rgba c = table[indices[x]];
            row[4 * x] = c.r;
            row[4 * x + 1] = c.g;
            row[4 * x + 2] = c.b;
            row[4 * x + 3] = c.a;
        }
    }
}

PngReadResult damaged(const ReadState &state)
{
    return {PngReadResult::Outcome::Damaged, std::nullopt, QString::fromUtf8(state.message)};
}

// Nothing when the plain path was tried and gave up; the file is then read again through libpng alone.
std::optional<PngReadResult> decode(QIODevice &device, qint64 maxBytes, bool plainPathAllowed)
{
    const auto notTaken = [] { return PngReadResult{}; };
    if (!device.seek(0))
        return notTaken();

    ReadState state;
    state.device = &device;
    PngReadStruct reader(&state);
    if (!reader.png() || !reader.info())
        return notTaken();
    png_set_read_fn(reader.png(), &state, readData);
    // Some writers declare a smaller deflate window than their data uses; trust the data.
    png_set_option(reader.png(), PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);

    auto header = std::make_unique<Header>();
    if (!readHeader(reader.png(), reader.info(), header.get()))
        return damaged(state);
    if (header->bitDepth > 8 || header->width == 0 || header->height == 0
        || qint64(header->width) * qint64(header->height) * 4 > maxBytes)
        return notTaken();

    // The common PNG skips libpng's row by row inflating and unfiltering, which take most of
    // the time of a large image.
    if (plainPathAllowed && header->bitDepth == 8 && header->interlace == PNG_INTERLACE_NONE
        && !header->transparency
        && (header->colourType == PNG_COLOR_TYPE_RGB || header->colourType == PNG_COLOR_TYPE_RGB_ALPHA)) {
        const PlainPngLayout layout{header->width, header->height, header->colourType == PNG_COLOR_TYPE_RGB ? 3 : 4};
        if (std::optional<Image> image = readPlainPngData(device, layout))
            return PngReadResult{PngReadResult::Outcome::Decoded, std::move(image), {}};
        return std::nullopt;
    }

    Plan plan;
    bool hasAlpha = false;
    std::optional<ColourTable> table;
    switch (header->colourType) {
    case PNG_COLOR_TYPE_PALETTE:
    case PNG_COLOR_TYPE_GRAY:
        table = tableFor(*header, &hasAlpha);
        if (!table)
            return notTaken();
        plan.packing = true;
        plan.rowBytes = header->width;
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        plan.expand = true;
        plan.greyToRgb = true;
        hasAlpha = true;
        plan.rowBytes = png_size_t(header->width) * 4;
        break;
    case PNG_COLOR_TYPE_RGB:
        plan.expand = true;
        hasAlpha = header->transparency;
        plan.filler = !hasAlpha;
        plan.rowBytes = png_size_t(header->width) * 4;
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        hasAlpha = true;
        plan.rowBytes = png_size_t(header->width) * 4;
        break;
    default:
        return notTaken();
    }

    Image image(int(header->width), int(header->height), hasAlpha);
    std::vector<png_bytep> rows(header->height);
    const std::size_t offset = table ? 3 * std::size_t(header->width) : 0;
    std::uint8_t *bits = image.bits();
    for (int y = 0; y < image.height(); ++y)
        rows[std::size_t(y)] = bits + image.stride() * std::size_t(y) + offset;
    plan.rows = rows.data();
    if (!readPixels(reader.png(), reader.info(), &plan))
        return damaged(state);
    if (table)
        expandRows(image, *table);
    return PngReadResult{PngReadResult::Outcome::Decoded, std::move(image), {}};
}

} // namespace

PngReadResult readPng(QIODevice &device, qint64 maxBytes)
{
    const qint64 resumeAt = device.pos();
    std::optional<PngReadResult> result = decode(device, maxBytes, true);
    if (!result)
        result = decode(device, maxBytes, false);
    if (result->outcome == PngReadResult::Outcome::NotTaken)
        device.seek(resumeAt);
    return std::move(*result);
}
