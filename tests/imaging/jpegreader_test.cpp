#include "imageloader.h"

#include "testfiles.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <vector>

namespace {

// A photo-like picture: smooth gradients with fine detail, so that the scan data is long and
// every part of it carries pixels.
QImage photo(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int detail = int(40 * std::sin(x * 0.37) * std::cos(y * 0.23));
            row[x] = qRgb(std::clamp(x * 255 / width + detail, 0, 255), std::clamp(y * 255 / height - detail, 0, 255),
                          std::clamp(128 + detail, 0, 255));
        }
    }
    return image;
}

QByteArray jpeg(const QImage &image, bool progressive)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return bytes;
}

// Where the first scan's entropy-coded data begins: after the first SOS segment.
qsizetype scanDataStart(const QByteArray &file)
{
    const qsizetype sos = file.indexOf(QByteArray("\xFF\xDA", 2));
    EXPECT_GT(sos, 0);
    const int length = quint8(file[sos + 2]) << 8 | quint8(file[sos + 3]);
    return sos + 2 + length;
}

} // namespace

// A JPEG cut off inside its image data is refused, naming why, rather than shown with a grey
// lower part, also as a preview; a file that holds every pixel reads, also without its end
// marker or with bytes after it. Loads run on helper threads, so the cases run side by side.
TEST(JpegReader, AFileMissingPixelsIsRefusedAndOneHoldingThemAllIsRead)
{
    QTemporaryDir dir;
    struct Case
    {
        QString name;
        QByteArray bytes;
        bool whole;
    };
    std::vector<Case> cases;
    const struct
    {
        QString kind;
        QImage picture;
        bool progressive;
    } kinds[] = {
        {"baseline", photo(640, 480), false},
        {"progressive", photo(640, 480), true},
        {"grey", photo(640, 480).convertToFormat(QImage::Format_Grayscale8), true},
    };
    for (const auto &[kind, picture, progressive] : kinds) {
        const QByteArray file = jpeg(picture, progressive);
        ASSERT_TRUE(file.endsWith("\xFF\xD9"));
        const qsizetype start = scanDataStart(file);
        const qsizetype end = file.size() - 2;
        cases.push_back({kind + "-whole.jpg", file, true});
        cases.push_back({kind + "-without-eoi.jpg", file.left(end), true});
        cases.push_back({kind + "-trailing.jpg", file + QByteArray(300, '\x5A'), true});
        for (const double at : {0.02, 0.3, 0.6, 0.97}) {
            const qsizetype cut = start + qsizetype((end - start) * at);
            cases.push_back({kind + QStringLiteral("-cut-%1.jpg").arg(cut), file.left(cut), false});
        }
        // A few bytes of the last MCUs' data gone.
        cases.push_back({kind + "-short.jpg", file.left(end - 12), false});
        // A second frame header between the image data and the end marker, which Qt's reader
        // refuses as well.
        qsizetype sof = file.indexOf(QByteArray("\xFF\xC0", 2));
        if (sof < 0)
            sof = file.indexOf(QByteArray("\xFF\xC2", 2));
        const int sofLength = quint8(file[sof + 2]) << 8 | quint8(file[sof + 3]);
        cases.push_back({kind + "-two-frames.jpg", file.left(end) + file.mid(sof, 2 + sofLength) + file.right(2), false});
    }

    // Whole files give the pixels Qt's own reader gives.
    const auto qtPixels = [](const QByteArray &file) {
        return QImage::fromData(file, "JPG").convertToFormat(QImage::Format_RGBX8888);
    };
    std::vector<std::future<LoadResult>> loads;
    std::vector<std::future<LoadResult>> previews;
    const ImageSize box{96, 96};
    for (const Case &c : cases) {
        const QString path = dir.filePath(c.name);
        writeFile(path, c.bytes);
        loads.push_back(std::async(std::launch::async, [path] { return loadImage(path); }));
        previews.push_back(std::async(std::launch::async, [path, box] { return loadImageScaled(path, box); }));
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name.toStdString());
        const LoadResult preview = previews[i].get();
        EXPECT_EQ(bool(preview), cases[i].whole) << preview.reason.toStdString();
        if (preview) {
            EXPECT_EQ(preview.image->size(), (ImageSize{96, 72}));
        }
        const LoadResult loaded = loads[i].get();
        if (cases[i].whole) {
            ASSERT_TRUE(loaded) << loaded.reason.toStdString();
            EXPECT_EQ(loaded.image->size(), (ImageSize{640, 480}));
            EXPECT_FALSE(loaded.image->hasAlpha());
            const QImage expected = qtPixels(cases[i].bytes);
            EXPECT_TRUE(std::equal(loaded.image->bits(), loaded.image->bits() + loaded.image->byteCount(),
                                   expected.constBits()))
                << "the pixels Qt's reader gives";
        } else {
            EXPECT_FALSE(loaded);
            EXPECT_EQ(loaded.failure, LoadFailure::Damaged);
            EXPECT_TRUE(loaded.reason.startsWith(QStringLiteral("The file is damaged or incomplete ")))
                << loaded.reason.toStdString();
        }
    }
}
