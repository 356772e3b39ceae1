#include "pngplaindata.h"

#include <QIODevice>

#include <libdeflate.h>

#include <cstring>
#include <memory>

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

// The CRC that ends a chunk, over its type and data.
bool crcMatches(QIODevice &device, const std::uint8_t *type, const std::uint8_t *data, std::size_t length)
{
    std::uint8_t stored[4];
    if (!readExactly(device, stored, 4))
        return false;
    std::uint32_t crc = libdeflate_crc32(0, type, 4);
    if (length > 0) // libdeflate takes a null buffer as asking for the initial value
        crc = libdeflate_crc32(crc, data, length);
    return crc == bigEndian(stored);
}

struct FreeDecompressor
{
    void operator()(libdeflate_decompressor *d) const { libdeflate_free_decompressor(d); }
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

bool unfilterRgba(const std::uint8_t *filtered, Image &image)
{
    const std::size_t length = image.stride();
    const std::vector<std::uint8_t> zeros(length, 0);
    const std::uint8_t *prior = zeros.data();
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t *in = filtered + (length + 1) * std::size_t(y);
        std::uint8_t *out = image.bits() + length * std::size_t(y);
        if (!unfilterRow<4>(in[0], in + 1, prior, out, length))
            return false;
        prior = out;
    }
    return true;
}

// RGB rows unfilter into two alternating rows, each then spread into an opaque RGBA row.
bool unfilterRgb(const std::uint8_t *filtered, Image &image)
{
    const auto width = std::size_t(image.width());
    const std::size_t length = 3 * width;
    std::vector<std::uint8_t> rows(2 * length, 0);
    std::uint8_t *prior = rows.data();
    std::uint8_t *current = rows.data() + length;
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t *in = filtered + (length + 1) * std::size_t(y);
        if (!unfilterRow<3>(in[0], in + 1, prior, current, length))
            return false;
        std::uint8_t *out = image.bits() + image.stride() * std::size_t(y);
        for (std::size_t x = 0; x < width; ++x) {
            out[4 * x] = current[3 * x];
            out[4 * x + 1] = current[3 * x + 1];
            out[4 * x + 2] = current[3 * x + 2];
            out[4 * x + 3] = 0xFF;
        }
        std::swap(prior, current);
    }
    return true;
}

} // namespace

std::optional<Image> readPlainPngData(QIODevice &device, const PlainPngLayout &layout)
{
    if (layout.width == 0 || layout.height == 0 || (layout.channels != 3 && layout.channels != 4))
        return std::nullopt;
    const std::size_t rowBytes = std::size_t(layout.width) * std::size_t(layout.channels);
    const std::size_t filteredBytes = (rowBytes + 1) * std::size_t(layout.height);
    // libpng refuses an IDAT chunk longer than the filtered data plus deflate's overhead, and any
    // chunk past 2^31 - 1 bytes; all the image data together staying below both keeps its verdict.
    const std::size_t dataLimit = filteredBytes + 6 + 5 * (filteredBytes / 32566 + 1);
    constexpr std::size_t chunkLimit = 0x7FFFFFFF;

    if (!device.seek(device.pos() - 8))
        return std::nullopt;
    std::vector<std::uint8_t> compressed;
    std::uint8_t head[8];
    for (;;) {
        if (!readExactly(device, head, sizeof head))
            return std::nullopt;
        const std::size_t length = bigEndian(head);
        if (bigEndian(head + 4) != typeOf("IDAT"))
            break;
        if (length > chunkLimit || length > dataLimit - compressed.size())
            return std::nullopt;
        const std::size_t at = compressed.size();
        compressed.resize(at + length);
        if (!readExactly(device, compressed.data() + at, length)
            || !crcMatches(device, head + 4, compressed.data() + at, length))
            return std::nullopt;
    }
    // Chunks after the image data are libpng's to judge; IEND alone is plain.
    if (bigEndian(head + 4) != typeOf("IEND") || bigEndian(head) != 0 || !crcMatches(device, head + 4, nullptr, 0))
        return std::nullopt;
    // Deflate expands at most 1032 to 1: less data cannot fill the rows, and then nothing
    // of their size is allocated for it.
    if (compressed.empty() || filteredBytes / 1032 > compressed.size())
        return std::nullopt;

    const std::unique_ptr<libdeflate_decompressor, FreeDecompressor> decompressor(libdeflate_alloc_decompressor());
    if (!decompressor)
        return std::nullopt;
    const auto filtered = std::make_unique_for_overwrite<std::uint8_t[]>(filteredBytes);
    std::size_t taken = 0;
    std::size_t made = 0;
    const libdeflate_result result = libdeflate_zlib_decompress_ex(
        decompressor.get(), compressed.data(), compressed.size(), filtered.get(), filteredBytes, &taken, &made);
    if (result != LIBDEFLATE_SUCCESS || taken != compressed.size() || made != filteredBytes)
        return std::nullopt;

    Image image(int(layout.width), int(layout.height), layout.channels == 4);
    const bool unfiltered = layout.channels == 4 ? unfilterRgba(filtered.get(), image) : unfilterRgb(filtered.get(), image);
    if (!unfiltered)
        return std::nullopt;
    return image;
}
