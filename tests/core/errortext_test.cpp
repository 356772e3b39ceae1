/*
 * Checks that errorDialogText appends a full stop unless the last character's code is at most that
 * of '.'. For example, ',' and ' ' stay as they are, '?', '/' and '\\' get a full stop, and an
 * empty message becomes ".".
 */
#include "errortext.h"

#include <gtest/gtest.h>

TEST(ErrorText, AddsAFullStopUnlessTheLastCharacterIsAFullStopOrLower)
{
    struct Case
    {
        QString message;
        QString shown;
    };
    const Case cases[] = {
        {"UNIQUE constraint failed: Projects.ProjectFile", "UNIQUE constraint failed: Projects.ProjectFile."},
        {"Done.", "Done."},
        {"Is it?", "Is it?."},
        {"Path C:\\Dev\\", "Path C:\\Dev\\."},
        {"trailing blank ", "trailing blank "},
        {"comma,", "comma,"},
        {"slash/", "slash/."},
        {"", "."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(errorDialogText(c.message), c.shown) << c.message.toStdString();
}
