// Hands arbitrary bytes to the image loader as a file and from memory. The first byte picks
// the file's extension, since the loader tries the extension's reader first; the rest is the
// file. Every entry point a file from outside reaches is asked: the full decode, the scaled
// decode of previews and thumbnails, the header's size, and the decode from memory.
// A PNG must be refused exactly where Qt's own PNG reader refuses it, and decode to the pixels
// libpng's simplified API gives; a JPEG decoded by libjpeg must come out as Qt's reader gives it.
#include "imageloader.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Qt's reader allocates what an ancillary chunk claims before it reads the chunk, which the
// loader's reader skips unread: the references get each ancillary chunk after IHDR that the
// loader skips (tRNS is read) emptied, where it stands, and no chunk that the file ends
// inside, nor anything after it (the loader refuses that, as Qt does).
QByteArray withSkippedChunksEmptied(const QByteArray &png)
{
    QByteArray out = png.left(8);
    qsizetype at = 8;
    bool afterHeader = false;
    while (at + 8 <= png.size()) {
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        const QByteArray type = png.mid(at + 4, 4);
        const bool skipped = afterHeader && length <= 0x7FFFFFFFu && (type[0] & 0x20) != 0
                             && std::all_of(type.begin(), type.end(), isLetter) && type != "tRNS";
        const qint64 end = at + 12 + qint64(length);
        if (skipped) {
            if (end > png.size())
                return out;
            QByteArray empty(4, '\0');
            empty += type;
            const auto crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(type.constData()), 4));
            empty.resize(12);
            qToBigEndian(crc, empty.data() + 8);
            out += empty;
        } else {
            out += png.mid(at, end - at);
        }
        afterHeader = afterHeader || type == "IHDR";
        at = end;
    }
    return out + png.mid(at);
}

// Aborts when the loader's verdict on a PNG differs from what Qt's reader makes of the same bytes.
bool compareVerdictWithQt(const QByteArray &bytes, const LoadResult &loaded)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    QImage image;
    const bool read = reader.read(&image) && !image.isNull();
    if (read != bool(loaded))
        std::abort();
    return read;
}

// Aborts when the loader's pixels differ from what libpng's simplified API makes of the file as
// 8-bit RGBA. Not compared: files that ask for colour conversion (the loader shows samples as
// stored), interlaced 16-bit files (the simplified API gives them other pixels than when not
// interlaced), and files the simplified API refuses.
void comparePixelsWithLibpng(const QByteArray &bytes, const Image &ours)
{
    for (const char *type : {"gAMA", "cHRM", "sRGB", "iCCP"})
        if (bytes.contains(type))
            return;
    if (bytes.size() > 28 && bytes[24] == 16 && bytes[28] != 0)
        return;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.constData(), size_t(bytes.size())))
        return;
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    if (image.width != png_uint_32(ours.width()) || image.height != png_uint_32(ours.height()) || alpha != ours.hasAlpha())
        std::abort();
    QByteArray rgba(qsizetype(PNG_IMAGE_SIZE(image)), '\0');
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return;
    }
    if (std::memcmp(rgba.constData(), ours.bits(), ours.byteCount()) != 0)
        std::abort();
}

// The references allocate the whole image before reading any data, as the loader no longer does
// when the data cannot fill it; so they read only images of a size the fuzzing's memory limit
// allows beside the loader's.
constexpr qint64 LargestReference = qint64(64) << 20;

void compareWithReferences(const QByteArray &bytes, const LoadResult &loaded)
{
    if (!bytes.startsWith("\x89PNG\r\n\x1A\n") || bytes.size() < 24 || loaded.failure == LoadFailure::TooLarge)
        return;
    const auto word = [&](int at) { return qint64(qFromBigEndian<quint32>(bytes.constData() + at)); };
    if (word(16) > 0 && word(20) > LargestReference / 4 / word(16))
        return;
    const QByteArray read = withSkippedChunksEmptied(bytes);
    if (compareVerdictWithQt(read, loaded))
        comparePixelsWithLibpng(read, *loaded.image);
}

// Aborts when a JPEG the loader decodes differs from what Qt's reader makes of the same bytes.
// A JPEG the loader refuses for missing pixels Qt may still read, filling them grey.
void compareJpegWithQt(const QByteArray &bytes, const LoadResult &loaded)
{
    if (!bytes.startsWith("\xFF\xD8\xFF") || !loaded)
        return;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    reader.setAutoTransform(true);
    QImage image;
    if (!reader.read(&image) || image.isNull())
        std::abort();
    const QImage rgbx = image.convertToFormat(QImage::Format_RGBX8888);
    const Image &ours = *loaded.image;
    if (ours.hasAlpha() || ours.width() != rgbx.width() || ours.height() != rgbx.height())
        std::abort();
    for (int y = 0; y < rgbx.height(); ++y)
        if (std::memcmp(ours.row(y), rgbx.constScanLine(y), ours.stride()) != 0)
            std::abort();
}

} // namespace

// A decoded image may take up to the memory limit the fuzzing runs with; freed memory the
// address sanitizer keeps back to catch a late use must not add to it.
extern "C" const char *__asan_default_options()
{
    return "quarantine_size_mb=16";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Qt's image plugins are found through the application object.
    static int argc = 1;
    static char name[] = "fuzz_imageloader";
    static char *argv[] = {name, nullptr};
    static QGuiApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // The readers warn about every damaged input; printing that would be most of the work.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    static QTemporaryDir dir;

    if (size < 1)
        return 0;
    static const char *const suffixes[] = {"gif", "png", "jpg", "bmp", "webp", "tga", "ico", "img"};
    const char *suffix = suffixes[data[0] % (sizeof suffixes / sizeof *suffixes)];
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QString path = dir.filePath(QStringLiteral("fuzz.") + QLatin1String(suffix));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(bytes);
    }

    const auto check = [](const LoadResult &loaded, const std::optional<ImageSize> &box) {
        if (!loaded) {
            if (loaded.reason.isEmpty())
                std::abort(); // every refusal says why
            return;
        }
        const Image &image = *loaded.image;
        if (image.isNull() || qint64(image.byteCount()) > MaxDecodedBytes)
            std::abort();
        if (box && (image.width() > box->width || image.height() > box->height))
            std::abort(); // a scaled decode always fits its box
    };
    check(loadImage(path), std::nullopt);
    const ImageSize box{96, 96};
    check(loadImageScaled(path, box), box);
    (void)readImageSize(path);
    const LoadResult decoded = decodeImage(bytes);
    check(decoded, std::nullopt);
    compareWithReferences(bytes, decoded);
    compareJpegWithQt(bytes, decoded);
    return 0;
}
