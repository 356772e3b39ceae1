#include "backupname.h"

#include <algorithm>

QString backupName(const QString &projectFileName, const QDateTime &time, int counter)
{
    const QString stem = projectFileName.left(std::max<qsizetype>(0, projectFileName.size() - 5));
    const qsizetype dot = projectFileName.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : projectFileName.mid(dot);
    QString name = stem + time.toLocalTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    if (counter > 1)
        name += u'-' + QString::number(counter);
    return name + extension;
}
