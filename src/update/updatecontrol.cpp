/*
 * Reads an update control text with an [Update] section of keys and a [Notes] section of free
 * lines. Each value is checked before an UpdateControl is filled, and any refusal is returned as a
 * reason phrase instead. Alongside this, the code parses four-part versions, allows only https and
 * file addresses, and resolves the archive against the control file's own address. It also formats
 * addresses, file names and log lines for messages.
 */
#include "updatecontrol.h"

#include <QStringList>

#include <algorithm>

namespace {

const QString UpdateSection = QStringLiteral("update");
const QString NotesSection = QStringLiteral("notes");

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

QString withoutOuterEmptyLines(QStringList lines)
{
    while (!lines.isEmpty() && lines.front().trimmed().isEmpty())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty())
        lines.removeLast();
    return lines.join(u'\n');
}

} // namespace

UpdateControlParse parseUpdateControl(const QByteArray &text)
{
    QByteArray bytes = text;
    // Dropping the UTF-8 byte-order mark lets the first line still be recognised as a section
    // header.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString decoded = QString::fromUtf8(bytes);
    const QStringList lines = decoded.split(u'\n');

    QString section;
    bool sawUpdate = false;
    QString version, archive, size, sha;
    QStringList notes;
    // Lines are split on LF only, and a trailing CR is chopped, so CR LF files read the same.
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            // Headers are trimmed and lower-cased, so "[ Update ]" and "[UPDATE]" both open the
            // update section. Lines under any other header are ignored.
            section = trimmed.mid(1, trimmed.size() - 2).trimmed().toLower();
            sawUpdate = sawUpdate || section == UpdateSection;
            continue;
        }
        if (section == NotesSection) {
            // Notes keep their order and inner empty lines. Only the blank lines at both ends are
            // dropped later.
            notes.append(line.trimmed());
            continue;
        }
        if (section != UpdateSection || trimmed.isEmpty() || trimmed.startsWith(u';')
            || trimmed.startsWith(u'#'))
            continue;
        const qsizetype eq = trimmed.indexOf(u'=');
        // A line with no "=", or one starting with "=", has no key and is skipped.
        if (eq <= 0)
            continue;
        const QString key = trimmed.left(eq).trimmed().toLower();
        const QString value = trimmed.mid(eq + 1).trimmed();
        // A key given twice keeps its last value, and keys not listed here are ignored.
        if (key == u"version")
            version = value;
        else if (key == u"archive")
            archive = value;
        else if (key == u"size")
            size = value;
        else if (key == u"sha256")
            sha = value;
    }

    UpdateControlParse result;
    if (!sawUpdate) {
        result.reason = QStringLiteral("it has no [Update] section");
        return result;
    }
    // The keys are checked in this fixed order, so only the first empty one is named.
    for (const auto &[value, name] : {std::pair{&version, "Version"}, std::pair{&archive, "Archive"},
                                      std::pair{&size, "Size"}, std::pair{&sha, "SHA256"}}) {
        if (value->isEmpty()) {
            result.reason = QStringLiteral("the key \"%1\" is missing").arg(QLatin1String(name));
            return result;
        }
    }
    if (!parseVersion(version)) {
        result.reason = QStringLiteral("the version \"%1\" is not four numbers from 0 to 65535").arg(version);
        return result;
    }
    bool sizeOk = false;
    const qint64 bytesCount = size.toLongLong(&sizeOk);
    // A size such as "0", "-5", "abc" or one above MaxUpdateArchiveSize is refused.
    if (!sizeOk || bytesCount <= 0 || bytesCount > MaxUpdateArchiveSize) {
        result.reason = QStringLiteral("the size \"%1\" is not a number of bytes from 1 to %2")
                            .arg(size)
                            .arg(MaxUpdateArchiveSize);
        return result;
    }
    // 64 hex digits make the 32-byte digest that fromHex produces below.
    if (sha.size() != 64 || !std::all_of(sha.begin(), sha.end(), isHexDigit)) {
        result.reason = QStringLiteral("the SHA256 value is not 64 hexadecimal digits");
        return result;
    }

    UpdateControl control;
    control.version = version;
    control.archive = archive;
    control.size = bytesCount;
    control.sha256 = QByteArray::fromHex(sha.toLatin1());
    control.notes = withoutOuterEmptyLines(notes);
    result.control = control;
    return result;
}

std::optional<VersionNumber> parseVersion(const QString &text)
{
    const QStringList parts = text.trimmed().split(u'.');
    if (parts.size() != 4)
        return std::nullopt;
    VersionNumber number{};
    for (int i = 0; i < 4; ++i) {
        const QString &part = parts[i];
        // Digits only: toInt would also take a sign or blanks.
        if (part.isEmpty() || part.size() > 5
            || !std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return std::nullopt;
        number[i] = part.toInt();
        if (number[i] > 65535)
            return std::nullopt;
    }
    return number;
}

bool isUpdateScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == u"https" || scheme == u"file";
}

QString updateSchemeRefusal(const QUrl &url)
{
    if (isUpdateScheme(url))
        return {};
    if (url.scheme().compare(u"http", Qt::CaseInsensitive) == 0)
        return QStringLiteral("uses plain http, which is not authenticated: anyone on the network path could replace "
                              "the update; only https addresses and files are used");
    return QStringLiteral("is not an https address or a file; only https addresses and files are used");
}

ArchiveUrl resolveArchiveUrl(const QUrl &controlUrl, const QString &archive)
{
    ArchiveUrl result;
    const QUrl relative(archive);
    if (!relative.isValid()) {
        result.reason = QStringLiteral("the archive address \"%1\" is not valid").arg(archive);
        return result;
    }
    const QUrl resolved = controlUrl.resolved(relative);
    if (!isUpdateScheme(resolved)) {
        result.reason = QStringLiteral("the archive address \"%1\" %2").arg(displayUrl(resolved), updateSchemeRefusal(resolved));
        return result;
    }
    // A control file read from the network may not send the reader to a local file, but a local
    // control file may point to either kind.
    if (resolved.isLocalFile() && !controlUrl.isLocalFile()) {
        result.reason = QStringLiteral("the archive address \"%1\" points to a local file").arg(displayUrl(resolved));
        return result;
    }
    result.url = resolved;
    return result;
}

QString displayUrl(const QUrl &url)
{
    // User info, query and fragment are left out of any address shown in a message.
    return url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

bool isPlainFileName(const QString &name)
{
    // A name containing a slash, backslash, colon or control character is refused, and so are "."
    // and "..".
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 32 || c.unicode() == 127)
            return false;
    }
    return true;
}

QString updateLogLine(const QDateTime &when, const QString &message)
{
    // The date comes day first with a 24-hour clock, followed by one space and the message.
    return when.toString(QStringLiteral("dd/MM/yyyy HH:mm")) + u' ' + message;
}
