#include "version.h"

#include <QStringList>

#include <gtest/gtest.h>

TEST(Version, CaptionCutsTheLastTwoCharactersOfTheVersion)
{
    struct Case
    {
        QString version;
        QString caption;
    };
    const Case cases[] = {
        {"2.5.0.0", "FMX Glimmerix (2.5.0)"},
        {"2.5.0.12", "FMX Glimmerix (2.5.0.)"},
        {"12", "FMX Glimmerix ()"},
        {"1", "FMX Glimmerix ()"},
        {"", "FMX Glimmerix ()"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(versionedCaption("FMX Glimmerix", c.version), c.caption) << c.version.toStdString();
}

TEST(Version, FileVersionHasFourParts)
{
    EXPECT_EQ(fileVersion().split('.').size(), 4);
}
