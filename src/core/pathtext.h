#pragma once

#include <QChar>
#include <QDir>
#include <QString>

// Text rules on paths, free of the file system. Every rule takes the path delimiter it works
// with, so the rules hold for this host's paths and for Windows paths alike; the program
// passes hostDelimiter().
inline QChar hostDelimiter()
{
    return QDir::separator();
}

// The text with a trailing delimiter, unless it already ends with one.
QString includeTrailingDelimiter(const QString &path, QChar delimiter = hostDelimiter());

// The extension of a file name: the part from the last full stop that comes after the last
// delimiter (and, for Windows paths, the last colon) to the end; empty without such a stop.
QString extractFileExt(const QString &path, QChar delimiter = hostDelimiter());

// The folder part of a path: everything up to and including the last delimiter (or colon
// for Windows paths); empty when the path holds none.
QString extractFilePath(const QString &path, QChar delimiter = hostDelimiter());

// The name part of a path: everything behind the last delimiter (or colon for Windows paths).
QString extractFileName(const QString &path, QChar delimiter = hostDelimiter());

// Upper-cases the letters a to z only, leaving every other character as it is.
QString upperCaseAscii(const QString &text);

// A project file path is accepted by its extension alone: ".dproj" in any letter case.
bool isProjectFilePath(const QString &path, QChar delimiter = hostDelimiter());

// The output folder of a new project: the path less its last six characters (the
// extension ".dproj"), a delimiter unless that text already ends with one, then "Glimmerix".
QString defaultOutputFolder(const QString &projectFile, QChar delimiter = hostDelimiter());

// The ID of the Windows icon entry that a generation run appends, and whose file is an ICO.
inline const QString MainIconID = QStringLiteral("Icon_MainIcon");

// The path of a target's generated file: the output folder with a trailing delimiter, the
// ID, and ".ico" for MainIconID (exact match), ".png" for every other ID.
QString GenFileName(const QString &outputFolder, const QString &id, QChar delimiter = hostDelimiter());
