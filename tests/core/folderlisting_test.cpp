/*
 * Tests listFolder, which splits a folder's entries into two lists, each in natural order: folder
 * names, and names of files that match a set of masks.
 */
#include "folderlisting.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Patterns match without regard to letter case, as a.JPG in the first test shows.
const QStringList ImageMask{"*.jpg", "*.png", "*.bmp", "*.gif"};

TEST(FolderListing, ListsFoldersAndMatchingFilesInNaturalOrderWithoutHiddenEntriesOrBrokenLinks)
{
    QTemporaryDir dir;
    const QDir root(dir.path());
    for (const char *folder : {"sub", ".hidden-folder", "folder.png"})
        ASSERT_TRUE(root.mkdir(folder));
    for (const char *file : {"a.JPG", "b.png", "img10.gif", "img2.bmp", ".hidden.png", "notes.txt", "png"})
        touch(root.filePath(file));
    ASSERT_TRUE(QFile::link(root.filePath("sub"), root.filePath("link-to-sub")));
    ASSERT_TRUE(QFile::link(root.filePath("b.png"), root.filePath("link.png")));
    ASSERT_TRUE(QFile::link(root.filePath("gone.png"), root.filePath("broken.png")));

    // folder.png is listed as a folder despite matching a mask, and the link to sub counts as a
    // folder. Hidden entries, the broken link, notes.txt and "png" (no dot) are left out. img2
    // sorts before img10 by numeric value.
    const FolderListing listing = listFolder(dir.path(), ImageMask);
    EXPECT_EQ(listing.folders, QStringList({"folder.png", "link-to-sub", "sub"}));
    EXPECT_EQ(listing.files, QStringList({"a.JPG", "b.png", "img2.bmp", "img10.gif", "link.png"}));
}

TEST(FolderListing, AMissingFolderListsNothing)
{
    QTemporaryDir dir;
    // A folder that does not exist gives two empty lists, not an error.
    const FolderListing listing = listFolder(dir.filePath("missing"), ImageMask);
    EXPECT_TRUE(listing.folders.isEmpty());
    EXPECT_TRUE(listing.files.isEmpty());
}

} // namespace
