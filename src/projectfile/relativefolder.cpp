#include "relativefolder.h"

#include <QStringList>

namespace {

const QString parentStep = QStringLiteral("..\\");

// A drive letter with its colon, or "\\server\share"; empty for anything else.
QString windowsDrive(const QString &path)
{
    if (path.size() >= 2 && path.at(1) == u':' && path.at(0).isLetter())
        return path.left(2);
    if (path.startsWith(QStringLiteral("\\\\"))) {
        const qsizetype serverEnd = path.indexOf(u'\\', 2);
        if (serverEnd < 0)
            return path;
        const qsizetype shareEnd = path.indexOf(u'\\', serverEnd + 1);
        return shareEnd < 0 ? path : path.left(shareEnd);
    }
    return {};
}

} // namespace

PathStyle hostPathStyle()
{
#ifdef Q_OS_WIN
    return PathStyle::Windows;
#else
    return PathStyle::Posix;
#endif
}

QString relativeFolder(const QString &projectFile, const QString &outputFolder, PathStyle style)
{
    const bool windows = style == PathStyle::Windows;
    const QChar delimiter = windows ? u'\\' : u'/';
    QString base = projectFile;
    QString dest = outputFolder;
    if (windows) {
        // Qt hands out Windows paths with forward slashes; the project file wants backslashes.
        base.replace(u'/', u'\\');
        dest.replace(u'/', u'\\');
    }
    if (!base.endsWith(delimiter))
        base += delimiter;
    if (!dest.endsWith(delimiter))
        dest += delimiter;

    const QString baseDrive = windows ? windowsDrive(base) : QString();
    const QString destDrive = windows ? windowsDrive(dest) : QString();
    if (baseDrive.compare(destDrive, Qt::CaseInsensitive) != 0)
        return dest;

    // Base ends in the project file's own name, which counts as one more folder here: the
    // parent step that climbs out of it is dropped at the end.
    const QStringList baseNames = base.mid(baseDrive.size()).split(delimiter, Qt::SkipEmptyParts);
    const QStringList destNames = dest.mid(destDrive.size()).split(delimiter, Qt::SkipEmptyParts);
    const Qt::CaseSensitivity nameCase = windows ? Qt::CaseInsensitive : Qt::CaseSensitive;
    qsizetype shared = 0;
    while (shared < baseNames.size() && shared < destNames.size()
           && baseNames.at(shared).compare(destNames.at(shared), nameCase) == 0)
        ++shared;

    QString relative = parentStep.repeated(baseNames.size() - shared);
    for (qsizetype i = shared; i < destNames.size(); ++i)
        relative += destNames.at(i) + u'\\';
    if (relative.startsWith(parentStep))
        relative.remove(0, parentStep.size());
    return relative;
}
