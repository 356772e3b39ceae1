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
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>

namespace {

// The first bytes of a file: enough for every signature checked and for a BMP's size fields.
constexpr qint64 HeadBytes = 32;

// 0xAARRGGBB words, as Qt's readers give them, to RGBA bytes in place.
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

QString damaged(const QString &readerError)
{
    return QStringLiteral("The file is damaged or incomplete (%1).").arg(readerError);
}

// Rounded up, so a size just past the bound never reads as equal to it.
QString mebibytes(qint64 bytes)
{
    return QStringLiteral("%1 MiB").arg((bytes >> 20) + ((bytes & ((1 << 20) - 1)) != 0 ? 1 : 0));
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

// Readers allocate the whole image the header asks for before reading its data, and the GIF,
// JPEG and BMP readers even invent the pixels of data that is missing (a background, a grey
// fill, blank rows), so a header of a few dozen bytes could make them fill a gigabyte for
// seconds. Genuine files hold far more than one byte per this many pixels: LZW codes at most
// about 2,700 pixels per byte, Huffman-coded JPEG about 512, deflate 258 of 8-bit RGBA, a BMP's
// run-length codes about 128 and its plain rows 8. Small pictures pass whatever their file:
// a file of a kilobyte then stays within about 32 MiB of pixels.
constexpr qint64 MaxPixelsPerFileByte = 8192;
constexpr qint64 PixelsAnyFileMayAskFor = 2048 * 2048;

// Vector images hold no pixels: their size is what they are drawn at.
bool holdsPixels(const QByteArray &format)
{
    return format != "svg" && format != "svgz";
}

// A BMP's size as its header gives it, in every header form Qt's reader takes: OS/2 1.x with
// 16-bit fields, OS/2 2.x and the Windows forms with 32-bit ones. A negative height (top-down
// rows, or a 16-bit field past 32767) decodes as tall as its magnitude. Nothing for any other form.
std::optional<QSize> bmpHeaderSize(const QByteArray &head)
{
    if (head.size() < 18)
        return std::nullopt;
    const auto clamped = [](qint64 v) { return int(std::min<qint64>(std::abs(v), INT_MAX)); };
    const auto headerBytes = qFromLittleEndian<quint32>(head.constData() + 14);
    if (headerBytes == 12 && head.size() >= 22)
        return QSize(clamped(qFromLittleEndian<qint16>(head.constData() + 18)),
                     clamped(qFromLittleEndian<qint16>(head.constData() + 20)));
    const quint32 forms[] = {16, 40, 52, 56, 64, 108, 124};
    if (std::find(std::begin(forms), std::end(forms), headerBytes) != std::end(forms) && head.size() >= 26)
        return QSize(clamped(qFromLittleEndian<qint32>(head.constData() + 18)),
                     clamped(qFromLittleEndian<qint32>(head.constData() + 22)));
    return std::nullopt;
}

// An MNG's size as its first chunk gives it: the frame of MHDR, or the image of an IHDR that
// stands first in its place. Nothing for anything else.
std::optional<QSize> mngHeaderSize(const QByteArray &head)
{
    if (head.size() < 24 || (head.mid(12, 4) != "MHDR" && head.mid(12, 4) != "IHDR"))
        return std::nullopt;
    const auto bigEndian = [&](int at) {
        return int(std::min<quint32>(qFromBigEndian<quint32>(head.constData() + at), quint32(INT_MAX)));
    };
    return QSize(bigEndian(16), bigEndian(20));
}

// Qt's GIF reader reports the first frame's size, yet decodes onto the whole logical screen,
// which the file's first bytes give; the larger of both is what the decode costs. Its BMP
// reader reports a top-down picture's height, and the 16-bit fields of an OS/2 header, as
// negative, so that size reads as invalid, yet decodes the rows all the same; its MNG reader
// gives no size before it allocates the image. The header itself is weighed then, and a file
// whose header cannot be weighed gives nothing.
std::optional<QSize> decodedSizeOf(QImageReader &reader, const QByteArray &head)
{
    QSize size = reader.size();
    if (reader.format() == "gif" && head.size() >= 10) {
        const QSize screen(int(qFromLittleEndian<quint16>(head.constData() + 6)),
                           int(qFromLittleEndian<quint16>(head.constData() + 8)));
        size = size.isValid() ? size.expandedTo(screen) : screen;
    }
    if (head.startsWith("BM") && !size.isValid())
        return bmpHeaderSize(head);
    if (reader.format() == "mng" && !size.isValid())
        return mngHeaderSize(head);
    return size;
}

LoadResult tooLarge(QSize size, qint64 bytes)
{
    return failed(LoadFailure::TooLarge,
                  QStringLiteral("The image is too large: %1 x %2 pixels take %3 decoded, more than the %4 "
                                 "this program decodes.")
                      .arg(size.width())
                      .arg(size.height())
                      .arg(mebibytes(bytes), mebibytes(MaxDecodedBytes)));
}

// What the header asks for, weighed before any pixel is decoded.
std::optional<LoadResult> refuseHeader(QImageReader &reader, const QByteArray &head, qint64 fileBytes)
{
    const std::optional<QSize> weighed = decodedSizeOf(reader, head);
    if (!weighed)
        return failed(LoadFailure::Damaged,
                      QStringLiteral("The file is damaged: its header gives no size that can be checked."));
    const QSize size = *weighed;
    if (!size.isValid() || size.isEmpty())
        return std::nullopt; // the reader tells when it decodes
    const qint64 pixels = qint64(size.width()) * size.height();
    // The image becomes 8-bit RGBA; a 16-bit source is decoded at 8 bytes a pixel first.
    const QImage::Format format = reader.imageFormat();
    const int depth = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    const int bytesPerPixel = std::max(4, depth / 8);
    const qint64 bytes = pixels > std::numeric_limits<qint64>::max() / bytesPerPixel
                             ? std::numeric_limits<qint64>::max()
                             : pixels * bytesPerPixel;
    if (bytes > MaxDecodedBytes)
        return tooLarge(size, bytes);
    if (holdsPixels(reader.format()) && pixels > PixelsAnyFileMayAskFor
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

// A decoded image fitted to the box when one is given and it does not fit already.
Image fittedToBox(Image image, const std::optional<ImageSize> &box)
{
    if (!box || (image.width() <= box->width && image.height() <= box->height))
        return image;
    return fromQImage(fitToBox(pixelsOf(image), *box));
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
            const bool quarterTurn = reader.transformation() & QImageIOHandler::TransformationRotate90;
            const QSize shown = quarterTurn ? stored.transposed() : stored;
            if (shown.width() > box->width || shown.height() > box->height) {
                const ImageSize fitted = fittedSize({shown.width(), shown.height()}, *box);
                const QSize target(fitted.width, fitted.height);
                reader.setScaledSize(quarterTurn ? target.transposed() : target);
            }
        }
    }
    // JPEG decodes through libjpeg: Qt's reader paints the rest of a file cut off inside its
    // image data grey and only logs a warning, so a damaged photo would load, or show in a
    // preview, without a word. For a box, at the size Qt's reader would have decoded to.
    if ((reader.format() == "jpeg" || reader.format() == "jpg") && reader.device()) {
        const QImageIOHandler::Transformations how = reader.transformation();
        JpegReadResult jpeg =
            readJpeg(*reader.device(), MaxDecodedBytes, jpegReduction(reader.size(), reader.scaledSize()));
        if (jpeg.outcome == JpegReadResult::Outcome::Decoded) {
            return {fittedToBox(turned(std::move(*jpeg.image), how), box), {}};
        }
        if (jpeg.outcome == JpegReadResult::Outcome::Damaged)
            return failed(LoadFailure::Damaged, jpeg.reason);
    }
    // The other readers decode straight into the pixels of our image when it is handed to the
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

// A PNG decodes through our libpng reader straight into our image's RGBA rows (Qt's reader
// would fill its own BGRA words first, which then need a second pass over the whole image),
// and its header is read there alone: once, within that reader's limits. Nothing when the
// reader leaves the file to Qt's.
std::optional<LoadResult> readPngSource(QIODevice &device, const std::optional<ImageSize> &box)
{
    PngReadResult png = readPng(device, MaxDecodedBytes);
    switch (png.outcome) {
    case PngReadResult::Outcome::Decoded:
        break;
    case PngReadResult::Outcome::TooLarge:
        return tooLarge(QSize(png.size.width, png.size.height), qint64(png.size.width) * png.size.height * 4);
    case PngReadResult::Outcome::Damaged:
        return failed(LoadFailure::Damaged, damaged(png.reason));
    case PngReadResult::Outcome::NotTaken:
        return std::nullopt;
    }
    return LoadResult{fittedToBox(std::move(*png.image), box), {}};
}

// One pass over a source: the extension's reader, or the reader the content names.
std::optional<LoadResult> readWith(QImageReader &reader, const QByteArray &head, qint64 sourceBytes,
                                   const std::optional<ImageSize> &box)
{
    allowDecodedBound();
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return std::nullopt;
    if (reader.format() == "png" && reader.device()) {
        if (std::optional<LoadResult> png = readPngSource(*reader.device(), box))
            return png;
    }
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = file.read(HeadBytes);
    // A PNG's header is read by our reader alone, within its limits.
    if (head.startsWith("\x89PNG\r\n\x1A\n"))
        return readPngSize(file);
    file.close();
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
