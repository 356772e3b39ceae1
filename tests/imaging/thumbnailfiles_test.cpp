/*
 * Checks listThumbnailFiles, which lists the image files directly inside a folder, and
 * decodeThumbnail, which reads one file into an image reduced to a box and keeps its full size.
 * The listing tests cover hidden entries, other extensions, subfolders, a missing path and sort
 * order. The decoding tests cover reduction, small images, files decoded by content despite their
 * name, and files that fail to decode.
 */
#include "thumbnaildecoder.h"
#include "testfiles.h"
#include "thumbnailfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString savePng(const QTemporaryDir &dir, const QString &name, int width, int height, const char *format = "PNG")
{
    // Writes a filled ARGB image in the given Qt format, so the contents can differ from the
    // extension in the name.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(qRgba(10, 200, 30, 255));
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path, format));
    return path;
}

// The file names, one text, so a failure prints readably.
std::string names(const QStringList &paths)
{
    QStringList result;
    for (const QString &path : paths)
        result << QFileInfo(path).fileName();
    return result.join(u' ').toStdString();
}

} // namespace

TEST(ThumbnailFiles, ListsVisibleImageFilesOnlyInReadingOrder)
{
    QTemporaryDir dir;
    // The expected order puts b.PNG before Icon36.png and Icon36.png before Icon144.png, so
    // letters compare without case and digit runs by value; extensions match without case too.
    for (const char *name : {"Icon144.png", "Icon36.png", "b.PNG", "Icon_MainIcon.ico", "photo.jpeg", ".hidden.png",
                             "notes.txt", "noextension", "clip.avi", "clip.mpeg", "archive.png.bak"})
        touch(dir.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    touch(dir.filePath(QStringLiteral("sub/inner.png")));
    // A folder with an image's name is still a folder.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.png")));

    const QStringList files = listThumbnailFiles(dir.path());

    EXPECT_EQ(names(files), "b.PNG Icon36.png Icon144.png Icon_MainIcon.ico photo.jpeg");
    // Returned paths are absolute and lie in the listed folder.
    EXPECT_EQ(QFileInfo(files.first()).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
}

TEST(ThumbnailFiles, NoFolderGivesNoFiles)
{
    QTemporaryDir dir;
    touch(dir.filePath(QStringLiteral("a.png")));
    // A missing path and a path to a file both give an empty list.
    EXPECT_TRUE(listThumbnailFiles(dir.filePath(QStringLiteral("missing"))).isEmpty());
    EXPECT_TRUE(listThumbnailFiles(dir.filePath(QStringLiteral("a.png"))).isEmpty());
    // An empty text must not list the current folder.
    EXPECT_TRUE(listThumbnailFiles(QString()).isEmpty());
}

TEST(ThumbnailDecoder, ReducesToTheBoxAndKeepsTheFullSizeForTheCaption)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *name;
        int width, height;
        const char *format;
        ImageSize shown;
    };
    // Each shown size fits 160 x 160 keeping proportions: 90 x 1800 scales by 160 / 1800, giving 8
    // x 160.
    const Case cases[] = {
        {"wide.png", 400, 200, "PNG", {160, 80}},
        {"tall.png", 90, 1800, "PNG", {8, 160}},
        {"small.png", 20, 10, "PNG", {20, 10}}, // never enlarged
        {"misnamed.jpg", 320, 320, "PNG", {160, 160}}, // the content decides when the name is wrong
        {"Icon_MainIcon.ico", 48, 48, "ICO", {48, 48}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = savePng(dir, QString::fromLatin1(c.name), c.width, c.height, c.format);
        const std::optional<Thumbnail> thumbnail = decodeThumbnail(path, {160, 160});
        ASSERT_TRUE(thumbnail.has_value());
        EXPECT_EQ(thumbnail->image.size(), c.shown);
        EXPECT_EQ(thumbnail->fullSize, (ImageSize{c.width, c.height}));
    }
}

TEST(ThumbnailDecoder, UndecodableFilesGiveNothing)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("broken.png")), "not an image at all");
    EXPECT_FALSE(decodeThumbnail(dir.filePath(QStringLiteral("broken.png")), {160, 160}).has_value());
    // A missing file gives nothing, just as bytes that are not an image do.
    EXPECT_FALSE(decodeThumbnail(dir.filePath(QStringLiteral("missing.png")), {160, 160}).has_value());
}
