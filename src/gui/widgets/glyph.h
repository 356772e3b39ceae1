#pragma once

#include <QIcon>
#include <QString>

// One of the program's glyphs (SVG files under glyphs/), by its file name without extension,
// e.g. "generate". A disabled state is drawn greyed out by the style.
QIcon glyph(const QString &name);
