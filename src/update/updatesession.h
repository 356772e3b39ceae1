#pragma once

#include "updatecontrol.h"
#include "updatelog.h"
#include "updatetransfer.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

// The steps of one update check, without any window: read the location of the control file,
// check it against the running version, download the archive as "Glimmerix.CAB" into the
// program's folder while verifying its size and SHA-256, and install it. Every step and its
// outcome goes to "WUPDATE.LOG" in the program's folder (the working folder of the run).
class UpdateSession : public QObject
{
    Q_OBJECT
public:
    enum class CheckOutcome { NoLocation, Failed, Latest, Newer };

    struct CheckResult
    {
        CheckOutcome outcome = CheckOutcome::Failed;
        QString message; // what the wizard tells the user
    };

    struct StepResult
    {
        bool ok = false;
        QString message;
    };

    // The name of the downloaded archive beside the executable; start-up deletes it.
    static const QString ArchiveName;
    static const QString LogName;

    UpdateSession(const QString &appFolder, const QString &installedVersion, QObject *parent = nullptr);

    // "UpdateURL" in the section "Glimmerix" of "GlimmerixBase.ini" in the program's folder.
    QString configuredLocation() const;

    void setTimeout(std::chrono::milliseconds timeout) { m_transfer.setTimeout(timeout); }
    // See UpdateTransfer: for tests, whose server has a certificate made for the test.
    void setTrustedAuthorities(const QList<QSslCertificate> &authorities) { m_transfer.setTrustedAuthorities(authorities); }

    // Reads the control file at the configured location.
    CheckResult check();
    CheckResult check(const QString &location);

    // Valid after a check that found a newer version.
    const std::optional<UpdateControl> &available() const { return m_available; }
    QString installedVersion() const { return m_installedVersion; }

    // Downloads the archive; on any failure or mismatch nothing is left under ArchiveName.
    StepResult download(const UpdateTransfer::Progress &progress = {});
    // Verifies the archive once more and replaces the program's files from it.
    StepResult install();

    void cancel() { m_transfer.cancel(); }

    QString archivePath() const;

private:
    QString failureText(const UpdateTransfer::Result &result, const QString &what) const;

    QString m_appFolder;
    QString m_installedVersion;
    UpdateLog m_log;
    UpdateTransfer m_transfer;
    QUrl m_controlUrl;
    std::optional<UpdateControl> m_available;
    std::optional<QUrl> m_archiveUrl;
};
