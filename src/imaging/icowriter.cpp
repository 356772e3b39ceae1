#include "icowriter.h"

#include "atomicfile.h"
#include "pngwriter.h"
#include "rendercache.h"
#include "resampler.h"
#include "stagetimer.h"

#include <vector>

namespace {

// Frames up to this size are 32-bit bitmaps, which every Windows version and resource
// compiler reads; larger ones are PNG data, which keeps the file small.
constexpr int LargestBitmapFrame = 128;
constexpr int EmbeddedPngCompression = 6;

void put16(QByteArray &out, unsigned v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

void put32(QByteArray &out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A BITMAPINFOHEADER with the doubled height of colour and mask, bottom-up BGRA rows, then
// the 1-bit AND mask, whose rows are padded to 32 bits. The mask marks the pixels that are
// less than half opaque, for readers that ignore the alpha channel.
QByteArray bitmapFrame(const Image &frame)
{
    const int w = frame.width();
    const int h = frame.height();
    const int maskStride = ((w + 31) / 32) * 4;
    QByteArray out;
    out.reserve(40 + w * h * 4 + maskStride * h);
    put32(out, 40);
    put32(out, std::uint32_t(w));
    put32(out, std::uint32_t(h * 2));
    put16(out, 1); // planes
    put16(out, 32); // bits per pixel
    put32(out, 0); // BI_RGB
    put32(out, std::uint32_t(w * h * 4 + maskStride * h));
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    for (int y = h - 1; y >= 0; --y) {
        const std::uint8_t *p = frame.row(y);
        for (int x = 0; x < w; ++x, p += 4) {
            out.append(char(p[2]));
            out.append(char(p[1]));
            out.append(char(p[0]));
            out.append(char(p[3]));
        }
    }
    const std::size_t maskBytes = static_cast<std::size_t>(maskStride);
    std::vector<char> maskRow(maskBytes);
    for (int y = h - 1; y >= 0; --y) {
        std::fill(maskRow.begin(), maskRow.end(), 0);
        const std::uint8_t *p = frame.row(y);
        for (int x = 0; x < w; ++x) {
            if (p[x * 4 + 3] < 128)
                maskRow[std::size_t(x / 8)] = char(maskRow[std::size_t(x / 8)] | (0x80 >> (x % 8)));
        }
        out.append(maskRow.data(), maskStride);
    }
    return out;
}

} // namespace

std::vector<Image> icoFrames(const Image &icon, int filter, RenderCache *cache)
{
    std::vector<Image> frames;
    frames.reserve(IcoSizes.size());
    for (const int side : IcoSizes)
        frames.push_back(cache ? cache->fitted(icon, {side, side}, filter)->clone() : fitInto(icon, {side, side}, filter));
    return frames;
}

QByteArray encodeIcoFrames(const std::vector<Image> &frames)
{
    std::vector<QByteArray> data;
    for (const Image &frame : frames) {
        if (frame.width() <= LargestBitmapFrame && frame.height() <= LargestBitmapFrame) {
            data.push_back(bitmapFrame(frame));
        } else if (frame.hasAlpha()) {
            data.push_back(encodePng(frame, FormatTrueColor, EmbeddedPngCompression));
        } else {
            // Windows reads only 32-bit PNG frames, so an opaque icon gets an opaque alpha.
            Image withAlpha = frame.clone();
            withAlpha.setHasAlpha(true);
            data.push_back(encodePng(withAlpha, FormatTrueColor, EmbeddedPngCompression));
        }
    }

    QByteArray out;
    put16(out, 0); // reserved
    put16(out, 1); // icon
    put16(out, unsigned(data.size()));
    std::uint32_t offset = 6 + 16 * std::uint32_t(data.size());
    for (std::size_t i = 0; i < data.size(); ++i) {
        const ImageSize size = frames[i].size();
        // One byte per side: 0 stands for 256, and for 512, which the byte cannot hold.
        out.append(char(size.width >= 256 ? 0 : size.width));
        out.append(char(size.height >= 256 ? 0 : size.height));
        out.append(char(0)); // no palette
        out.append(char(0)); // reserved
        put16(out, 1); // planes
        put16(out, 32); // bits per pixel
        put32(out, std::uint32_t(data[i].size()));
        put32(out, offset);
        offset += std::uint32_t(data[i].size());
    }
    for (const QByteArray &d : data)
        out.append(d);
    return out;
}

QByteArray encodeIco(const Image &icon, int filter, RenderCache *cache)
{
    const std::vector<Image> frames = icoFrames(icon, filter, cache);
    const StageTimer timer(cache ? &cache->times().encode : nullptr);
    return encodeIcoFrames(frames);
}

void writeIco(const QString &path, const Image &icon, int filter, RenderCache *cache)
{
    const QByteArray bytes = encodeIco(icon, filter, cache);
    const StageTimer timer(cache ? &cache->times().write : nullptr);
    writeFileAtomically(path, bytes);
}
