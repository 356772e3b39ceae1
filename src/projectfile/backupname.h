#pragma once

#include <QDateTime>
#include <QRegularExpression>
#include <QString>

// The file name of a project file's backup: the project file's name less its last five
// characters (so "Proj.dproj" keeps "Proj."), the local time as "YYYYMMDDHHNNSS", then the
// name's extension from its last dot. A counter above 1 is added as "-N" before the
// extension, for a second backup within the same second.
QString backupName(const QString &projectFileName, const QDateTime &time, int counter = 1);

// Matches exactly the names backupName() gives for this project file name, at any time and
// counter. The capture "timestamp" holds the fourteen digits; "counter" holds N, and is empty
// for the first backup of a second.
QRegularExpression backupNamePattern(const QString &projectFileName);
