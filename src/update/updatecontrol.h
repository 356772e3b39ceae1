#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <array>
#include <optional>

// The update control file: a small INI text on the maker's server that names the newest
// release and its archive. Example:
//
//   [Update]
//   Version=1.2.0.0
//   Archive=Glimmerix-1.2.0.0.cab        ; absolute, or relative to the control file
//   Size=1834521
//   SHA256=9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08
//   [Notes]
//   Every line of this section is shown as it stands.
//
// Section and key names match without regard to letter case; values are trimmed; lines
// starting with ";" or "#" outside [Notes] are comments.
struct UpdateControl
{
    QString version;    // four numbers, e.g. 1.2.0.0
    QString archive;    // the archive's address as written in the file
    qint64 size = 0;    // bytes
    QByteArray sha256;  // 32 raw bytes
    QString notes;      // release notes, lines joined by '\n'
};

// An expected-style result: either the control file or the reason it was refused.
struct UpdateControlParse
{
    std::optional<UpdateControl> control;
    QString reason;
};

// The largest archive the program accepts: a release of a desktop tool stays far below it,
// and a size beyond it is more likely a fault in the control file than a real download.
inline constexpr qint64 MaxUpdateArchiveSize = qint64(1) << 30;

UpdateControlParse parseUpdateControl(const QByteArray &text);

// A version of four numbers from 0 to 65535 (the parts of a Windows file version);
// anything else gives nothing.
using VersionNumber = std::array<int, 4>;
std::optional<VersionNumber> parseVersion(const QString &text);

// Only https addresses and local files are ever fetched: the control file names the archive
// and its checksum, so whoever can answer for the control file decides what is installed.
// An https server proves who it is; plain http does not, so anyone on the network path could
// replace both. Every redirect must stay within https.
bool isUpdateScheme(const QUrl &url);

// Why an address is not fetched, as words that follow the quoted address in a message (e.g.
// "uses plain http, which is not authenticated: ..."); empty for an address that may be.
QString updateSchemeRefusal(const QUrl &url);

// The archive's address resolved against the control file's address. An archive may lie on
// disk (file:) only when the control file does too: a server never points the program at
// a local file. Gives nothing, with the reason, for an address that is not allowed.
struct ArchiveUrl
{
    std::optional<QUrl> url;
    QString reason;
};
ArchiveUrl resolveArchiveUrl(const QUrl &controlUrl, const QString &archive);

// An address as the log and the wizard show it: without user name, password or query, which
// may carry credentials or tokens.
QString displayUrl(const QUrl &url);

// A name that the installer may write beside the executable: a plain file name without any
// folder part, not "." or "..", without drive or stream colon and without control characters.
bool isPlainFileName(const QString &name);

// One line of the update log: the local date as dd/mm/yyyy, the time as hh:nn (24 hours),
// then the message.
QString updateLogLine(const QDateTime &when, const QString &message);
