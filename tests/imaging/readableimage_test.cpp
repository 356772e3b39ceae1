/*
 * Checks that IsReadableImage accepts or rejects a path by its file extension alone, in any letter
 * case, without touching the disk.
 */
#include "readableimage.h"

#include <gtest/gtest.h>

namespace {

// A path and whether IsReadableImage must accept it.
struct ReadableCase
{
    const char *path;
    bool readable;
};

class IsReadableImageTest : public testing::TestWithParam<ReadableCase>
{
};

// Only the suffix of the last path component counts. A .png folder earlier in the path, a trailing
// dot, an empty path or a bare name equal to png are all rejected. Video and text extensions fail,
// while image extensions pass in any case.
TEST_P(IsReadableImageTest, JudgesByTheExtensionAlone)
{
    const ReadableCase &c = GetParam();
    EXPECT_EQ(IsReadableImage(QString::fromUtf8(c.path)), c.readable) << c.path;
}

// None of these files exist: the test never looks at the disk.
INSTANTIATE_TEST_SUITE_P(
    Paths, IsReadableImageTest,
    testing::Values(ReadableCase{"/photos/cat.jpg", true}, ReadableCase{"/photos/CAT.JPG", true},
                    ReadableCase{"/photos/cat.Png", true}, ReadableCase{"/photos/cat.bmp", true},
                    ReadableCase{"/photos/cat.gif", true}, ReadableCase{"/photos/cat.jpeg", true},
                    // A folder passes by its name.
                    ReadableCase{"/photos/folder.png", true},
                    ReadableCase{"/photos/clip.avi", false}, ReadableCase{"/photos/clip.mpe", false},
                    ReadableCase{"/photos/clip.mpg", false}, ReadableCase{"/photos/clip.MPEG", false},
                    ReadableCase{"/photos/clip.wmv", false}, ReadableCase{"/photos/notes.txt", false},
                    ReadableCase{"/photos/README", false}, ReadableCase{"/photos.png/README", false},
                    ReadableCase{"/photos/trailing.", false}, ReadableCase{"", false},
                    ReadableCase{"/a/B.JPG", true}, ReadableCase{"/a/b.dproj", false},
                    ReadableCase{"/a/png", false}));

} // namespace
