// Measures the thumbnail strip on a large output folder: listing the folder, the refill in one
// locked update, the paint of a screenful, how long the visible thumbnails take to arrive,
// and the paint times while scrolling through the whole strip.
//
//   thumbnails [count] [folder]
//
// Without a folder it writes `count` PNG files (default 2000) of the generated set's sizes into
// a temporary folder first. Run offscreen: QT_QPA_PLATFORM=offscreen.
#include "targetlist.h"
#include "thumbnailfiles.h"
#include "thumbnailstrip.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double ms(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// The sizes of a full generated set, larger ones capped so that writing the folder is quick.
std::vector<QSize> targetSizes()
{
    std::vector<QSize> sizes;
    for (const GenRec &rec : buildTargets({true, true, true, true}, 400, 1024, 1024))
        sizes.emplace_back(std::min(rec.Width, 1024), std::min(rec.Height, 1024));
    return sizes;
}

void writeFolder(const QString &folder, int count)
{
    const std::vector<QSize> sizes = targetSizes();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        const QSize size = sizes[size_t(i) % sizes.size()];
        QImage image(size, QImage::Format_ARGB32);
        QPainter painter(&image);
        painter.fillRect(image.rect(), QColor::fromHsv((i * 37) % 360, 160, 230));
        painter.setBrush(Qt::white);
        painter.drawEllipse(image.rect().adjusted(size.width() / 6, size.height() / 6, -size.width() / 6,
                                                  -size.height() / 6));
        painter.end();
        image.save(QStringLiteral("%1/Image%2_%3x%4.png").arg(folder).arg(i).arg(size.width()).arg(size.height()),
                   "PNG", 90);
    }
    std::printf("wrote %d PNG files in %.0f ms\n", count, ms(timer));
}

// Handles events until the strip has decoded what it asked for.
double waitForThumbnails(ThumbnailStrip &strip)
{
    QElapsedTimer timer;
    timer.start();
    const QDeadlineTimer deadline(60000);
    while (strip.decoding() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QCoreApplication::processEvents();
    return ms(timer);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;

    QTemporaryDir temporary;
    QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporary.path();
    if (argc <= 2)
        writeFolder(folder, count);

    QElapsedTimer timer;
    timer.start();
    const QStringList files = listThumbnailFiles(folder);
    std::printf("listing: %lld files in %.2f ms\n", static_cast<long long>(files.size()), ms(timer));

    ThumbnailStrip strip;
    strip.resize(800, 700);
    strip.show();
    QCoreApplication::processEvents();

    // The refill as the row-change handler does it, five times for a stable figure.
    double worstRefill = 0;
    for (int run = 0; run < 5; ++run) {
        timer.restart();
        strip.clear();
        strip.lockUpdate();
        strip.fillFromFolder(folder);
        strip.unlockUpdate();
        strip.setSelectedIndex(0);
        worstRefill = std::max(worstRefill, ms(timer));
    }
    std::printf("refill (clear, lock, fill, unlock, select): %d slots, worst of 5 %.2f ms\n", strip.imageCount(),
                worstRefill);

    timer.restart();
    strip.viewport()->repaint();
    std::printf("first paint of a screenful (nothing decoded yet): %.2f ms\n", ms(timer));
    std::printf("visible thumbnails decoded after: %.1f ms\n", waitForThumbnails(strip));

    // Scroll through the whole strip a third of a page at a time, painting at once after each
    // step as a scrolling user sees it, and letting the decoded thumbnails in between.
    QScrollBar *bar = strip.verticalScrollBar();
    const int step = std::max(1, bar->pageStep() / 3);
    std::vector<double> paints;
    QElapsedTimer scrolling;
    scrolling.start();
    for (int value = 0; value <= bar->maximum(); value += step) {
        bar->setValue(value);
        timer.restart();
        strip.viewport()->repaint();
        paints.push_back(ms(timer));
        QCoreApplication::processEvents();
    }
    const double scrollTime = ms(scrolling);
    const double caughtUp = waitForThumbnails(strip);
    std::sort(paints.begin(), paints.end());
    double sum = 0;
    for (const double p : paints)
        sum += p;
    const auto over16 = std::count_if(paints.begin(), paints.end(), [](double p) { return p > 16.0; });
    std::printf("scrolling: %zu paints in %.0f ms, mean %.2f ms, median %.2f ms, worst %.2f ms, %lld over 16 ms\n",
                paints.size(), scrollTime, sum / double(paints.size()), paints[paints.size() / 2], paints.back(),
                static_cast<long long>(over16));
    std::printf("thumbnails caught up %.1f ms after the last scroll step\n", caughtUp);
    return 0;
}
