#pragma once

#include <QMargins>

class QWidget;

// The window frame around a window's client area; empty until the window system has framed
// the window.
QMargins frameMargins(const QWidget &window);
