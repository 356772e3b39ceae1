/*
 * Converts in both directions through 8-bit RGBA, row by row or through a copy, so neither result
 * shares pixel memory with its source.
 */
#include "qimageconversion.h"

#include <cstring>

Image toImage(const QImage &source)
{
    if (source.isNull())
        return {};
    // The alpha flag comes from the source, not from the converted copy, whose format always has
    // alpha.
    const QImage rgba = source.convertToFormat(QImage::Format_RGBA8888);
    Image image(rgba.width(), rgba.height(), source.hasAlphaChannel());
    for (int y = 0; y < rgba.height(); ++y)
        std::memcpy(image.row(y), rgba.constScanLine(y), image.stride());
    return image;
}

QImage toQImage(const Image &image)
{
    if (image.isNull())
        return {};
    // RGBX makes Qt treat the fourth byte as opaque, whatever it holds.
    const QImage::Format format = image.hasAlpha() ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888;
    // The rows are packed the same way; copy() detaches from the Image's buffer.
    return QImage(image.bits(), image.width(), image.height(), qsizetype(image.stride()), format).copy();
}
