#pragma once

#include <QString>
#include <QStringList>

// Orders names as a file manager lists them: runs of digits compare by their value ("img2"
// before "img10", leading zeros aside), everything else without regard to letter case. Names
// equal under these rules still get a fixed order. Negative, zero or positive like strcmp.
int compareNaturally(const QString &a, const QString &b);

// Sorts the names by compareNaturally.
void sortNaturally(QStringList &names);
