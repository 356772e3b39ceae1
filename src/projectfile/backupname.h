#pragma once

#include <QDateTime>
#include <QString>

// The file name of a project file's backup: the project file's name less its last five
// characters (so "Proj.dproj" keeps "Proj."), the local time as "YYYYMMDDHHNNSS", then the
// name's extension from its last dot. A counter above 1 is added as "-N" before the
// extension, for a second backup within the same second.
QString backupName(const QString &projectFileName, const QDateTime &time, int counter = 1);
