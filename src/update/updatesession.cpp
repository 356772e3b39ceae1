/*
 * Runs one update in three calls that must come in order. check() fetches and parses the control
 * file and, only for a newer release, stores it in m_available and the resolved archive address in
 * m_archiveUrl. download() fetches that address into a QSaveFile and checks size and SHA-256
 * against the stored values before committing. install() measures the committed archive again and
 * hands it to UpdateInstaller. Each check() first clears the stored release, so a later failed or
 * up-to-date check disables the other two steps. Every step writes to the shared UpdateLog, and
 * all transfers go through the one UpdateTransfer, which cancel() stops.
 */
#include "updatesession.h"

#include "inifile.h"
#include "settings.h"
#include "updateinstaller.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// A control file is a few lines; anything much larger is not one.
constexpr qint64 MaxControlFileSize = 64 * 1024;

// Named again in the message shown when no update location is set.
const QString BaseSettingsName = QStringLiteral("GlimmerixBase.ini");
// Appended to a failure message only when the program's files are known to be unchanged.
const QString NothingInstalled = QStringLiteral("Nothing was installed.");

// An address as typed in the settings file: a URL, or a plain absolute path for a file.
// Gives nothing for text that is no address at all; the scheme is checked by the caller.
std::optional<QUrl> locationUrl(const QString &location)
{
    if (QDir::isAbsolutePath(location) && !location.contains(QStringLiteral("://")))
        return QUrl::fromLocalFile(location);
    // Tolerant: a hand-written address may hold blanks or other characters left unencoded.
    const QUrl url(location, QUrl::TolerantMode);
    // The caller refuses an invalid URL as "is not a valid address".
    if (!url.isValid())
        return std::nullopt;
    return url;
}

// Why the location is not used, as words that follow the quoted address; empty when it is.
QString locationRefusal(const QUrl &url)
{
    const QString refusal = updateSchemeRefusal(url);
    if (!refusal.isEmpty())
        return refusal;
    // A file address needs a path and any other address needs a host, so an https address without
    // a server name is refused here.
    if (url.isLocalFile() ? url.toLocalFile().isEmpty() : url.host().isEmpty())
        return QStringLiteral("is not a complete address");
    return {};
}

struct FileCheck
{
    qint64 size = 0;
    QByteArray sha256;
};

std::optional<FileCheck> measureFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData reads the file to its end and reports false on a read error, which is treated like a
    // file that cannot be opened.
    if (!hash.addData(&file))
        return std::nullopt;
    return FileCheck{file.size(), hash.result()};
}

} // namespace

const QString UpdateSession::ArchiveName = QStringLiteral("Glimmerix.CAB");
const QString UpdateSession::LogName = QStringLiteral("WUPDATE.LOG");

// The log file is read once here, so every later step appends to what earlier runs left.
UpdateSession::UpdateSession(const QString &appFolder, const QString &installedVersion, QObject *parent)
    : QObject(parent), m_appFolder(appFolder), m_installedVersion(installedVersion),
      m_log(QDir(appFolder).filePath(LogName))
{
}

QString UpdateSession::archivePath() const
{
    return QDir(m_appFolder).filePath(ArchiveName);
}

QString UpdateSession::configuredLocation() const
{
    const IniFile settings(QDir(m_appFolder).filePath(BaseSettingsName));
    // An empty value makes check() answer NoLocation without fetching anything.
    return trimText(settings.readString(SettingsSection, QStringLiteral("UpdateURL"), QString()));
}

UpdateSession::CheckResult UpdateSession::check()
{
    return check(configuredLocation());
}

QString UpdateSession::failureText(const UpdateTransfer::Result &result, const QString &what) const
{
    using Status = UpdateTransfer::Result::Status;
    switch (result.status) {
    case Status::Cancelled:
        return QStringLiteral("The %1 was cancelled.").arg(what);
    case Status::TimedOut:
        return QStringLiteral("The %1 stopped: the server sent nothing for %2 seconds.")
            .arg(what)
            .arg(m_transfer.timeout().count() / 1000.0);
    default:
        return QStringLiteral("The %1 failed: %2.").arg(what, result.reason);
    }
}

UpdateSession::CheckResult UpdateSession::check(const QString &location)
{
    // Cleared first, so if this check fails or finds the latest version, download() and install()
    // refuse to run.
    m_available.reset();
    m_archiveUrl.reset();
    CheckResult result;
    // Logged before the location is examined, so even a run without a location leaves a line.
    m_log.write(QStringLiteral("Check for update, installed version %1").arg(m_installedVersion));
    if (location.isEmpty()) {
        result.outcome = CheckOutcome::NoLocation;
        result.message = QStringLiteral("No update location is set.\n\nTo check for updates, enter the address of the "
                                        "update information as the key \"UpdateURL\" in the section [%1] of \"%2\" "
                                        "in the program's folder.")
                             .arg(SettingsSection, BaseSettingsName);
        m_log.write(QStringLiteral("No update location is set"));
        return result;
    }
    // Checked before anything is fetched: nothing is asked of a server that cannot prove who it is.
    const std::optional<QUrl> url = locationUrl(location);
    const QString refusal = url ? locationRefusal(*url) : QStringLiteral("is not a valid address");
    if (!refusal.isEmpty()) {
        // Text that is no address at all is still shown through displayUrl, so a user name,
        // password or query written into it does not reach the message or the log.
        const QString shown = displayUrl(url.value_or(QUrl(location)));
        result.message = QStringLiteral("The update location \"%1\" %2.").arg(shown, refusal);
        m_log.write(QStringLiteral("Refused the update location \"%1\": it %2").arg(shown, refusal));
        return result;
    }
    m_controlUrl = *url;
    const QString shown = displayUrl(m_controlUrl);
    m_log.write(QStringLiteral("Reading the update information at %1").arg(shown));

    QByteArray text;
    // The control file is collected whole in memory; one larger than MaxControlFileSize ends as
    // TooLarge.
    const UpdateTransfer::Result fetched = m_transfer.get(m_controlUrl, MaxControlFileSize, [&](QByteArrayView data) {
        text.append(data);
        return true;
    });
    if (!fetched.ok()) {
        // These two statuses carry a reason worth showing beside the address; cancellation and
        // timeout read better through failureText.
        if (fetched.status == UpdateTransfer::Result::Status::Failed || fetched.status == UpdateTransfer::Result::Status::TooLarge)
            result.message = QStringLiteral("The update information could not be read from \"%1\": %2.").arg(shown, fetched.reason);
        else
            result.message = failureText(fetched, QStringLiteral("check for updates"));
        m_log.write(QStringLiteral("Failed: %1").arg(fetched.reason));
        return result;
    }

    // A relative archive address is relative to where the control file was found.
    m_controlUrl = fetched.finalUrl;
    const UpdateControlParse parsed = parseUpdateControl(text);
    // The archive is resolved only for a parsed file; a parse failure supplies its own reason, so
    // the empty ArchiveUrl is never consulted.
    const ArchiveUrl archive = parsed.control ? resolveArchiveUrl(m_controlUrl, parsed.control->archive) : ArchiveUrl{};
    const QString invalid = !parsed.control ? parsed.reason : archive.reason;
    if (!invalid.isEmpty()) {
        result.message = QStringLiteral("The update information at \"%1\" is not valid: %2.").arg(shown, invalid);
        m_log.write(QStringLiteral("Invalid update information: %1").arg(invalid));
        return result;
    }
    const auto installed = parseVersion(m_installedVersion);
    const auto offered = parseVersion(parsed.control->version);
    if (installed && *offered <= *installed) {
        result.outcome = CheckOutcome::Latest;
        result.message = QStringLiteral("You have the latest version.\n\nGlimmerix %1 is installed; the newest release is %2.")
                             .arg(m_installedVersion, parsed.control->version);
        m_log.write(QStringLiteral("Up to date: the newest release is %1").arg(parsed.control->version));
        return result;
    }
    // The only place both are set, which is what lets download() and install() proceed.
    m_available = parsed.control;
    m_archiveUrl = archive.url;
    result.outcome = CheckOutcome::Newer;
    result.message = QStringLiteral("Glimmerix %1 is available. You have version %2.").arg(m_available->version, m_installedVersion);
    m_log.write(QStringLiteral("Version %1 is available at %2 (%3 bytes)")
                    .arg(m_available->version, displayUrl(*m_archiveUrl))
                    .arg(m_available->size));
    return result;
}

UpdateSession::StepResult UpdateSession::download(const UpdateTransfer::Progress &progress)
{
    StepResult result;
    if (!m_available || !m_archiveUrl) {
        result.message = QStringLiteral("There is no update to download.");
        return result;
    }
    const UpdateControl &control = *m_available;
    const QString path = archivePath();
    // An archive left from an earlier run is stale: only the one verified now may stay.
    if (QFileInfo(path).isFile())
        QFile::remove(path);
    m_log.write(QStringLiteral("Downloading %1 into %2").arg(displayUrl(*m_archiveUrl), ArchiveName));

    // QSaveFile writes to a temporary file and gives it the archive's name only in commit().
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        result.message = QStringLiteral("\"%1\" cannot be written: %2. %3").arg(path, file.errorString(), NothingInstalled);
        m_log.write(QStringLiteral("Failed: %1 cannot be written: %2").arg(ArchiveName, file.errorString()));
        return result;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 received = 0;
    const UpdateTransfer::Result fetched = m_transfer.get(
        *m_archiveUrl, control.size,
        [&](QByteArrayView data) {
            hash.addData(data);
            received += data.size();
            // Hashing and counting happen before writing, so the checks below cover every byte
            // received; a short write returns false to the transfer.
            return file.write(data.data(), data.size()) == data.size();
        },
        progress);

    // Until commit() the download exists only as a temporary file, so every refusal below
    // leaves nothing under the archive's name.
    if (!fetched.ok()) {
        file.cancelWriting();
        if (fetched.status == UpdateTransfer::Result::Status::TooLarge)
            result.message = QStringLiteral("The downloaded update is larger than the %1 bytes announced and was deleted. %2")
                                 .arg(control.size)
                                 .arg(NothingInstalled);
        else
            result.message = failureText(fetched, QStringLiteral("download")) + u' ' + NothingInstalled;
        m_log.write(QStringLiteral("Download failed: %1").arg(fetched.reason));
        return result;
    }
    // Also catches a transfer that ended early: 1834000 bytes received against 1834521 announced
    // refuses the download.
    if (received != control.size) {
        file.cancelWriting();
        result.message = QStringLiteral("The downloaded update has %1 bytes instead of %2 and was deleted. %3")
                             .arg(received)
                             .arg(control.size)
                             .arg(NothingInstalled);
        m_log.write(QStringLiteral("Refused the download: %1 bytes instead of %2").arg(received).arg(control.size));
        return result;
    }
    // Both sides are raw 32-byte digests; hex is used only for the log line.
    if (hash.result() != control.sha256) {
        file.cancelWriting();
        result.message = QStringLiteral("The downloaded update does not match its SHA-256 checksum and was deleted. %1")
                             .arg(NothingInstalled);
        m_log.write(QStringLiteral("Refused the download: SHA-256 %1 instead of %2")
                        .arg(QString::fromLatin1(hash.result().toHex()), QString::fromLatin1(control.sha256.toHex())));
        return result;
    }
    // Only after this rename does the verified archive exist as "Glimmerix.CAB".
    if (!file.commit()) {
        result.message = QStringLiteral("\"%1\" cannot be written: %2. %3").arg(path, file.errorString(), NothingInstalled);
        m_log.write(QStringLiteral("Failed: %1 cannot be written: %2").arg(ArchiveName, file.errorString()));
        return result;
    }
    result.ok = true;
    result.message = QStringLiteral("Downloaded and verified %1 (%2 bytes).").arg(ArchiveName).arg(received);
    m_log.write(QStringLiteral("Downloaded and verified %1 bytes, SHA-256 %2").arg(received).arg(QString::fromLatin1(control.sha256.toHex())));
    return result;
}

UpdateSession::StepResult UpdateSession::install()
{
    StepResult result;
    if (!m_available) {
        result.message = QStringLiteral("There is no update to install.");
        return result;
    }
    const UpdateControl &control = *m_available;
    const QString path = archivePath();
    m_log.write(QStringLiteral("Installing %1 from %2").arg(control.version, ArchiveName));

    // The archive is checked again right before use: only the verified download is installed.
    const std::optional<FileCheck> measured = measureFile(path);
    // The file may have changed since download(), so its size and digest are taken again; a
    // mismatch deletes it so that no later run installs it.
    if (!measured || measured->size != control.size || measured->sha256 != control.sha256) {
        if (QFileInfo(path).isFile())
            QFile::remove(path);
        result.message = QStringLiteral("The update archive is missing or does not match its SHA-256 checksum. %1").arg(NothingInstalled);
        m_log.write(QStringLiteral("Refused to install: %1 is missing or does not match").arg(ArchiveName));
        return result;
    }

    // The installer refuses an archive that contains "Glimmerix.CAB" itself, since that name is
    // among its user data files.
    const UpdateInstaller::Outcome outcome = UpdateInstaller(m_appFolder).install(path);
    if (!outcome.installed) {
        result.message = QStringLiteral("The update could not be installed: %1.").arg(outcome.reason);
        // After a partial install the installer's reason already lists the replaced files, so
        // "Nothing was installed." would be false.
        if (!outcome.partial)
            result.message += u' ' + NothingInstalled;
        m_log.write(QStringLiteral("Install failed: %1").arg(outcome.reason));
        return result;
    }
    result.ok = true;
    result.message = QStringLiteral("Glimmerix %1 has been installed.\n\nRestart Glimmerix to use the new version.").arg(control.version);
    m_log.write(QStringLiteral("Installed %1: %2").arg(control.version, outcome.installed->join(QStringLiteral(", "))));
    return result;
}
