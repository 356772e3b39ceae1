/*
 * Encodes an Image as PNG bytes in memory through libpng, and can write those bytes to a file in
 * one piece. encodePng turns the image into a Layout: palette indices from toIndexedImage for
 * format 1, or row pointers straight into the image's own pixels otherwise. It then points a
 * WriteState at the output buffer and hands the Layout to encode, which makes every libpng call
 * after a setjmp. A libpng error jumps back there, makes encode return false and is thrown as an
 * Error carrying the message left in the state.
 */
#include "pngwriter.h"

#include "atomicfile.h"
#include "colourreduction.h"
#include "error.h"
#include "pngerror.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace {

// The I/O pointer libpng passes back to writeData; `out` must stay alive until encoding ends.
struct WriteState : PngErrorText
{
    QByteArray *out = nullptr;
};

// Appends each block libpng produces to the buffer, in order; the buffer is reserved ahead, so
// appending never fails here.
void writeData(png_structp png, png_bytep data, size_t length)
{
    auto *state = static_cast<WriteState *>(png_get_io_ptr(png));
    state->out->append(reinterpret_cast<const char *>(data), qsizetype(length));
}

// Output goes to memory, so there is nothing to flush.
void flushData(png_structp) {}

// Owns the write and info structures together, as libpng destroys them together.
class PngWriteStruct
{
public:
    // The info structure is made only when the write structure was, so either pointer may be null;
    // encodePng checks both before use.
    explicit PngWriteStruct(WriteState *state)
        : m_png(png_create_write_struct(PNG_LIBPNG_VER_STRING, static_cast<PngErrorText *>(state), keepPngError,
                                        ignorePngWarning))
        , m_info(m_png ? png_create_info_struct(m_png) : nullptr)
    {
    }
    ~PngWriteStruct() { png_destroy_write_struct(&m_png, &m_info); }
    PngWriteStruct(const PngWriteStruct &) = delete;
    PngWriteStruct &operator=(const PngWriteStruct &) = delete;

    png_structp png() const { return m_png; }
    png_infop info() const { return m_info; }

private:
    png_structp m_png;
    png_infop m_info;
};

// Everything encode needs, prepared beforehand so only plain pointers and numbers cross the
// setjmp.
struct Layout
{
    int width = 0;
    int height = 0;
    int colourType = PNG_COLOR_TYPE_RGB;
    bool stripFiller = false; // rows hold RGBA, the file RGB
    const png_color *palette = nullptr;
    int paletteSize = 0;
    const png_byte *transparency = nullptr;
    int transparencySize = 0;
    // Always 0 to 9 once encodePng has clamped it.
    int level = 6;
    bool strongest = false;
    // One pointer per image row, owned by a vector in encodePng.
    png_bytep *rows = nullptr;
};

// Everything between setjmp and its end is plain C calls on prepared data: libpng leaves
// through longjmp on an error, which must not skip a C++ destructor.
bool encode(png_structp png, png_infop info, const Layout &layout)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, layout.level);
    if (layout.strongest) {
        // The strongest setting zlib has: level 9 with the largest window and the most
        // memory for its match state.
        png_set_compression_window_bits(png, 15);
        png_set_compression_mem_level(png, 9);
    }
    png_set_IHDR(png, info, png_uint_32(layout.width), png_uint_32(layout.height), 8, layout.colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    if (layout.palette)
        png_set_PLTE(png, info, layout.palette, layout.paletteSize);
    if (layout.transparency)
        png_set_tRNS(png, info, layout.transparency, layout.transparencySize, nullptr);
    png_write_info(png, info);
    // Rows stay four bytes per pixel, and libpng drops the fourth byte as it writes, so no RGB
    // copy of the image is made.
    if (layout.stripFiller)
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_write_image(png, layout.rows);
    // No end info, so nothing follows the image data but IEND.
    png_write_end(png, nullptr);
    return true;
}

} // namespace

QByteArray encodePng(const Image &image, int format, int compression)
{
    if (image.isNull())
        throw Error(QStringLiteral("Cannot write an empty image as PNG"));

    Layout layout;
    layout.width = image.width();
    layout.height = image.height();
    // For example, compression 12 gives level 9 with strongest set, and -3 gives level 0.
    layout.level = std::clamp(compression, 0, 9);
    layout.strongest = compression >= 10;

    // Declared outside the branch because the layout points into them until encode returns.
    IndexedImage indexed;
    std::vector<png_color> palette;
    std::vector<png_byte> transparency;
    std::vector<png_bytep> rows(std::size_t(image.height()));
    if (format == Format256Colors) {
        indexed = toIndexedImage(image);
        for (const Rgba &c : indexed.palette)
            palette.push_back({c.r, c.g, c.b});
        layout.colourType = PNG_COLOR_TYPE_PALETTE;
        layout.palette = palette.data();
        layout.paletteSize = int(palette.size());
        // tRNS holds alpha for the first translucentCount palette entries only; PNG treats entries
        // past the end of tRNS as opaque.
        if (image.hasAlpha() && indexed.translucentCount > 0) {
            for (int i = 0; i < indexed.translucentCount; ++i)
                transparency.push_back(indexed.palette[std::size_t(i)].a);
            layout.transparency = transparency.data();
            layout.transparencySize = int(transparency.size());
        }
        // Indices are packed at width bytes per row, so row y starts at y times width.
        for (int y = 0; y < image.height(); ++y)
            rows[std::size_t(y)] = indexed.indices.data() + std::size_t(y) * std::size_t(image.width());
    } else {
        layout.colourType = image.hasAlpha() ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
        layout.stripFiller = !image.hasAlpha();
        // libpng takes non-const rows but only reads them.
        auto *bits = const_cast<png_bytep>(image.bits());
        // Rows follow the image's stride, four bytes per pixel whether or not it has alpha, which
        // is why stripFiller is needed for RGB.
        for (int y = 0; y < image.height(); ++y)
            rows[std::size_t(y)] = bits + image.stride() * std::size_t(y);
    }
    layout.rows = rows.data();

    QByteArray out;
    // Room for deflate's worst case, so the buffer never moves while it fills; pages that
    // are never written cost nothing.
    const std::size_t raw = image.byteCount() + std::size_t(image.height());
    out.reserve(qsizetype(raw + raw / 1000 + 4096));
    WriteState state;
    state.out = &out;
    PngWriteStruct writer(&state);
    if (!writer.png() || !writer.info())
        throw Error(QStringLiteral("Cannot encode PNG: out of memory"));
    png_set_write_fn(writer.png(), &state, writeData, flushData);
    // False means libpng jumped back after an error; its text is in state.message.
    if (!encode(writer.png(), writer.info(), layout))
        throw Error(QStringLiteral("Cannot encode PNG: %1").arg(QString::fromUtf8(state.message)));
    return out;
}

void writePng(const QString &path, const Image &image, int format, int compression)
{
    // Encoding finishes before the file is touched, so an encoding error leaves the target as it
    // was.
    writeFileAtomically(path, encodePng(image, format, compression));
}
