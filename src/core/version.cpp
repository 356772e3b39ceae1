/*
 * Gives the program's file version and builds a caption with that version, shortened, in brackets.
 */
#include "version.h"

#include "versioninfo.h"

QString fileVersion()
{
    return QStringLiteral(GLIMMERIX_FILE_VERSION);
}

QString versionedCaption(const QString &caption, const QString &version)
{
    // std::max keeps the count at zero, so a version of one character gives empty brackets.
    return caption + QStringLiteral(" (") + version.left(std::max<qsizetype>(0, version.size() - 2))
        + QStringLiteral(")");
}
