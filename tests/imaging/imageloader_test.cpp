#include "imageloader.h"

#include "peakmemory.h"
#include "pixelgrid.h"
#include "pngchunks.h"
#include "testfiles.h"
#include "thumbnaildecoder.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

QString save(const QTemporaryDir &dir, const QString &name, const QImage &image, const char *format)
{
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path, format)) << name.toStdString();
    return path;
}

// A JPEG of 4 x 2 pixels, red left and blue right, marked "rotate 90 degrees clockwise" in
// its EXIF orientation.
QByteArray turnedJpeg()
{
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 100);
    // APP1: "Exif", a little-endian TIFF header and one IFD entry, Orientation = 6.
    const QByteArray exif = QByteArray("\xFF\xE1\x00\x22" "Exif\0\0" "II\x2A\0\x08\0\0\0" "\x01\0"
                                       "\x12\x01\x03\0\x01\0\0\0\x06\0\0\0" "\0\0\0\0",
                                       4 + 6 + 8 + 2 + 12 + 4);
    return jpeg.left(2) + exif + jpeg.mid(2);
}

// A GIF with a logical screen of screenW x screenH and one frame of frameW x frameH whose
// LZW data is a single clear code and an end code: the reader fills the rest itself.
QByteArray tinyGif(int screenW, int screenH, int frameW, int frameH)
{
    QByteArray b("GIF89a");
    const auto put16 = [&](int v) {
        b.append(char(v & 0xFF));
        b.append(char(v >> 8));
    };
    put16(screenW);
    put16(screenH);
    b.append(QByteArray("\x80\0\0", 3));             // a global table of two colours
    b.append(QByteArray("\0\0\0\xFF\xFF\xFF", 6));   // black, white
    b.append(',');
    put16(0);
    put16(0);
    put16(frameW);
    put16(frameH);
    b.append(QByteArray("\0\x02\x02\x44\x01\0;", 7)); // code size 2, one block: clear, end
    return b;
}

TEST(ImageLoader, MakesEverySourceEightBitRgbaAndKeepsAlpha)
{
    QTemporaryDir dir;

    QImage palette(2, 1, QImage::Format_Indexed8);
    palette.setColorTable({qRgba(255, 0, 0, 255), qRgba(0, 0, 255, 64)});
    palette.setPixel(0, 0, 0);
    palette.setPixel(1, 0, 1);

    QImage greyImage(2, 1, QImage::Format_Grayscale8);
    greyImage.setPixel(0, 0, qRgb(30, 30, 30));
    greyImage.setPixel(1, 0, qRgb(220, 220, 220));

    QImage deep(2, 1, QImage::Format_RGBA64);
    deep.setPixelColor(0, 0, QColor::fromRgba64(0xFFFF, 0x8080, 0x0000, 0xFFFF));
    deep.setPixelColor(1, 0, QColor::fromRgba64(0x0000, 0x0000, 0xFFFF, 0x8080));

    QImage opaque(2, 1, QImage::Format_RGB32);
    opaque.setPixel(0, 0, qRgb(1, 2, 3));
    opaque.setPixel(1, 0, qRgb(250, 251, 252));

    const struct
    {
        QString path;
        Image expected;
    } cases[] = {
        {save(dir, "palette.png", palette, "PNG"), rowImage({{255, 0, 0, 255}, {0, 0, 255, 64}}, true)},
        {save(dir, "grey.png", greyImage, "PNG"), rowImage({grey(30), grey(220)}, false)},
        {save(dir, "deep.png", deep, "PNG"), rowImage({{255, 128, 0, 255}, {0, 0, 255, 128}}, true)},
        {save(dir, "opaque.png", opaque, "PNG"), rowImage({{1, 2, 3, 255}, {250, 251, 252, 255}}, false)},
        {save(dir, "opaque.bmp", opaque, "BMP"), rowImage({{1, 2, 3, 255}, {250, 251, 252, 255}}, false)},
    };
    for (const auto &c : cases) {
        const LoadResult loaded = loadImage(c.path);
        ASSERT_TRUE(loaded) << c.path.toStdString() << ": " << loaded.reason.toStdString();
        EXPECT_TRUE(sameImage(*loaded.image, c.expected)) << c.path.toStdString();
    }
}

TEST(ImageLoader, AppliesTheJpegOrientation)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("turned.jpg"));
    writeFile(path, turnedJpeg());

    const LoadResult loaded = loadImage(path);
    ASSERT_TRUE(loaded) << loaded.reason.toStdString();
    EXPECT_EQ(loaded.image->size(), (ImageSize{2, 4}));
    EXPECT_FALSE(loaded.image->hasAlpha());
    EXPECT_GT(loaded.image->pixel(0, 0).r, 200); // the left side is now on top
    EXPECT_GT(loaded.image->pixel(1, 3).b, 200);
    EXPECT_EQ(readImageSize(path), (ImageSize{2, 4}));
}

TEST(ImageLoader, FallsBackOnTheContentWhenTheExtensionLies)
{
    QTemporaryDir dir;
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(qRgba(0, 255, 0, 100));
    const QString path = save(dir, "really-a-png.jpg", image, "PNG");
    const LoadResult loaded = loadImage(path);
    ASSERT_TRUE(loaded) << loaded.reason.toStdString();
    EXPECT_TRUE(loaded.image->hasAlpha());
    EXPECT_EQ(loaded.image->pixel(2, 1), (Rgba{0, 255, 0, 100}));
    EXPECT_EQ(readImageSize(path), (ImageSize{3, 2}));
}

TEST(ImageLoader, ExplainsAFileItCannotRead)
{
    QTemporaryDir dir;
    const QString garbage = dir.filePath(QStringLiteral("garbage.png"));
    writeFile(garbage, QByteArray("not an image at all"));
    for (const QString &path : {garbage, dir.filePath(QStringLiteral("missing.png"))}) {
        const LoadResult loaded = loadImage(path);
        EXPECT_FALSE(loaded) << path.toStdString();
        EXPECT_FALSE(loaded.reason.isEmpty()) << path.toStdString();
        EXPECT_FALSE(readImageSize(path).has_value()) << path.toStdString();
    }
}

TEST(ImageLoader, ScaledDecodingFitsTheBoxAndNeverEnlarges)
{
    QTemporaryDir dir;
    QImage wide(400, 200, QImage::Format_RGB32);
    wide.fill(qRgb(10, 20, 30));
    const QString png = save(dir, "wide.png", wide, "PNG");
    const QString jpg = save(dir, "wide.jpg", wide, "JPG");
    for (const QString &path : {png, jpg}) {
        const LoadResult small = loadImageScaled(path, {100, 100});
        ASSERT_TRUE(small) << small.reason.toStdString();
        EXPECT_EQ(small.image->size(), (ImageSize{100, 50})) << path.toStdString();
        const LoadResult whole = loadImageScaled(path, {1000, 1000});
        ASSERT_TRUE(whole);
        EXPECT_EQ(whole.image->size(), (ImageSize{400, 200})) << path.toStdString();
    }

    const QString turned = dir.filePath(QStringLiteral("turned.jpg"));
    writeFile(turned, turnedJpeg());
    const LoadResult small = loadImageScaled(turned, {1, 2});
    ASSERT_TRUE(small);
    EXPECT_EQ(small.image->size(), (ImageSize{1, 2}));
}

// Each refusal names its cause, and a header is weighed before anything is decoded: the
// GIF reader, given bytes by extension alone, would decode junk for seconds into a gigabyte.
TEST(ImageLoader, RefusesWhatItCannotOrShouldNotDecodeAndSaysWhy)
{
    QTemporaryDir dir;
    const struct
    {
        const char *name;
        QByteArray bytes;
        LoadFailure failure;
        const char *reasonHas;
    } cases[] = {
        {"huge.gif", tinyGif(20000, 20000, 20000, 20000), LoadFailure::TooLarge, "20000 x 20000"},
        {"wide.gif", tinyGif(16385, 16384, 16385, 16384), LoadFailure::TooLarge, "1025 MiB decoded, more than the 1024 MiB"},
        {"junk.gif", "NotGif" + tinyGif(16000, 16000, 16000, 16000).mid(6), LoadFailure::NotAnImage, "not an image"},
        {"text.png", QByteArray("this is a letter, not a picture"), LoadFailure::NotAnImage, "not an image"},
        {"bomb.gif", tinyGif(16000, 16000, 16000, 16000), LoadFailure::Damaged, "16000 x 16000"},
        {"screen.gif", tinyGif(8962, 9472, 2, 550), LoadFailure::Damaged, "8962 x 9472"},
        // 57 bytes whose header asks for 5 x 50331902 pixels, which the reader would fill.
        {"tall.bmp", QByteArray("\x42\x4D\x66\x00\x5F\x00\x00\x00\x00\x00\x00\x00\x67\x00\x28\x00\x00\x00\x05\x00\x00\x00\x02\xFF\xFF\xFC\x01\x00\x18\x00\x00\x00\x00\x00\x30\x00\x00\x00\xC4\x64\x50\x96\x65\x50\xC8\x00\x64\x00\x00\x64\x00\x32\x64\x00\x64\x64\x00", 57), LoadFailure::Damaged, "asks for"},
        {"cut.png", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\0\x10", 20), LoadFailure::Damaged, "damaged"},
    };
    for (const auto &c : cases) {
        const QString path = dir.filePath(QLatin1String(c.name));
        writeFile(path, c.bytes);
        for (const LoadResult &loaded : {loadImage(path), loadImageScaled(path, {96, 96}), decodeImage(c.bytes)}) {
            EXPECT_FALSE(loaded) << c.name;
            EXPECT_EQ(loaded.failure, c.failure) << c.name << ": " << loaded.reason.toStdString();
            EXPECT_TRUE(loaded.reason.contains(QLatin1String(c.reasonHas))) << c.name << ": " << loaded.reason.toStdString();
        }
    }
    const LoadResult missing = loadImage(dir.filePath(QStringLiteral("missing.png")));
    EXPECT_EQ(missing.failure, LoadFailure::Missing);
    EXPECT_FALSE(readImageSize(dir.filePath(QStringLiteral("junk.gif"))).has_value());
}

// A PNG of the given header and chunks after it, each chunk's length as given (its data may be
// cut short by the end of the file).
QByteArray pngWithHeader(quint32 width, quint32 height, const QByteArray &rest)
{
    QByteArray header(13, '\0');
    qToBigEndian(width, header.data());
    qToBigEndian(height, header.data() + 4);
    header[8] = 8;
    header[9] = 6; // RGBA
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", header) + rest;
}

// libpng refuses a known ancillary chunk ahead of the header; the size alone must not be given
// for such a file either.
TEST(ImageLoader, GivesNoSizeForAPngItRefuses)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("gamma-first.png"));
    QByteArray png = pngWithHeader(16, 16, chunk("IDAT", QByteArray(16, '\0')) + chunk("IEND", {}));
    png.insert(8, chunk("gAMA", QByteArray("\0\0\xB1\x8F", 4)));
    writeFile(path, png);
    const LoadResult loaded = loadImage(path);
    EXPECT_EQ(loaded.failure, LoadFailure::Damaged) << loaded.reason.toStdString();
    EXPECT_TRUE(loaded.reason.contains(QLatin1String("missing IHDR"))) << loaded.reason.toStdString();
    EXPECT_FALSE(readImageSize(path).has_value());
}

// A BMP of a header of `headerSize` bytes whose width and height are `fieldBytes` wide each,
// then `tail` bytes of pixel data: the reader invents whatever rows are missing.
QByteArray bmpWithHeader(int headerSize, int fieldBytes, qint32 width, qint32 height, int tail)
{
    QByteArray b("BM");
    const auto put = [&](qint64 v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.append(char((v >> (8 * i)) & 0xFF));
    };
    put(14 + headerSize + tail, 4);
    put(0, 4);
    put(14 + headerSize, 4);
    put(headerSize, 4);
    put(width, fieldBytes);
    put(height, fieldBytes);
    put(1, 2);  // planes
    put(24, 2); // bits a pixel
    b.append(QByteArray(headerSize - 4 - 2 * fieldBytes - 4, '\0'));
    return b + QByteArray(tail, '\x55');
}

// A file of under a kilobyte is refused or decoded cheaply, whatever its header claims: every
// entry point a file from outside reaches stays within 150 MiB (time follows memory here, as
// each of these spent seconds filling or clearing what it allocated).
TEST(ImageLoader, SmallFilesCostLittleWhateverTheirHeaderClaims)
{
    QTemporaryDir dir;
    const struct
    {
        const char *name;
        QByteArray bytes;
        const char *reasonHas;
    } cases[] = {
        // A text chunk that claims 2 GB before the image data.
        {"text.png",
         pngWithHeader(16, 16, QByteArray("\x77\x35\x94\x00tEXtComment\0", 16) + QByteArray(25, 'x')), "end of file"},
        // Image data that claims 1 GiB for 16384 x 16383 pixels.
        {"data.png", pngWithHeader(16384, 16383, QByteArray("\x40\0\0\0IDAT\x78\x9C\x01\x02\x03\x04\x05\x06", 16)),
         "16384 x 16383"},
        // OS/2 headers: 16-bit fields, read by Qt as a negative height.
        {"core.png", bmpWithHeader(12, 2, 16000, -16000, 1), "16000 x 16000"},
        {"core.bmp", bmpWithHeader(12, 2, 16000, -16000, 8), "16000 x 16000"},
        {"os2.bmp", bmpWithHeader(64, 4, 16000, -16000, 4), "16000 x 16000"},
        {"short-os2.bmp", bmpWithHeader(16, 4, 16000, -16000, 4), "16000 x 16000"},
        {"v3.bmp", bmpWithHeader(40, 4, 16000, -16000, 4), "16000 x 16000"},
        {"v5.bmp", bmpWithHeader(124, 4, 16000, -16000, 4), "16000 x 16000"},
        // Every reader allocates the image before its data: here Qt's MNG reader.
        {"data.mng",
         QByteArray("\x8AMNG\r\n\x1A\n", 8)
             + pngWithHeader(16384, 16383, QByteArray("\x40\0\0\0IDAT\x78\x9C\x01\x02\x03\x04\x05\x06", 16)).mid(8),
         "16384 x 16383"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.bytes.size(), 1024);
        const QString path = dir.filePath(QLatin1String(c.name));
        writeFile(path, c.bytes);
        std::vector<LoadResult> results;
        const std::optional<qint64> growth = peakGrowthOf([&] {
            results.push_back(loadImage(path));
            results.push_back(loadImageScaled(path, {96, 96}));
            results.push_back(decodeImage(c.bytes));
            (void)readImageSize(path);
        });
        if (growth) {
            EXPECT_LT(*growth, qint64(150) << 20);
        }
        for (const LoadResult &loaded : results) {
            EXPECT_FALSE(loaded);
            EXPECT_EQ(loaded.failure, LoadFailure::Damaged) << loaded.reason.toStdString();
            EXPECT_TRUE(loaded.reason.contains(QLatin1String(c.reasonHas))) << loaded.reason.toStdString();
        }
    }
}

// Whatever a reader returns, a scaled decode fits its box: Qt's GIF reader reports the size
// of the first frame, 8 x 8, and decodes onto the whole screen of 8 x 28680.
TEST(ImageLoader, ScaledDecodingFitsTheBoxWhateverTheReaderReturns)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tall.gif"));
    writeFile(path, tinyGif(8, 28680, 8, 8));
    const LoadResult loaded = loadImageScaled(path, {96, 96});
    ASSERT_TRUE(loaded) << loaded.reason.toStdString();
    EXPECT_LE(loaded.image->width(), 96);
    EXPECT_LE(loaded.image->height(), 96);
}

// A palette PNG reduced for a thumbnail keeps its colours: reduced in 8 bits, Qt dithers the
// blended colours into a palette of its own.
TEST(ImageLoader, ThumbnailsOfPaletteImagesKeepTheirColours)
{
    QTemporaryDir dir;
    QImage palette(400, 300, QImage::Format_Indexed8);
    QList<QRgb> colours;
    for (int i = 0; i < 256; ++i)
        colours << qRgb(i, 255 - i, (i * 37) & 0xFF);
    palette.setColorTable(colours);
    // Scattered indices, so the reduced picture holds far more than 256 colours.
    quint32 seed = 12345;
    for (int y = 0; y < palette.height(); ++y) {
        for (int x = 0; x < palette.width(); ++x) {
            seed = seed * 1103515245u + 12345u;
            palette.setPixel(x, y, (seed >> 16) & 0xFF);
        }
    }
    const QString path = save(dir, "palette.png", palette, "PNG");

    const std::optional<Thumbnail> thumbnail = decodeThumbnail(path, {160, 160});
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->fullSize, (ImageSize{400, 300}));
    ASSERT_EQ(thumbnail->image.size(), (ImageSize{160, 120}));
    // The same reduction done in 32 bits, within rounding.
    const QImage expected = palette.convertToFormat(QImage::Format_RGB32)
                                .scaled(160, 120, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    int worst = 0;
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 160; ++x) {
            const Rgba got = thumbnail->image.pixel(x, y);
            const QRgb want = expected.pixel(x, y);
            worst = std::max({worst, std::abs(got.r - qRed(want)), std::abs(got.g - qGreen(want)),
                              std::abs(got.b - qBlue(want))});
        }
    }
    EXPECT_LE(worst, 2);
}

TEST(ImageLoader, ListsTheReadableSuffixes)
{
    const QStringList &suffixes = readableImageSuffixes();
    for (const char *s : {"bmp", "gif", "jpg", "jpeg", "png"})
        EXPECT_TRUE(suffixes.contains(QLatin1String(s))) << s;
}

} // namespace
