/*
 * Fills the option columns of the pending row through setValue(), which marks the row modified and
 * notifies once per column; in browse state it throws.
 */
#include "newprojectdefaults.h"

#include "projecttable.h"

void applyNewProjectDefaults(ProjectTable &table)
{
    table.setValue(Column::Compression, 6);
    table.setValue(Column::PixelFormat, 1);
    table.setValue(Column::PickColor, 0xFFFFFF);
    table.setValue(Column::TwoxSize, 400);
    table.setValue(Column::IncAndroid, true);
    table.setValue(Column::IncIPhone, true);
    table.setValue(Column::IncIPad, true);
    table.setValue(Column::IncWindows, true);
    table.setValue(Column::ResampleFilter, 6);
}
