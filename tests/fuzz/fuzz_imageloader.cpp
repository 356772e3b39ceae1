// Hands arbitrary bytes to the image loader as a file and from memory. The first byte picks
// the file's extension, since the loader tries the extension's reader first; the rest is the
// file. Every entry point a file from outside reaches is asked: the full decode, the scaled
// decode of previews and thumbnails, the header's size, and the decode from memory.
#include "imageloader.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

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
    check(decodeImage(bytes), std::nullopt);
    return 0;
}
