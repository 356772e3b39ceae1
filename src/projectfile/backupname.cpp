/*
 * Builds backup file names from a project file name and a time, and builds the pattern that
 * recognises them again; both share the same stem and extension helpers, so every built name
 * matches the pattern.
 */
#include "backupname.h"

#include <algorithm>

namespace {

QString stemOf(const QString &projectFileName)
{
    // A name shorter than five characters leaves an empty stem.
    return projectFileName.left(std::max<qsizetype>(0, projectFileName.size() - 5));
}

QString extensionOf(const QString &projectFileName)
{
    const qsizetype dot = projectFileName.lastIndexOf(u'.');
    return dot < 0 ? QString() : projectFileName.mid(dot);
}

} // namespace

QString backupName(const QString &projectFileName, const QDateTime &time, int counter)
{
    QString name = stemOf(projectFileName) + time.toLocalTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    if (counter > 1)
        name += u'-' + QString::number(counter);
    return name + extensionOf(projectFileName);
}

QRegularExpression backupNamePattern(const QString &projectFileName)
{
    // The stem and extension are escaped, so a dot in them matches only a dot.
    return QRegularExpression(QStringLiteral("^%1(?<timestamp>\\d{14})(?:-(?<counter>\\d+))?%2$")
                                  .arg(QRegularExpression::escape(stemOf(projectFileName)),
                                       QRegularExpression::escape(extensionOf(projectFileName))));
}
