#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// One pixel, 8 bits per channel, straight (not premultiplied) alpha.
struct Rgba
{
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    bool operator==(const Rgba &) const = default;
};

struct ImageSize
{
    int width = 0;
    int height = 0;

    bool operator==(const ImageSize &) const = default;
};

// A bitmap of 8-bit RGBA pixels with straight alpha, rows packed top to bottom without
// padding. hasAlpha tells whether the alpha channel means anything: a JPEG, an opaque PNG or
// an image blended over its background has none, and then every alpha byte is 255.
//
// Copies are explicit (clone()), since an accidental copy of a launch image costs megabytes.
// Every non-const access to the pixels gives the image a new contentId(), so a cache keyed
// on it notices any change.
class Image
{
public:
    Image() = default;
    // Pixels left uninitialised; for code that writes every pixel next.
    Image(int width, int height, bool hasAlpha);
    Image(int width, int height, bool hasAlpha, Rgba fill);

    Image(Image &&other) noexcept;
    Image &operator=(Image &&other) noexcept;
    Image(const Image &) = delete;
    Image &operator=(const Image &) = delete;
    ~Image() = default;

    Image clone() const;

    int width() const { return m_width; }
    int height() const { return m_height; }
    ImageSize size() const { return {m_width, m_height}; }
    bool isNull() const { return m_width == 0 || m_height == 0; }
    bool hasAlpha() const { return m_hasAlpha; }
    // Marks the alpha channel as meaningful or not; dropping it makes every pixel opaque.
    void setHasAlpha(bool hasAlpha);

    std::size_t stride() const { return std::size_t(m_width) * 4; }
    std::size_t byteCount() const { return stride() * std::size_t(m_height); }

    const std::uint8_t *bits() const { return m_pixels.get(); }
    std::uint8_t *bits();
    const std::uint8_t *row(int y) const { return m_pixels.get() + stride() * std::size_t(y); }
    std::uint8_t *row(int y);

    Rgba pixel(int x, int y) const;
    void setPixel(int x, int y, Rgba colour);

    std::uint64_t contentId() const { return m_contentId; }

private:
    void touch();

    int m_width = 0;
    int m_height = 0;
    bool m_hasAlpha = false;
    std::uint64_t m_contentId = 0;
    std::unique_ptr<std::uint8_t[]> m_pixels;
};
