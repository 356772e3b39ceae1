#include "imageloader.h"

#include "pixelgrid.h"
#include "testfiles.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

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

TEST(ImageLoader, ListsTheReadableSuffixes)
{
    const QStringList &suffixes = readableImageSuffixes();
    for (const char *s : {"bmp", "gif", "jpg", "jpeg", "png"})
        EXPECT_TRUE(suffixes.contains(QLatin1String(s))) << s;
}

} // namespace
