// Hands arbitrary bytes to the image loader as a file and from memory. The first byte picks
// the file's extension, since the loader tries the extension's reader first; the rest is the
// file. Every entry point a file from outside reaches is asked: the full decode, the scaled
// decode of previews and thumbnails, the header's size, and the decode from memory.
// A PNG decoded directly by libpng, and a JPEG by libjpeg, must come out as Qt's own readers
// give them.
#include "imageloader.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Aborts when the loader's PNG differs from what Qt's reader makes of the same bytes.
void compareWithQt(const QByteArray &bytes, const LoadResult &loaded)
{
    if (!bytes.startsWith("\x89PNG\r\n\x1A\n") || loaded.failure == LoadFailure::TooLarge)
        return;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    QImage image;
    const bool read = reader.read(&image) && !image.isNull();
    if (read != bool(loaded))
        std::abort();
    if (!read)
        return;
    const bool alpha = image.hasAlphaChannel();
    const QImage rgba = image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888);
    const Image &ours = *loaded.image;
    if (ours.hasAlpha() != alpha || ours.width() != rgba.width() || ours.height() != rgba.height())
        std::abort();
    for (int y = 0; y < rgba.height(); ++y)
        if (std::memcmp(ours.row(y), rgba.constScanLine(y), ours.stride()) != 0)
            std::abort();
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
    compareWithQt(bytes, decoded);
    compareJpegWithQt(bytes, decoded);
    return 0;
}
