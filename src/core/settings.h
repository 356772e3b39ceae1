#pragma once

#include <QString>

class IniFile;

// The section that holds every key of the program's settings files.
inline const QString SettingsSection = QStringLiteral("Glimmerix");

// Removes leading and trailing spaces and control characters (every character of code 32 or lower).
QString trimText(const QString &text);

// The window placement as the settings files keep it. A "WindowsState" of 1 or 2 restores a
// maximised window and reads no bounds; any other value restores the bounds.
struct WindowPlacement
{
    bool maximised = true;
    int left = 0;
    int top = 0;
    int width = 1024;
    int height = 768;
};
WindowPlacement readWindowPlacement(const IniFile &file);

// The project options that an older settings file ("Glimmerix.ini") held, with their
// defaults; "ProjectFile" and "OutputFolder" are trimmed, the image paths are not.
struct LegacyProject
{
    QString projectFile;
    QString iconImageName;  // key "BaseImage"
    QString splashImageName; // key "SplashImage"
    QString outputFolder;
    bool incAndroid = true;
    bool incIPhone = true;
    bool incIPad = true;
    bool incWindows = true;
    int twoxSize = 400;     // key "2xSize"
    int pickColor = -1;
    int pixelFormat = 1;
    int compression = 6;
};
LegacyProject readLegacyProject(const IniFile &file);

// The last project of the base settings file ("ProjectFile", not trimmed; empty by default).
QString readLastProject(const IniFile &file);

// Writes the base settings in their order: "ProjectFile", "WindowsState" (0 normal,
// 1 minimised, 2 maximised), "ScreenLeft", "ScreenTop", "ScreenWidth", "ScreenHeight".
// Every other key of the file stays. Throws Error naming the file when it cannot be written.
void writeBaseSettings(IniFile &file, const QString &projectFile, int windowState, int left, int top,
                       int width, int height);
