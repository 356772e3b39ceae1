#include "pngreader.h"

#include "pngerror.h"
#include "pngplaindata.h"

#include <QIODevice>
#include <QtEndian>

#include <png.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

struct ReadState : PngErrorText
{
    QIODevice *device = nullptr;
    bool readingEnd = false; // png_read_end has begun
};

void readData(png_structp png, png_bytep data, size_t length)
{
    auto *state = static_cast<ReadState *>(png_get_io_ptr(png));
    if (state->readingEnd && stopsShortOfTheEndCrc(*state->device, length)) {
        std::memcpy(data, EndChunkCrc, sizeof EndChunkCrc);
        state->device->seek(state->device->size());
        return;
    }
    while (length > 0) {
        const qint64 got = state->device->read(reinterpret_cast<char *>(data), qint64(length));
        if (got <= 0)
            png_error(png, "unexpected end of file");
        data += got;
        length -= size_t(got);
    }
}

// libpng's read structure with its info and end info, destroyed together as libpng asks, set up
// the same way for every read.
class PngReadStruct
{
public:
    explicit PngReadStruct(ReadState *state)
        : m_png(png_create_read_struct(PNG_LIBPNG_VER_STRING, static_cast<PngErrorText *>(state), keepPngError,
                                        ignorePngWarning))
        , m_info(m_png ? png_create_info_struct(m_png) : nullptr)
        , m_endInfo(m_png ? png_create_info_struct(m_png) : nullptr)
    {
        if (!m_png)
            return;
        png_set_read_fn(m_png, state, readData);
        // Some writers declare a smaller deflate window than their data uses; trust the data.
        png_set_option(m_png, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
        // Every ancillary chunk but tRNS changes nothing here (gamma and colour profiles are not
        // applied); skipped unread, none costs what its length claims. What libpng still keeps
        // is bounded all the same.
        png_set_keep_unknown_chunks(m_png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
        png_set_chunk_malloc_max(m_png, ChunkBytes);
    }
    ~PngReadStruct() { png_destroy_read_struct(&m_png, &m_info, &m_endInfo); }
    PngReadStruct(const PngReadStruct &) = delete;
    PngReadStruct &operator=(const PngReadStruct &) = delete;

    bool valid() const { return m_png && m_info && m_endInfo; }
    png_structp png() const { return m_png; }
    png_infop info() const { return m_info; }
    png_infop endInfo() const { return m_endInfo; }

private:
    static constexpr png_alloc_size_t ChunkBytes = 8 << 20;

    png_structp m_png;
    png_infop m_info;
    png_infop m_endInfo;
};

struct Header
{
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    int interlace = 0;
    bool transparency = false; // a tRNS chunk
    png_size_t rowBytes = 0;   // of a whole row as stored, unfiltered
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
    header->transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    header->rowBytes = png_get_rowbytes(png, info);
    return true;
}

// Every kind to 8-bit RGB or RGBA; libpng's own colour type afterwards tells which (a tRNS it
// cancelled adds no alpha).
bool prepareRows(png_structp png, png_infop info, int *channels, png_size_t *rowBytes)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    *channels = png_get_channels(png, info);
    *rowBytes = png_get_rowbytes(png, info);
    return true;
}

bool readRows(png_structp png, png_infop endInfo, png_bytepp rows, ReadState *state)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    state->readingEnd = true;
    png_read_end(png, endInfo);
    return true;
}

// RGB rows stand at the back of each RGBA row, spread in place.
void spreadRgbRows(Image &image)
{
    const auto width = std::size_t(image.width());
    for (int y = 0; y < image.height(); ++y)
        spreadRgbRow(image.row(y) + width, image.row(y), width);
}

PngReadResult damaged(const QString &reason)
{
    return {PngReadResult::Outcome::Damaged, std::nullopt, reason, {}};
}

PngReadResult damaged(const ReadState &state)
{
    return damaged(QString::fromUtf8(state.message));
}

// Deflate makes at most 1032 bytes of one: a file whose rest cannot inflate to the header's
// samples is damaged, and nothing of their size is allocated for it. The rows counted are whole
// rows as stored, unfiltered: an interlaced image's passes hold a little more than these.
bool dataCanFill(const QIODevice &device, const Header &header)
{
    if (device.isSequential())
        return true;
    return quint64(header.rowBytes) * header.height / 1032 <= quint64(std::max<qint64>(0, device.size() - device.pos()));
}

// libpng refuses an ancillary chunk it knows that comes before IHDR; as those are skipped
// unread here, they are looked for first. The name of the first one, or nothing.
std::optional<QByteArray> knownChunkBeforeHeader(QIODevice &device)
{
    static const char *const known[] = {"bKGD", "cHRM", "eXIf", "gAMA", "hIST", "iCCP", "iTXt", "oFFs", "pCAL",
                                        "pHYs", "sBIT", "sCAL", "sPLT", "sRGB", "tEXt", "tIME", "zTXt"};
    std::optional<QByteArray> found;
    char head[8];
    for (qint64 at = 8; !device.isSequential() && device.seek(at) && device.read(head, 8) == 8;
         at += 12 + qint64(qFromBigEndian<quint32>(head))) {
        const QByteArray type(head + 4, 4);
        if (type == "IHDR")
            break;
        if (std::any_of(std::begin(known), std::end(known), [&](const char *name) { return type == name; })) {
            found = type;
            break;
        }
    }
    device.seek(0);
    return found;
}

// Reads the header from the start of the device, as every read begins: nothing when it was read,
// else the verdict.
std::optional<PngReadResult> startReading(QIODevice &device, const PngReadStruct &reader, const ReadState &state,
                                          Header *header)
{
    if (!device.seek(0))
        return PngReadResult{};
    if (const std::optional<QByteArray> chunk = knownChunkBeforeHeader(device))
        return damaged(QStringLiteral("%1: missing IHDR").arg(QString::fromLatin1(*chunk)));
    if (!reader.valid())
        return PngReadResult{};
    if (!readHeader(reader.png(), reader.info(), header))
        return damaged(state);
    return std::nullopt;
}

// Nothing when the plain path was tried and gave up; the file is then read again through libpng alone.
std::optional<PngReadResult> decode(QIODevice &device, qint64 maxBytes, bool plainPathAllowed)
{
    ReadState state;
    state.device = &device;
    PngReadStruct reader(&state);
    Header header;
    if (std::optional<PngReadResult> refused = startReading(device, reader, state, &header))
        return refused;
    const ImageSize size{int(header.width), int(header.height)};
    if (qint64(header.width) * qint64(header.height) * 4 > maxBytes)
        return PngReadResult{PngReadResult::Outcome::TooLarge, std::nullopt, {}, size};
    if (!dataCanFill(device, header))
        return damaged(QStringLiteral("too little image data for %1 x %2 pixels").arg(size.width).arg(size.height));

    // The common PNG skips libpng's row by row inflating and unfiltering, which take most of
    // the time of a large image.
    if (plainPathAllowed && header.bitDepth == 8 && header.interlace == PNG_INTERLACE_NONE && !header.transparency
        && (header.colourType == PNG_COLOR_TYPE_RGB || header.colourType == PNG_COLOR_TYPE_RGB_ALPHA)) {
        const int channels = header.colourType == PNG_COLOR_TYPE_RGB ? 3 : 4;
        Image image(size.width, size.height, channels == 4);
        if (!readPlainPngData(device, {header.width, header.height, channels}, image))
            return std::nullopt;
        return PngReadResult{PngReadResult::Outcome::Decoded, std::move(image), {}, size};
    }

    int channels = 0;
    png_size_t rowBytes = 0;
    if (!prepareRows(reader.png(), reader.info(), &channels, &rowBytes))
        return damaged(state);
    if ((channels != 3 && channels != 4) || rowBytes != png_size_t(header.width) * png_size_t(channels))
        return damaged(QStringLiteral("unexpected row layout after conversion"));
    Image image(size.width, size.height, channels == 4);
    std::vector<png_bytep> rows(header.height);
    const std::size_t offset = channels == 3 ? std::size_t(header.width) : 0;
    for (int y = 0; y < image.height(); ++y)
        rows[std::size_t(y)] = image.row(y) + offset;
    if (!readRows(reader.png(), reader.endInfo(), rows.data(), &state))
        return damaged(state);
    if (channels == 3)
        spreadRgbRows(image);
    return PngReadResult{PngReadResult::Outcome::Decoded, std::move(image), {}, size};
}

} // namespace

PngReadResult readPng(QIODevice &device, qint64 maxBytes)
{
    const qint64 resumeAt = device.pos();
    std::optional<PngReadResult> result = decode(device, maxBytes, true);
    if (!result)
        result = decode(device, maxBytes, false);
    if (result->outcome == PngReadResult::Outcome::NotTaken || result->outcome == PngReadResult::Outcome::TooLarge)
        device.seek(resumeAt);
    return std::move(*result);
}

std::optional<ImageSize> readPngSize(QIODevice &device)
{
    const qint64 resumeAt = device.pos();
    std::optional<ImageSize> size;
    {
        ReadState state;
        state.device = &device;
        PngReadStruct reader(&state);
        Header header;
        if (!startReading(device, reader, state, &header))
            size = ImageSize{int(header.width), int(header.height)};
    }
    device.seek(resumeAt);
    return size;
}
