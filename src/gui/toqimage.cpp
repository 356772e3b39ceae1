#include "toqimage.h"

#include "image.h"

QImage toQImage(const Image &image)
{
    if (image.isNull())
        return {};
    const QImage::Format format = image.hasAlpha() ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888;
    // The rows are packed the same way; copy() detaches from the Image's buffer.
    return QImage(image.bits(), image.width(), image.height(), qsizetype(image.stride()), format).copy();
}
