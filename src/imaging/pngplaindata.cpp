#include "pngplaindata.h"

#include <QIODevice>

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <vector>

namespace {

constexpr std::uint32_t typeOf(const char (&name)[5])
{
    return std::uint32_t(std::uint8_t(name[0])) << 24 | std::uint32_t(std::uint8_t(name[1])) << 16
           | std::uint32_t(std::uint8_t(name[2])) << 8 | std::uint32_t(std::uint8_t(name[3]));
}

std::uint32_t bigEndian(const std::uint8_t *p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

bool readExactly(QIODevice &device, std::uint8_t *data, std::size_t length)
{
    while (length > 0) {
        const qint64 got = device.read(reinterpret_cast<char *>(data), qint64(length));
        if (got <= 0)
            return false;
        data += got;
        length -= std::size_t(got);
    }
    return true;
}

// libpng refuses a chunk length past 2^31 - 1.
constexpr std::uint32_t LargestChunk = 0x7FFFFFFF;

// The chunks of a PNG read in order, with their CRC checked as libpng checks it: the
// image data handed to zlib as libpng hands it over (at most 8 KiB at a time, never past the
// current chunk), so zlib meets the same input and comes to the same verdict.
class ChunkReader
{
public:
    enum class Refill { Data, End, Fault };

    explicit ChunkReader(QIODevice &device, std::uint32_t idatLimit) : m_device(device), m_idatLimit(idatLimit) {}

    // Reads the header of the next chunk; the current one must have been read to its end.
    bool next()
    {
        if (!readExactly(m_device, m_head, sizeof m_head) || length() > LargestChunk)
            return false;
        m_left = length();
        m_crc = std::uint32_t(crc32(0, m_head + 4, 4));
        return type() != typeOf("IDAT") || m_left <= m_idatLimit;
    }
    std::uint32_t type() const { return bigEndian(m_head + 4); }
    std::uint32_t length() const { return bigEndian(m_head); }

    // The next piece of image data for zlib; End when the chunk after the image data is not
    // IDAT (its header is then read), Fault on a read or CRC error.
    Refill refill(z_stream &stream)
    {
        while (m_left == 0) {
            if (!finishChunk() || !next())
                return Refill::Fault;
            if (type() != typeOf("IDAT"))
                return Refill::End;
        }
        const auto piece = std::min<std::uint32_t>(m_left, sizeof m_buffer);
        if (!readExactly(m_device, m_buffer, piece))
            return Refill::Fault;
        m_crc = std::uint32_t(crc32(m_crc, m_buffer, piece));
        m_left -= piece;
        stream.next_in = m_buffer;
        stream.avail_in = piece;
        return Refill::Data;
    }

    // Reads the rest of the current chunk and its CRC; false when the CRC differs.
    bool finishChunk()
    {
        while (m_left > 0) {
            const auto piece = std::min<std::uint32_t>(m_left, sizeof m_buffer);
            if (!readExactly(m_device, m_buffer, piece))
                return false;
            m_crc = std::uint32_t(crc32(m_crc, m_buffer, piece));
            m_left -= piece;
        }
        std::uint8_t stored[4];
        if (type() == typeOf("IEND") && stopsShortOfTheEndCrc(m_device, sizeof stored)) {
            std::memcpy(stored, EndChunkCrc, sizeof stored);
            m_device.seek(m_device.size());
        } else if (!readExactly(m_device, stored, sizeof stored)) {
            return false;
        }
        return m_crc == bigEndian(stored);
    }

    // Skips the rest of an ancillary chunk, whose CRC libpng only warns about.
    bool skipChunk()
    {
        std::uint8_t stored[4];
        return m_device.seek(m_device.pos() + qint64(m_left)) && readExactly(m_device, stored, sizeof stored)
               && m_device.pos() <= m_device.size();
    }

private:
    QIODevice &m_device;
    std::uint32_t m_idatLimit;
    std::uint8_t m_head[8] = {};
    std::uint32_t m_left = 0;
    std::uint32_t m_crc = 0;
    std::uint8_t m_buffer[8192];
};

class Inflater
{
public:
    Inflater() { m_ready = inflateInit2(&m_stream, 15) == Z_OK; }
    ~Inflater()
    {
        if (m_ready)
            inflateEnd(&m_stream);
    }
    Inflater(const Inflater &) = delete;
    Inflater &operator=(const Inflater &) = delete;

    bool ready() const { return m_ready; }
    z_stream &stream() { return m_stream; }

private:
    z_stream m_stream{};
    bool m_ready = false;
};

[[maybe_unused]] std::uint8_t paeth(std::uint8_t a, std::uint8_t b, std::uint8_t c)
{
    const int p = int(a) + int(b) - int(c);
    const int pa = std::abs(p - int(a));
    const int pb = std::abs(p - int(b));
    const int pc = std::abs(p - int(c));
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

#if defined(__SSE2__)
std::uint32_t load(const std::uint8_t *p, int bytes)
{
    std::uint32_t v = 0;
    std::memcpy(&v, p, std::size_t(bytes));
    return v;
}

// Paeth one pixel at a time, its channels side by side in 16-bit lanes: the predictor depends
// on the pixel just made, so pixels cannot go side by side. The same choice as paeth() below,
// tie rules included.
template<int Bpp>
void paethRow(const std::uint8_t *in, const std::uint8_t *prior, std::uint8_t *out, std::size_t length)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i a = zero;
    __m128i c = zero;
    for (std::size_t i = 0; i < length; i += Bpp) {
        const __m128i b = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(load(prior + i, Bpp))), zero);
        const __m128i fromA = _mm_sub_epi16(b, c); // p - a
        const __m128i fromB = _mm_sub_epi16(a, c); // p - b
        const __m128i fromC = _mm_add_epi16(fromA, fromB);
        const __m128i pa = _mm_max_epi16(fromA, _mm_sub_epi16(zero, fromA));
        const __m128i pb = _mm_max_epi16(fromB, _mm_sub_epi16(zero, fromB));
        const __m128i pc = _mm_max_epi16(fromC, _mm_sub_epi16(zero, fromC));
        const __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
        const __m128i takeA = _mm_cmpeq_epi16(smallest, pa);
        const __m128i takeB = _mm_andnot_si128(takeA, _mm_cmpeq_epi16(smallest, pb));
        const __m128i takeC = _mm_andnot_si128(_mm_or_si128(takeA, takeB), _mm_set1_epi16(-1));
        const __m128i predicted = _mm_or_si128(_mm_or_si128(_mm_and_si128(takeA, a), _mm_and_si128(takeB, b)),
                                               _mm_and_si128(takeC, c));
        const __m128i made = _mm_add_epi8(_mm_cvtsi32_si128(int(load(in + i, Bpp))), _mm_packus_epi16(predicted, zero));
        const auto bytes = std::uint32_t(_mm_cvtsi128_si32(made));
        std::memcpy(out + i, &bytes, Bpp);
        a = _mm_unpacklo_epi8(made, zero);
        c = b;
    }
}
#endif

// One row as the PNG filter types define it; `prior` is the previous row unfiltered (zeros
// above the first row). `out` may not overlap `in` or `prior`.
template<int Bpp>
bool unfilterRow(std::uint8_t filter, const std::uint8_t *in, const std::uint8_t *prior, std::uint8_t *out,
                 std::size_t length)
{
    switch (filter) {
    case 0:
        std::memcpy(out, in, length);
        return true;
    case 1:
        for (std::size_t i = 0; i < Bpp; ++i)
            out[i] = in[i];
        for (std::size_t i = Bpp; i < length; ++i)
            out[i] = std::uint8_t(in[i] + out[i - Bpp]);
        return true;
    case 2:
        for (std::size_t i = 0; i < length; ++i)
            out[i] = std::uint8_t(in[i] + prior[i]);
        return true;
    case 3:
        for (std::size_t i = 0; i < Bpp; ++i)
            out[i] = std::uint8_t(in[i] + (prior[i] >> 1));
        for (std::size_t i = Bpp; i < length; ++i)
            out[i] = std::uint8_t(in[i] + ((unsigned(out[i - Bpp]) + prior[i]) >> 1));
        return true;
    case 4:
#if defined(__SSE2__)
        paethRow<Bpp>(in, prior, out, length);
#else
        for (std::size_t i = 0; i < Bpp; ++i)
            out[i] = std::uint8_t(in[i] + prior[i]);
        for (std::size_t i = Bpp; i < length; ++i)
            out[i] = std::uint8_t(in[i] + paeth(out[i - Bpp], prior[i], prior[i - Bpp]));
#endif
        return true;
    default:
        return false; // libpng names the fault
    }
}


// The filtered rows are inflated a few at a time, into a block of about this size.
constexpr std::size_t BlockBytes = 256 * 1024;

// Unfilters `count` filtered rows from `filtered` into the image from row `y` on. RGB rows go
// through two alternating rows of their own (`rgb`), each then spread into an opaque RGBA row.
bool unfilterRows(const std::uint8_t *filtered, int y, int count, int channels, std::uint8_t *rgb, Image &image)
{
    const auto width = std::size_t(image.width());
    const std::size_t length = width * std::size_t(channels);
    for (int i = 0; i < count; ++i, ++y) {
        const std::uint8_t *in = filtered + (length + 1) * std::size_t(i);
        std::uint8_t *out = image.row(y);
        if (channels == 4) {
            const std::uint8_t *prior = y > 0 ? image.row(y - 1) : rgb; // rgb holds zeros here
            if (!unfilterRow<4>(in[0], in + 1, prior, out, length))
                return false;
            continue;
        }
        std::uint8_t *current = rgb + length * std::size_t(y % 2);
        const std::uint8_t *prior = rgb + length * std::size_t((y + 1) % 2);
        if (!unfilterRow<3>(in[0], in + 1, prior, current, length))
            return false;
        spreadRgbRow(current, out, width);
    }
    return true;
}

// After the last row libpng inflates whatever else the stream holds, into nothing, until it
// ends: a deflate error is then only a warning, yet running out of image data chunks while
// the stream goes on is an error.
bool drainStream(ChunkReader &chunks, z_stream &stream)
{
    std::uint8_t sink[1024];
    std::size_t extra = 0;
    do {
        if (stream.avail_in == 0 && chunks.refill(stream) != ChunkReader::Refill::Data)
            return false;
        stream.next_out = sink;
        stream.avail_out = sizeof sink;
        const int result = inflate(&stream, Z_NO_FLUSH);
        extra += sizeof sink - stream.avail_out;
        if (result != Z_OK)
            return true;
    } while (extra > 0);
    return true;
}

bool isLetter(std::uint8_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The chunks after the image data, as libpng's png_read_end with an end info takes them: more
// IDAT chunks and ancillary chunks are passed over, IEND ends the file; anything else is
// libpng's to judge.
bool readEnd(ChunkReader &chunks)
{
    for (;;) {
        const std::uint32_t type = chunks.type();
        if (type == typeOf("IEND"))
            return chunks.length() == 0 && chunks.finishChunk();
        const std::uint8_t first = std::uint8_t(type >> 24);
        const bool ancillary = (first & 0x20) != 0 && isLetter(first) && isLetter(std::uint8_t(type >> 16))
                               && isLetter(std::uint8_t(type >> 8)) && isLetter(std::uint8_t(type));
        if (type == typeOf("IDAT")) {
            if (!chunks.finishChunk())
                return false;
        } else if (!ancillary || !chunks.skipChunk()) {
            return false;
        }
        if (!chunks.next())
            return false;
    }
}

} // namespace

bool stopsShortOfTheEndCrc(const QIODevice &device, std::size_t length)
{
    return length == 4 && !device.isSequential() && device.size() - device.pos() < 4;
}

bool readPlainPngData(QIODevice &device, const PlainPngLayout &layout, Image &image)
{
    if (layout.width == 0 || layout.height == 0 || (layout.channels != 3 && layout.channels != 4)
        || image.width() != int(layout.width) || image.height() != int(layout.height))
        return false;
    const std::size_t rowBytes = std::size_t(layout.width) * std::size_t(layout.channels);
    // libpng refuses an IDAT chunk longer than the filtered data plus deflate's overhead.
    const std::uint64_t filteredBytes = std::uint64_t(rowBytes + 1) * layout.height;
    const std::uint64_t idatLimit = filteredBytes + 6 + 5 * (filteredBytes / 32566 + 1);

    if (!device.seek(device.pos() - 8))
        return false;
    ChunkReader chunks(device, std::uint32_t(std::min<std::uint64_t>(idatLimit, LargestChunk)));
    if (!chunks.next() || chunks.type() != typeOf("IDAT"))
        return false;
    Inflater inflater;
    if (!inflater.ready())
        return false;
    z_stream &stream = inflater.stream();

    const auto rowsPerBlock = int(std::max<std::size_t>(1, BlockBytes / (rowBytes + 1)));
    std::vector<std::uint8_t> block(std::size_t(std::min<std::uint32_t>(std::uint32_t(rowsPerBlock), layout.height))
                                    * (rowBytes + 1));
    std::vector<std::uint8_t> rgb(2 * rowBytes, 0);
    bool ended = false;
    for (int y = 0; y < image.height();) {
        const int count = std::min(rowsPerBlock, image.height() - y);
        stream.next_out = block.data();
        stream.avail_out = uInt(std::size_t(count) * (rowBytes + 1));
        while (stream.avail_out > 0) {
            if (stream.avail_in == 0 && chunks.refill(stream) != ChunkReader::Refill::Data)
                return false;
            const int result = inflate(&stream, Z_NO_FLUSH);
            if (result == Z_STREAM_END) {
                ended = true;
                if (stream.avail_out > 0)
                    return false;
            } else if (result != Z_OK) {
                return false;
            }
        }
        if (!unfilterRows(block.data(), y, count, layout.channels, rgb.data(), image))
            return false;
        y += count;
    }
    if (!ended && !drainStream(chunks, stream))
        return false;
    if (chunks.type() == typeOf("IDAT") && (!chunks.finishChunk() || !chunks.next()))
        return false;
    return readEnd(chunks);
}
