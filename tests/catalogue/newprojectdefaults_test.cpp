/*
 * Checks what ProjectTable::append fills in: a listener records the FieldChanged columns in the
 * order they are set, and every column's value is compared with its default. The catalogue file
 * stays empty, because the new row is only pending until it is posted.
 */
#include "testcatalogue.h"

TEST(NewProjectDefaults, FillTheOptionsInOrderAndLeaveThePathsEmpty)
{
    Catalogue catalogue;
    ProjectTable &table = catalogue.table;
    table.open();
    QStringList written;
    table.addListener([&written](const TableChange &change) {
        if (change.kind == TableChange::FieldChanged)
            written << change.column;
    });

    table.append();

    // The order is part of the expectation: nine fields are set, Compression first and
    // ResampleFilter last. ID and the four path columns are never written.
    EXPECT_EQ(written, (QStringList{"Compression", "PixelFormat", "PickColor", "TwoxSize", "IncAndroid", "IncIPhone",
                                    "IncIPad", "IncWindows", "ResampleFilter"}));
    struct Case
    {
        QString column;
        QVariant value;
    };
    const Case cases[] = {
        {Column::ID, {}},
        {Column::ProjectFile, {}},
        {Column::IconImageName, {}},
        {Column::SplashImageName, {}},
        {Column::IncAndroid, qlonglong(1)},
        {Column::IncIPhone, qlonglong(1)},
        {Column::IncIPad, qlonglong(1)},
        {Column::IncWindows, qlonglong(1)},
        {Column::TwoxSize, qlonglong(400)},
        {Column::OutputFolder, {}},
        {Column::PickColor, qlonglong(0xFFFFFF)},
        {Column::PixelFormat, qlonglong(1)},
        {Column::Compression, qlonglong(6)},
        {Column::ResampleFilter, qlonglong(6)},
    };
    // Each failure message names its column.
    for (const Case &c : cases)
        EXPECT_EQ(table.value(c.column), c.value) << c.column.toStdString();
    // Defaults alone already mark the new row as modified.
    EXPECT_TRUE(table.isModified());
    EXPECT_EQ(catalogue.onDisk(), QStringList{}); // the defaults alone store nothing
}
