/*
 * Maps keys of the one settings section to a window placement, a legacy project's fields and the
 * last project path, and writes the base settings back. Every read relies on IniFile's fallbacks,
 * so a missing key or a value that is not a 32-bit integer yields the default given here. Writing
 * goes through writeBaseSettings alone, and an Error thrown by IniFile reaches its caller.
 */
#include "settings.h"

#include "inifile.h"

QString trimText(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    // Any character up to U+0020 counts, control characters and line breaks included. "\t
    // C:\\a.dproj\r" becomes "C:\\a.dproj", and an all-blank text becomes empty.
    while (first < last && text[first].unicode() <= u' ')
        ++first;
    while (last > first && text[last - 1].unicode() <= u' ')
        --last;
    return text.sliced(first, last - first);
}

WindowPlacement readWindowPlacement(const IniFile &file)
{
    WindowPlacement placement;
    // A missing WindowsState reads as 2, so a settings file without it also returns the untouched
    // default placement.
    const int state = file.readInteger(SettingsSection, QStringLiteral("WindowsState"), 2);
    // A window that ended minimised comes back maximised; its bounds are not worth restoring.
    if (state == 1 || state == 2)
        return placement;
    placement.maximised = false;
    placement.left = file.readInteger(SettingsSection, QStringLiteral("ScreenLeft"), 0);
    placement.top = file.readInteger(SettingsSection, QStringLiteral("ScreenTop"), 0);
    // These fallbacks apply only when a state other than 1 or 2 was stored but the bounds keys are
    // missing.
    placement.width = file.readInteger(SettingsSection, QStringLiteral("ScreenWidth"), 1024);
    placement.height = file.readInteger(SettingsSection, QStringLiteral("ScreenHeight"), 768);
    return placement;
}

LegacyProject readLegacyProject(const IniFile &file)
{
    const auto text = [&file](const char *key) {
        return file.readString(SettingsSection, QString::fromLatin1(key), QString());
    };
    const auto flag = [&file](const char *key) {
        // The default true keeps a platform included when its key is absent. A value such as "0"
        // or "$0" turns it off.
        return file.readBool(SettingsSection, QString::fromLatin1(key), true);
    };
    const auto number = [&file](const char *key, int defaultValue) {
        return file.readInteger(SettingsSection, QString::fromLatin1(key), defaultValue);
    };

    LegacyProject project;
    // Only the project file and output folder are trimmed; the image names stay exactly as stored.
    project.projectFile = trimText(text("ProjectFile"));
    project.iconImageName = text("BaseImage");
    project.splashImageName = text("SplashImage");
    project.outputFolder = trimText(text("OutputFolder"));
    project.incAndroid = flag("IncAndroid");
    project.incIPhone = flag("IncIPhone");
    project.incIPad = flag("IncIPad");
    project.incWindows = flag("IncWindows");
    project.twoxSize = number("2xSize", 400);
    // The older file's colour default is "no colour", not the white of a new project.
    project.pickColor = number("PickColor", -1);
    project.pixelFormat = number("PixelFormat", 1);
    project.compression = number("Compression", 6);
    return project;
}

QString readLastProject(const IniFile &file)
{
    // Unlike readLegacyProject's copy of the same key, this one is returned untrimmed.
    return file.readString(SettingsSection, QStringLiteral("ProjectFile"), QString());
}

void writeBaseSettings(IniFile &file, const QString &projectFile, int windowState, int left, int top,
                       int width, int height)
{
    // One writeValues call means a single reload-and-rewrite of the file. The six keys are set in
    // this order, and the call throws Error when the file cannot be read or written.
    file.writeValues(SettingsSection, {
                                          {QStringLiteral("ProjectFile"), projectFile},
                                          {QStringLiteral("WindowsState"), QString::number(windowState)},
                                          {QStringLiteral("ScreenLeft"), QString::number(left)},
                                          {QStringLiteral("ScreenTop"), QString::number(top)},
                                          {QStringLiteral("ScreenWidth"), QString::number(width)},
                                          {QStringLiteral("ScreenHeight"), QString::number(height)},
                                      });
}
