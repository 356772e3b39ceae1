/*
 * Converts a QImage to the core Image: it converts the source to 8-bit RGBA, then copies each scan
 * line into the Image's buffer at its stride, keeping whether the source format had alpha.
 */
#include "toimage.h"

#include <cstring>

Image toImage(const QImage &source)
{
    if (source.isNull())
        return {};
    const QImage rgba = source.convertToFormat(QImage::Format_RGBA8888);
    Image image(rgba.width(), rgba.height(), source.hasAlphaChannel());
    std::uint8_t *pixels = image.bits();
    for (int y = 0; y < rgba.height(); ++y)
        std::memcpy(pixels + image.stride() * std::size_t(y), rgba.constScanLine(y), image.stride());
    return image;
}
