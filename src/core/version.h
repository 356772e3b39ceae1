#pragma once

#include <QString>

// The program's "FileVersion": four parts, e.g. 1.0.0.0.
QString fileVersion();

// The window caption with the version in brackets: the version less its last two
// characters, whatever they are ("2.5.0.0" gives "2.5.0", "2.5.0.12" gives "2.5.0.").
QString versionedCaption(const QString &caption, const QString &version);
