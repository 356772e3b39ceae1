#include "setrenderer.h"

#include "error.h"
#include "icowriter.h"
#include "pathtext.h"
#include "pixelgrid.h"
#include "printers.h"
#include "rendercache.h"
#include "sourcechoice.h"
#include "syncspy.h"
#include "testfiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A smooth picture of many colours, with a soft alpha edge when asked: the quantiser and the
// encoder get through it much faster than through noise.
Image gradient(int width, int height, bool hasAlpha)
{
    Image image(width, height, hasAlpha);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int edge = std::min({x, y, width - 1 - x, height - 1 - y});
            image.setPixel(x, y,
                           {std::uint8_t(x * 255 / width), std::uint8_t(y * 255 / height),
                            std::uint8_t((x + y) * 127 / (width + height)), std::uint8_t(std::min(255, 40 + edge * 40))});
        }
    }
    return image;
}

// Renders the whole set through the workers and returns the paths in the order they were put
// in place.
QStringList renderSet(const QString &folder, const GenRecList &targets, const Image &icon, const Image &launch,
                      const RenderOptions &options)
{
    RenderCache cache;
    SetRenderer renderer(folder, targets, true, icon, launch, options, cache, 4);
    QStringList published;
    for (int job = 0; job < renderer.jobCount(); ++job)
        published << renderer.publish(job);
    return published;
}

} // namespace

// The workers share a cache and finish in any order; every file must still carry the bytes
// of the target rendered alone, with nothing shared: for a whole set, and for every filter,
// format and compression on a smaller one.
TEST(SetRenderer, EveryFileHasTheBytesOfASingleThreadedRender)
{
    // Small sources, so the sets are quick; the large targets still enlarge them.
    const Image icon = gradient(40, 40, true);
    const Image launch = gradient(27, 48, false);
    const GenRecList whole = buildTargets({true, true, true, true}, 60, launch.width(), launch.height());
    const GenRecList smaller = buildTargets({false, false, false, true}, 60, launch.width(), launch.height());
    const struct
    {
        const GenRecList &targets;
        int filter;
        int format;
        int compression;
    } cases[] = {
        {whole, 6, 1, 6},    {smaller, 0, 1, 1},  {smaller, 1, 2, 2},  {smaller, 2, 3, 3},  {smaller, 3, 2, 4},
        {smaller, 4, 2, 5},  {smaller, 5, 3, 6},  {smaller, 6, 1, 7},  {smaller, 7, 2, 8},  {smaller, 8, 3, 9},
        {smaller, 9, 2, 10}, {smaller, 10, 3, 10}, {smaller, 11, 1, 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.targets.size() << " targets, filter " << c.filter << ", format "
                                        << c.format << ", compression " << c.compression);
        const RenderOptions options{0x336699, c.format, c.filter, c.compression};
        QTemporaryDir dir;
        const QStringList published = renderSet(dir.path(), c.targets, icon, launch, options);

        ASSERT_EQ(published.size(), qsizetype(c.targets.size() + 1));
        for (std::size_t i = 0; i < c.targets.size(); ++i) {
            const GenRec &t = c.targets[i];
            ASSERT_EQ(published[qsizetype(i)], GenFileName(dir.path(), t.ID));
            ASSERT_EQ(readFile(published[qsizetype(i)]), renderTargetPng(sourceFor(t.ID, icon, launch), t, options))
                << t.ID.toStdString();
        }
        ASSERT_EQ(published.last(), GenFileName(dir.path(), MainIconID));
        ASSERT_EQ(readFile(published.last()), encodeIco(icon, c.filter));
        ASSERT_EQ(entries(dir.path()).size(), published.size()) << "no temporary file is left";
    }
}

// Each file's data are synced by the worker that staged it, side by side; putting the files in
// place costs a rename each and one sync of the folder after the last.
TEST(SetRenderer, SyncsTheFilesOnTheWorkersAndTheFolderOnceAfterTheLast)
{
    const Image icon = gradient(40, 40, true);
    const Image launch = gradient(27, 48, false);
    const GenRecList targets = buildTargets({false, false, false, true}, 60, launch.width(), launch.height());
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).canonicalPath();
    const SyncSpy spy;
    const QStringList published = renderSet(folder, targets, icon, launch, RenderOptions{});

    QStringList expected(published.size(), QStringLiteral("sync temporary file on another thread"));
    for (const QString &path : published)
        expected << QStringLiteral("rename ") + path;
    expected << QStringLiteral("sync folder ") + folder;
    QStringList events = spy.events();
    events.removeAll(QStringLiteral("link temporary"));
    // The workers run ahead of the renames; only their order against the folder's sync counts.
    std::stable_partition(events.begin(), events.end(), [](const QString &e) { return e.startsWith("sync temporary"); });
    EXPECT_EQ(events, expected);
}

// A job that fails ends the set at its turn: the files before it are in place, and no file of
// a later job appears, although the workers have rendered later, quicker jobs meanwhile.
TEST(SetRenderer, AFailedJobEndsTheSetAtItsTurnAndNoLaterFileAppears)
{
    const Image icon = noiseImage(300, 300, true, 31);
    const Image launch = noiseImage(2, 1, false, 32);
    const GenRecList quick = {{16, 16, "First"}, {1024, 1024, "iOS_AppStore1024"}, {20, 20, "Third"},
                              {24, 24, "Fourth"}, {28, 28, "Fifth"}};
    const struct
    {
        const char *name;
        GenRecList targets;
        bool folderInTheWay;
        QString message;
    } cases[] = {
        // A slow target whose file cannot be written: a folder holds its name.
        {"write", quick, true, "Cannot create file \""},
        // A target that cannot be rendered at all.
        {"render", {quick[0], {0, 5, "iOS_AppStore1024"}, quick[2], quick[3], quick[4]}, false,
         "Invalid image size 0 x 5 for iOS_AppStore1024"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString failing = GenFileName(dir.path(), "iOS_AppStore1024");
        if (c.folderInTheWay)
            QDir().mkpath(failing);
        RenderCache cache;
        QStringList published;
        QString error;
        {
            SetRenderer renderer(dir.path(), c.targets, true, icon, launch, RenderOptions{}, cache, 4);
            try {
                for (int job = 0; job < renderer.jobCount(); ++job)
                    published << renderer.publish(job);
            } catch (const Error &e) {
                error = e.message();
            }
        }
        EXPECT_TRUE(error.startsWith(c.message)) << error.toStdString();
        if (c.folderInTheWay) {
            EXPECT_TRUE(error.startsWith("Cannot create file \"" + failing + "\". ")) << error.toStdString();
        }
        EXPECT_EQ(published, QStringList{GenFileName(dir.path(), "First")});
        QStringList expected{"First.png"};
        if (c.folderInTheWay)
            expected << "iOS_AppStore1024.png";
        EXPECT_EQ(entries(dir.path()), expected) << "neither later files nor temporary ones";
    }
}
