#include "imageloader.h"

#include "jpegreader.h"
#include "pngreader.h"
#include "resampler.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTransform>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// The first bytes of a file: enough for every signature checked and for a BMP's size fields.
constexpr qint64 HeadBytes = 32;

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

// A view of the image's pixels for Qt's transforms, valid while the image lives.
QImage pixelsOf(const Image &image)
{
    return QImage(image.bits(), image.width(), image.height(), qsizetype(image.stride()),
                  image.hasAlpha() ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
}

// The picture turned as a JPEG's EXIF orientation asks, the way Qt's reader turns it: mirrored
// or flipped first, then a quarter turn clockwise.
Image turned(Image image, QImageIOHandler::Transformations how)
{
    if (how == QImageIOHandler::TransformationNone)
        return image;
    QImage result = pixelsOf(image).mirrored(how.testFlag(QImageIOHandler::TransformationMirror),
                                    how.testFlag(QImageIOHandler::TransformationFlip));
    if (how.testFlag(QImageIOHandler::TransformationRotate90))
        result = result.transformed(QTransform().rotate(90));
    return fromQImage(result);
}

// Qt refuses to allocate any image above 128 MiB, which a 36 MP photo already needs. The
// header check below refuses what exceeds our own bound before Qt allocates anything, so Qt's
// limit is raised to that bound once, before the first reader runs; it is global to Qt.
void allowDecodedBound()
{
    static const bool raised = [] {
        QImageReader::setAllocationLimit(int(MaxDecodedBytes >> 20));
        return true;
    }();
    (void)raised;
}

LoadResult failed(LoadFailure failure, const QString &reason)
{
    return {std::nullopt, reason, failure};
}

// Rounded up, so a size just past the bound never reads as equal to it.
QString mebibytes(qint64 bytes)
{
    return QStringLiteral("%1 MiB").arg((bytes + (1 << 20) - 1) >> 20);
}

// Formats whose files begin with a fixed signature. Some readers (GIF's among them) decode
// whatever bytes they are handed, so the reader the extension names is used only when the
// content carries its signature.
bool contradictsExtension(const QString &suffix, const QByteArray &head)
{
    const auto startsWith = [&](const char *magic, qsizetype length, qsizetype at = 0) {
        return head.size() >= at + length && head.mid(at, length) == QByteArray(magic, length);
    };
    if (suffix == u"png")
        return !startsWith("\x89PNG\r\n\x1A\n", 8);
    if (suffix == u"jpg" || suffix == u"jpeg" || suffix == u"jpe" || suffix == u"jfif")
        return !startsWith("\xFF\xD8\xFF", 3);
    if (suffix == u"gif")
        return !startsWith("GIF87a", 6) && !startsWith("GIF89a", 6);
    if (suffix == u"bmp" || suffix == u"dib")
        return !startsWith("BM", 2);
    if (suffix == u"webp")
        return !startsWith("RIFF", 4) || !startsWith("WEBP", 4, 8);
    if (suffix == u"tif" || suffix == u"tiff")
        return !startsWith("II*\0", 4) && !startsWith("MM\0*", 4);
    if (suffix == u"ico")
        return !startsWith("\0\0\1\0", 4);
    if (suffix == u"cur")
        return !startsWith("\0\0\2\0", 4);
    if (suffix == u"icns")
        return !startsWith("icns", 4);
    if (suffix == u"mng")
        return !startsWith("\x8AMNG\r\n\x1A\n", 8);
    return false; // no signature to check: the reader decides
}

// The GIF, JPEG and BMP readers invent the pixels of data that is missing (a background, a
// grey fill, blank rows), so a header of a few dozen bytes can make them fill a gigabyte for
// seconds. Genuine files hold far more than one byte per this many pixels: LZW codes at most
// about 2,700 pixels per byte, Huffman-coded JPEG about 512, a BMP's run-length codes about
// 128 and its plain rows 8. Small pictures pass whatever their file.
constexpr qint64 MaxPixelsPerFileByte = 8192;
constexpr qint64 PixelsAnyFileMayAskFor = 4096 * 4096;

bool inventsMissingPixels(const QByteArray &format, const QByteArray &head)
{
    // The BMP reader may not name itself before it reads; its signature does.
    return format == "gif" || format == "jpeg" || format == "jpg" || format == "bmp" || head.startsWith("BM");
}

// Qt's GIF reader reports the first frame's size, yet decodes onto the whole logical screen,
// which the file's first bytes give; the larger of both is what the decode costs. Its BMP
// reader reports a top-down picture's height as negative, so that size reads as invalid,
// yet decodes the rows all the same.
QSize decodedSizeOf(QImageReader &reader, const QByteArray &head)
{
    QSize size = reader.size();
    const auto word = [&](int at) { return int(quint8(head[at])) | int(quint8(head[at + 1])) << 8; };
    if (reader.format() == "gif" && head.size() >= 10)
        size = size.isValid() ? size.expandedTo(QSize(word(6), word(8))) : QSize(word(6), word(8));
    if (head.startsWith("BM") && !size.isValid() && head.size() >= 26) {
        const auto dword = [&](int at) { return qint64(qint32(quint32(word(at)) | quint32(word(at + 2)) << 16)); };
        const qint64 height = std::abs(dword(22));
        size = QSize(int(std::min<qint64>(dword(18), INT_MAX)), int(std::min<qint64>(height, INT_MAX)));
    }
    return size;
}

// What the header asks for, weighed before any pixel is decoded.
std::optional<LoadResult> refuseHeader(QImageReader &reader, const QByteArray &head, qint64 fileBytes)
{
    const QSize size = decodedSizeOf(reader, head);
    if (!size.isValid() || size.isEmpty())
        return std::nullopt; // the reader tells when it decodes
    const qint64 pixels = qint64(size.width()) * size.height();
    // The image becomes 8-bit RGBA; a 16-bit source is decoded at 8 bytes a pixel first.
    const QImage::Format format = reader.imageFormat();
    const int depth = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    const qint64 bytes = pixels * std::max(4, depth / 8);
    if (bytes > MaxDecodedBytes)
        return failed(LoadFailure::TooLarge,
                      QStringLiteral("The image is too large: %1 x %2 pixels take %3 decoded, more than the %4 "
                                     "this program decodes.")
                          .arg(size.width())
                          .arg(size.height())
                          .arg(mebibytes(bytes), mebibytes(MaxDecodedBytes)));
    if (inventsMissingPixels(reader.format(), head) && pixels > PixelsAnyFileMayAskFor
        && pixels / MaxPixelsPerFileByte > fileBytes)
        return failed(LoadFailure::Damaged,
                      QStringLiteral("The file is damaged: its header asks for %1 x %2 pixels, far more than its "
                                     "%3 bytes can hold.")
                          .arg(size.width())
                          .arg(size.height())
                          .arg(fileBytes));
    return std::nullopt;
}

// Readers that decode straight to a smaller size; the others decode the whole image, which is
// then reduced here in 32 bits (the PNG reader would reduce a palette image in its palette).
bool scalesWhileDecoding(const QByteArray &format)
{
    return format == "jpeg" || format == "jpg" || format == "svg" || format == "svgz";
}

// The decoded picture reduced to fit the box, whatever size the reader returned.
QImage fitToBox(QImage decoded, ImageSize box)
{
    if (decoded.width() <= box.width && decoded.height() <= box.height)
        return decoded;
    const ImageSize fitted = fittedSize({decoded.width(), decoded.height()}, box);
    // 32 bits first: scaling a palette image keeps a palette, dithered.
    decoded = decoded.convertToFormat(decoded.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    return decoded.scaled(fitted.width, fitted.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The largest reduction libjpeg decodes at (1, 2, 4 or 8) that still gives at least the
// scaled size asked for, as Qt's reader picks it; 1 when no scaled size is asked for.
int jpegReduction(QSize stored, QSize wanted)
{
    if (!stored.isValid() || !wanted.isValid() || wanted.isEmpty())
        return 1;
    int reduction = 1;
    const auto reduced = [](int length, int by) { return (length + by - 1) / by; };
    while (reduction < 8 && reduced(stored.width(), reduction * 2) >= wanted.width()
           && reduced(stored.height(), reduction * 2) >= wanted.height())
        reduction *= 2;
    return reduction;
}

LoadResult read(QImageReader &reader, const std::optional<ImageSize> &box)
{
    if (box && scalesWhileDecoding(reader.format())) {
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
    // PNG decodes through libpng straight into our image's RGBA rows: Qt's reader would fill
    // its own BGRA words first, which then need a second pass over the whole image.
    if (!box && reader.format() == "png" && reader.device()) {
        PngReadResult png = readPng(*reader.device(), MaxDecodedBytes);
        if (png.outcome == PngReadResult::Outcome::Decoded)
            return {std::move(png.image), {}};
        if (png.outcome == PngReadResult::Outcome::Damaged)
            return failed(LoadFailure::Damaged, png.reason);
    }
    // JPEG decodes through libjpeg too: Qt's reader paints the rest of a file cut off inside its
    // image data grey and only logs a warning, so a damaged photo would load, or show in a
    // preview, without a word. For a box, at the size Qt's reader would have decoded to.
    if ((reader.format() == "jpeg" || reader.format() == "jpg") && reader.device()) {
        const QImageIOHandler::Transformations how = reader.transformation();
        JpegReadResult jpeg =
            readJpeg(*reader.device(), MaxDecodedBytes, jpegReduction(reader.size(), reader.scaledSize()));
        if (jpeg.outcome == JpegReadResult::Outcome::Decoded) {
            Image image = turned(std::move(*jpeg.image), how);
            if (box)
                return {fromQImage(fitToBox(pixelsOf(image), *box)), {}};
            return {std::move(image), {}};
        }
        if (jpeg.outcome == JpegReadResult::Outcome::Damaged)
            return failed(LoadFailure::Damaged, jpeg.reason);
    }
    // PNG and JPEG decode straight into the pixels of our image when it is handed to the
    // reader in the layout the reader is about to make; the colours are then swapped in
    // place. That saves a second buffer of the whole image, which costs more than the
    // decoding itself on a large photo.
    const QSize size = reader.size();
    const QImage::Format format = reader.imageFormat();
    const bool direct = !box && size.isValid() && (format == QImage::Format_ARGB32 || format == QImage::Format_RGB32);
    if (direct) {
        const bool alpha = format == QImage::Format_ARGB32;
        Image image(size.width(), size.height(), alpha);
        QImage target(image.bits(), size.width(), size.height(), qsizetype(image.stride()), format);
        const uchar *own = target.constBits();
        if (!reader.read(&target) || target.isNull())
            return failed(LoadFailure::Damaged, reader.errorString());
        if (target.constBits() == own && target.format() == format) {
            argbToRgba(image.bits(), image.byteCount() / 4, alpha);
            return {std::move(image), {}};
        }
        // The reader made its own image after all (an EXIF rotation, for one).
        return {fromQImage(target), {}};
    }
    QImage decoded;
    if (!reader.read(&decoded) || decoded.isNull())
        return failed(LoadFailure::Damaged, reader.errorString());
    if (box)
        decoded = fitToBox(std::move(decoded), *box);
    return {fromQImage(decoded), {}};
}

QString damaged(const QString &readerError)
{
    return QStringLiteral("The file is damaged or incomplete (%1).").arg(readerError);
}

// One pass over a source: the extension's reader, or the reader the content names.
std::optional<LoadResult> readWith(QImageReader &reader, const QByteArray &head, qint64 sourceBytes,
                                   const std::optional<ImageSize> &box)
{
    allowDecodedBound();
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return std::nullopt;
    if (std::optional<LoadResult> refused = refuseHeader(reader, head, sourceBytes))
        return refused;
    LoadResult result = read(reader, box);
    if (!result)
        result.reason = damaged(result.reason);
    return result;
}

// The extension's reader first; when that fails, whatever the content says it is.
LoadResult readFile(const QString &path, const std::optional<ImageSize> &box)
{
    const QFileInfo info(path);
    if (!info.exists())
        return failed(LoadFailure::Missing, QStringLiteral("The file does not exist."));
    QByteArray head;
    qint64 bytes = 0;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return failed(LoadFailure::Unreadable, QStringLiteral("The file cannot be read: %1.").arg(file.errorString()));
        head = file.read(HeadBytes);
        bytes = file.size();
    }
    std::optional<LoadResult> failure;
    QByteArray tried;
    for (const bool byContent : {false, true}) {
        if (!byContent && contradictsExtension(info.suffix().toLower(), head))
            continue;
        QImageReader reader(path);
        reader.setDecideFormatFromContent(byContent);
        // The content naming the reader that has just failed: decoding again tells nothing new.
        if (byContent && !tried.isEmpty() && reader.canRead() && reader.format() == tried)
            break;
        std::optional<LoadResult> result = readWith(reader, head, bytes, box);
        if (!result)
            continue;
        // A header refused as too large stands whichever reader reads it.
        if (*result || result->failure == LoadFailure::TooLarge)
            return std::move(*result);
        tried = reader.format();
        if (!failure)
            failure = std::move(result);
    }
    if (failure)
        return std::move(*failure);
    return failed(LoadFailure::NotAnImage, QStringLiteral("The file is not an image of a type this program reads."));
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
    if (std::optional<LoadResult> result = readWith(reader, bytes.left(HeadBytes), bytes.size(), std::nullopt))
        return std::move(*result);
    return failed(LoadFailure::NotAnImage, QStringLiteral("The data is not an image of a type this program reads."));
}

LoadResult loadImageScaled(const QString &path, ImageSize box)
{
    return readFile(path, box);
}

std::optional<ImageSize> readImageSize(const QString &path)
{
    QByteArray head;
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        head = file.read(HeadBytes);
    }
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const bool byContent : {false, true}) {
        if (!byContent && contradictsExtension(suffix, head))
            continue;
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
