/*
 * Owns an image's packed RGBA buffer and stamps it with a content id drawn from a process-wide
 * counter. Every constructor, every non-const pixel access and every change of the alpha flag
 * draws a fresh id, so equal ids mean unchanged pixels. clone copies the pixels and keeps the id,
 * while a move hands over buffer and id and leaves the source as an empty 0 x 0 image with id 0.
 */
#include "image.h"

#include <atomic>
#include <cstring>
#include <utility>

namespace {

std::uint64_t nextContentId()
{
    // Atomic, so images made on different threads never share an id. The first id is 1, which
    // leaves 0 to default-constructed and moved-from images.
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

} // namespace

// A side of zero or less gives a 0 x 0 image with no bytes. m_pixels may call byteCount() here
// because the width and height are declared, and so initialised, before it.
Image::Image(int width, int height, bool hasAlpha)
    : m_width(width > 0 && height > 0 ? width : 0)
    , m_height(width > 0 && height > 0 ? height : 0)
    , m_hasAlpha(hasAlpha)
    , m_contentId(nextContentId())
    , m_pixels(std::make_unique_for_overwrite<std::uint8_t[]>(byteCount()))
{
}

Image::Image(int width, int height, bool hasAlpha, Rgba fill) : Image(width, height, hasAlpha)
{
    // An image without alpha keeps every alpha byte at 255, whatever the fill says.
    if (!hasAlpha)
        fill.a = 255;
    const std::size_t count = std::size_t(m_width) * std::size_t(m_height);
    std::uint8_t *p = m_pixels.get();
    for (std::size_t i = 0; i < count; ++i, p += 4) {
        p[0] = fill.r;
        p[1] = fill.g;
        p[2] = fill.b;
        p[3] = fill.a;
    }
}

Image::Image(Image &&other) noexcept
    : m_width(std::exchange(other.m_width, 0))
    , m_height(std::exchange(other.m_height, 0))
    , m_hasAlpha(std::exchange(other.m_hasAlpha, false))
    , m_contentId(std::exchange(other.m_contentId, 0))
    , m_pixels(std::move(other.m_pixels))
{
}

Image &Image::operator=(Image &&other) noexcept
{
    m_width = std::exchange(other.m_width, 0);
    m_height = std::exchange(other.m_height, 0);
    m_hasAlpha = std::exchange(other.m_hasAlpha, false);
    m_contentId = std::exchange(other.m_contentId, 0);
    m_pixels = std::move(other.m_pixels);
    return *this;
}

Image Image::clone() const
{
    Image copy(m_width, m_height, m_hasAlpha);
    // An empty image has no bytes to copy.
    if (byteCount() > 0)
        std::memcpy(copy.m_pixels.get(), m_pixels.get(), byteCount());
    // Same pixels, same identity: a cache may serve the copy from the original's entry.
    copy.m_contentId = m_contentId;
    return copy;
}

void Image::setHasAlpha(bool hasAlpha)
{
    // An unchanged flag keeps both the pixels and the id.
    if (hasAlpha == m_hasAlpha)
        return;
    m_hasAlpha = hasAlpha;
    touch();
    // Turning alpha on leaves the bytes alone; under the invariant they are all 255.
    if (!hasAlpha) {
        std::uint8_t *p = m_pixels.get();
        const std::size_t count = std::size_t(m_width) * std::size_t(m_height);
        for (std::size_t i = 0; i < count; ++i)
            p[i * 4 + 3] = 255;
    }
}

std::uint8_t *Image::bits()
{
    // The id changes as soon as a writable pointer is handed out, even if the caller only reads
    // through it.
    touch();
    return m_pixels.get();
}

std::uint8_t *Image::row(int y)
{
    touch();
    return m_pixels.get() + stride() * std::size_t(y);
}

Rgba Image::pixel(int x, int y) const
{
    // Goes through the const row(), so reading a pixel keeps the id.
    const std::uint8_t *p = row(y) + std::size_t(x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

void Image::setPixel(int x, int y, Rgba colour)
{
    // The non-const row() gives the image a new id.
    std::uint8_t *p = row(y) + std::size_t(x) * 4;
    p[0] = colour.r;
    p[1] = colour.g;
    p[2] = colour.b;
    p[3] = m_hasAlpha ? colour.a : 255;
}

void Image::touch()
{
    m_contentId = nextContentId();
}
