/*
 * Drives UpdateSession through its three steps, check, download and install, in that order. The
 * control file and cabinet come either from a plain folder or from the fixture's loopback server.
 * Each step's result is asserted before the next one runs. The installed program file is then
 * compared with the fixture's NewProgram or OldProgram.
 */
#include "printers.h"
#include "testfiles.h"
#include "updatefixture.h"
#include "updatesession.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST_F(UpdateTest, FileLocationsWorkWithoutAServer)
{
    QTemporaryDir share;
    writeFile(QDir(share.path()).filePath(QStringLiteral("G.cab")), m_cabinet);
    // The control file names the cabinet G.cab beside it and is given the cabinet's bytes, so it
    // describes this very archive.
    writeFile(QDir(share.path()).filePath(QStringLiteral("glimmerix.inf")),
              controlFile(QStringLiteral("1.1.0.0"), QStringLiteral("G.cab"), m_cabinet));
    // A plain absolute path is taken as a file address.
    setLocation(QDir(share.path()).filePath(QStringLiteral("glimmerix.inf")));

    UpdateSession session(m_dir.path(), QStringLiteral("1.0.0.0"));
    session.setTrustedAuthorities(LoopbackServer::authority());
    const UpdateSession::CheckResult checked = session.check();
    ASSERT_EQ(checked.outcome, UpdateSession::CheckOutcome::Newer) << checked.message.toStdString();
    const UpdateSession::StepResult downloaded = session.download();
    ASSERT_TRUE(downloaded.ok) << downloaded.message.toStdString();
    const UpdateSession::StepResult installed = session.install();
    EXPECT_TRUE(installed.ok) << installed.message.toStdString();
    EXPECT_EQ(readFile(path(QStringLiteral("Glimmerix"))), NewProgram);
}

TEST_F(UpdateTest, ArchiveChangedAfterTheDownloadIsNotInstalled)
{
    m_server.route("/g.inf", {200, controlFile(QStringLiteral("2.0.0.0"), QStringLiteral("g.cab"), m_cabinet)});
    m_server.route("/g.cab", {200, m_cabinet});
    setLocation(m_server.url(QStringLiteral("/g.inf")).toString());
    UpdateSession session(m_dir.path(), QStringLiteral("1.0.0.0"));
    session.setTrustedAuthorities(LoopbackServer::authority());
    ASSERT_EQ(session.check().outcome, UpdateSession::CheckOutcome::Newer);
    ASSERT_TRUE(session.download().ok);
    // The downloaded archive is swapped for another valid cabinet between download and install, so
    // only a fresh comparison at install time can catch it.
    writeFile(session.archivePath(), makeCabinet(m_scratch.path(), {{QStringLiteral("Glimmerix"), "evil program"}}));

    const UpdateSession::StepResult installed = session.install();
    EXPECT_FALSE(installed.ok);
    EXPECT_EQ(installed.message, "The update archive is missing or does not match its SHA-256 checksum. Nothing was installed.");
    EXPECT_EQ(readFile(path(QStringLiteral("Glimmerix"))), OldProgram);
    // The refused archive is also deleted rather than left for a later attempt.
    EXPECT_FALSE(QFile::exists(session.archivePath()));
}

} // namespace
