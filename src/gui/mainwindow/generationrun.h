#pragma once

#include "image.h"
#include "rendercache.h"
#include "renderer.h"
#include "targetlist.h"

#include <QString>

// What one generation run renders from, taken once when it starts: its own copy of the
// target list, the output folder, the options and the source images. Whatever happens in the
// window while the run lets messages through (another project chosen, the list rebuilt, an
// image cleared or an option changed), the run finishes the set it began, all of it from the
// same inputs and into the same folder.
struct GenerationRun
{
    QString outputFolder;
    RenderOptions options;
    Image icon;
    Image launch; // null while no launch image is loaded
    bool windowsIcon = false;
    GenRecList targets;
    // The 256-colour reduction of each source, made once for all its targets.
    RenderCache cache;
};
