#pragma once

// What the X display shows and what the window manager made of a window, read back as a user
// would see it, and input that goes through the X server as a user's does.

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

// The screen's pixels in the rectangle (global coordinates), whatever window covers them.
QImage grabScreen(const QRect &area);
// Pixels darker than mid grey: text, lines and glyphs on a light background.
int darkPixels(const QImage &image, const QRect &area);
int darkPixels(const QImage &image);
// Saves the picture as <name>.png in the folder named by GLIMMERIX_SHOTS, when it is set.
void saveShot(const QImage &image, const QString &name);

// The window's frame as the window manager drew it, title bar included, in global coordinates.
// Qt's frameGeometry() can miss the frame that arrived after Qt first asked for it.
QRect frameOnScreen(const QWidget &window);
// The atoms of an X property of the window's frame client, as xprop prints them.
QStringList windowProperty(const QWidget &window, const char *property);

// A left click and key presses through the X server (XTEST), so pointer grabs, popups and the
// window manager see them as they see a user's.
void clickAt(const QPoint &global);
void pressKeys(const QString &keys);

// Waits until the window manager has framed and mapped the window and the event loop has
// painted it.
bool waitForFramed(QWidget &window);
// Waits until the screen shows the window as it stands now: the window is repainted and the
// event loop has handed the paint to the X server, which shows it before it answers a grab.
bool waitForRepaint(QWidget &window);
// Types the text through the X server, as the keyboard does.
void typeText(const QString &text);
