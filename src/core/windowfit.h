#pragma once

#include <QSize>

// The outer size a window opens with: the size it was given (saved, or its design size), but
// no larger than the work area of the screen it opens on, so that no part of it lies beyond
// the screen's edge; and never smaller than its layout's minimum, which wins on a work area
// too small for the layout. An empty work area (no screen known) limits nothing.
QSize fitWindowSize(QSize outer, QSize workArea, QSize minimum);
