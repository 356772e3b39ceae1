/*
 * Cuts and builds paths by scanning strings. lastSeparator finds the last delimiter, or a drive
 * colon when the delimiter is a backslash, and the extract functions cut around that index. The
 * project-file test, default output folder and generated names build on these helpers.
 */
#include "pathtext.h"

namespace {

// Windows paths also end a folder part at the colon of a drive ("C:Proj.dproj").
bool isSeparator(QChar c, QChar delimiter)
{
    return c == delimiter || (delimiter == u'\\' && c == u':');
}

qsizetype lastSeparator(const QString &path, QChar delimiter)
{
    // Scans from the end and returns -1 for an empty path or one without separators.
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (isSeparator(path.at(i), delimiter))
            return i;
    }
    return -1;
}

} // namespace

QString includeTrailingDelimiter(const QString &path, QChar delimiter)
{
    if (path.endsWith(delimiter))
        return path;
    return path + delimiter;
}

QString extractFileExt(const QString &path, QChar delimiter)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    // For "dir.v2/readme" the dot at 3 lies before the separator at 6, so the result is empty. For
    // "a/.hidden" it is ".hidden".
    if (dot < 0 || dot < lastSeparator(path, delimiter))
        return {};
    return path.mid(dot);
}

QString extractFilePath(const QString &path, QChar delimiter)
{
    // When there is no separator, -1 + 1 gives left(0), an empty text. "C:Proj.dproj" with '\\'
    // gives "C:".
    return path.left(lastSeparator(path, delimiter) + 1);
}

QString extractFileName(const QString &path, QChar delimiter)
{
    return path.mid(lastSeparator(path, delimiter) + 1);
}

QString upperCaseAscii(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        // Only ASCII letters change, so the result does not depend on the locale and "é" stays
        // "é".
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return result;
}

bool isProjectFilePath(const QString &path, QChar delimiter)
{
    // "App.DProj" gives ".DPROJ" and matches, while "App.dproj.bak" gives ".bak".
    return upperCaseAscii(extractFileExt(path, delimiter)) == QStringLiteral(".DPROJ");
}

QString defaultOutputFolder(const QString &projectFile, QChar delimiter)
{
    // The last six characters are cut whatever they are: the caller accepted the path by its
    // ".dproj" extension.
    const QString stem = projectFile.left(std::max<qsizetype>(0, projectFile.size() - 6));
    // "/p/App.dproj" becomes "/p/App", then "/p/App/Glimmerix".
    return includeTrailingDelimiter(stem, delimiter) + QStringLiteral("Glimmerix");
}

QString GenFileName(const QString &outputFolder, const QString &id, QChar delimiter)
{
    // The match is case-sensitive, so "icon_mainicon" gets ".png".
    const QString extension = id == MainIconID ? QStringLiteral(".ico") : QStringLiteral(".png");
    return includeTrailingDelimiter(outputFolder, delimiter) + id + extension;
}
