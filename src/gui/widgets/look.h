#pragma once

#include <QColor>
#include <QFont>

class QApplication;

// The program's light look: Qt's Fusion style with calm cool greys and an orange accent.
void applyLook(QApplication &application);

// The windows' text face at this size: Tahoma where installed, then Segoe UI, then the
// base font's own family.
QFont lookFont(const QFont &base, int pixelSize);

// The look's content colour, the background of the views, the thumbnail strip and the progress
// bar: 0xF7F5F3 as a Windows colour value (red 243, green 245, blue 247).
inline constexpr int ContentColorValue = 0xF7F5F3;

// Light yellow of the help texts, 0x00CEFFFF (red 255, green 255, blue 206).
inline constexpr int HelpTextColorValue = 0xCEFFFF;
