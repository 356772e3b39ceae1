#include "imageloader.h"

#include "resampler.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <cstring>

namespace {

// 0xAARRGGBB words, as the PNG and JPEG readers give them, to RGBA bytes in place.
void argbToRgba(std::uint8_t *pixels, std::size_t count, bool hasAlpha)
{
    auto *words = reinterpret_cast<std::uint32_t *>(pixels);
    const std::uint32_t opaque = hasAlpha ? 0u : 0xFF000000u;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = words[i];
        const std::uint32_t swapped = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16) | opaque;
        std::memcpy(pixels + i * 4, &swapped, 4);
    }
}

Image fromQImage(const QImage &decoded)
{
    const bool alpha = decoded.hasAlphaChannel();
    Image image(decoded.width(), decoded.height(), alpha);
    std::uint8_t *out = image.bits();
    // RGBX guarantees alpha 255 for opaque sources, whatever the decoder left there.
    const QImage rgba = decoded.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
    for (int y = 0; y < rgba.height(); ++y)
        std::memcpy(out + image.stride() * std::size_t(y), rgba.constScanLine(y), image.stride());
    return image;
}

LoadResult read(QImageReader &reader, bool scaled)
{
    // PNG and JPEG decode straight into the pixels of our image when it is handed to the
    // reader in the layout the reader is about to make; the colours are then swapped in
    // place. That saves a second buffer of the whole image, which costs more than the
    // decoding itself on a large photo.
    const QSize size = reader.size();
    const QImage::Format format = reader.imageFormat();
    const bool direct = !scaled && size.isValid() && (format == QImage::Format_ARGB32 || format == QImage::Format_RGB32)
        && qint64(size.width()) * size.height() * 4 <= qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    if (direct) {
        const bool alpha = format == QImage::Format_ARGB32;
        Image image(size.width(), size.height(), alpha);
        QImage target(image.bits(), size.width(), size.height(), qsizetype(image.stride()), format);
        const uchar *own = target.constBits();
        if (!reader.read(&target) || target.isNull())
            return {std::nullopt, reader.errorString()};
        if (target.constBits() == own && target.format() == format) {
            argbToRgba(image.bits(), image.byteCount() / 4, alpha);
            return {std::move(image), {}};
        }
        // The reader made its own image after all (an EXIF rotation, for one).
        return {fromQImage(target), {}};
    }
    QImage decoded;
    if (!reader.read(&decoded) || decoded.isNull())
        return {std::nullopt, reader.errorString()};
    return {fromQImage(decoded), {}};
}

// The extension's reader first; when that fails, whatever the content says it is.
LoadResult readFile(const QString &path, const std::optional<ImageSize> &box)
{
    LoadResult first;
    for (const bool byContent : {false, true}) {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        reader.setDecideFormatFromContent(byContent);
        if (box) {
            const QSize stored = reader.size();
            if (stored.isValid()) {
                const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
                const QSize shown = turned ? stored.transposed() : stored;
                if (shown.width() > box->width || shown.height() > box->height) {
                    const ImageSize fitted = fittedSize({shown.width(), shown.height()}, *box);
                    const QSize target(fitted.width, fitted.height);
                    reader.setScaledSize(turned ? target.transposed() : target);
                }
            }
        }
        LoadResult result = read(reader, box.has_value());
        if (result)
            return result;
        if (!byContent)
            first = std::move(result);
    }
    if (!QFileInfo::exists(path))
        first.reason = QStringLiteral("The file does not exist");
    return first;
}

} // namespace

LoadResult loadImage(const QString &path)
{
    return readFile(path, std::nullopt);
}

LoadResult decodeImage(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    return read(reader, false);
}

LoadResult loadImageScaled(const QString &path, ImageSize box)
{
    return readFile(path, box);
}

std::optional<ImageSize> readImageSize(const QString &path)
{
    for (const bool byContent : {false, true}) {
        QImageReader reader(path);
        reader.setDecideFormatFromContent(byContent);
        QSize size = reader.size();
        if (!size.isValid())
            continue;
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            size.transpose();
        return ImageSize{size.width(), size.height()};
    }
    return std::nullopt;
}

const QStringList &readableImageSuffixes()
{
    static const QStringList suffixes = [] {
        QStringList found;
        for (const QByteArray &format : QImageReader::supportedImageFormats())
            found << QString::fromLatin1(format).toLower();
        found.sort();
        found.removeDuplicates();
        return found;
    }();
    return suffixes;
}
