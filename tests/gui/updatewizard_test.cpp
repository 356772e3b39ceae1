/*
 * Drives the update wizard end to end against a loopback server that serves routed responses and
 * counts connections and requests. Each test sets the update location and builds a wizard on the
 * fixture's program folder with an installed version. It usually trusts the tests' own certificate
 * authority through the wizard's session, then calls start or shows the wizard and reads the
 * resulting page and its text. Installs, refusals and cancellations are judged by the program
 * file's contents, the exact folder listing and the update log. So a failed, refused or cancelled
 * update must leave the folder unchanged apart from the log.
 */
#include "inifile.h"
#include "mainform.h"
#include "mainformtestaccess.h"
#include "printers.h"
#include "scripteddialogs.h"
#include "testfiles.h"
#include "updatefixture.h"
#include "updatesession.h"
#include "updatewizard.h"
#include "version.h"
#include "waitfor.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>

#include <memory>

#include <gtest/gtest.h>

namespace {

TEST_F(UpdateTest, SameOrOlderVersionIsTheLatest)
{
    for (const QString &version : {QStringLiteral("1.0.0.0"), QStringLiteral("0.9.65535.9")}) {
        m_server.route("/glimmerix.inf", {200, controlFile(version, QStringLiteral("G.cab"), m_cabinet)});
        setLocation(m_server.url(QStringLiteral("/glimmerix.inf")).toString());
        UpdateWizard wizard(m_dir.path(), QStringLiteral("1.0.0.0"));
        // Without this the handshake with the loopback server fails, as the certificate test below
        // shows.
        wizard.session().setTrustedAuthorities(LoopbackServer::authority());
        wizard.start();
        EXPECT_EQ(wizard.page(), UpdateWizard::Page::Result);
        EXPECT_TRUE(wizard.pageText().startsWith(QStringLiteral("You have the latest version"))) << wizard.pageText().toStdString();
    }
    // After both checks the program file still has its old contents.
    EXPECT_EQ(readFile(path(QStringLiteral("Glimmerix"))), OldProgram);
}

TEST_F(UpdateTest, NewerVersionIsDownloadedVerifiedAndInstalled)
{
    m_server.route("/updates/glimmerix.inf",
                   {200, controlFile(QStringLiteral("1.0.0.10"), QStringLiteral("files/G-1.0.0.10.cab"), m_cabinet)});
    m_server.route("/updates/files/G-1.0.0.10.cab", {200, m_cabinet});
    // The location first hits a 301 to the real control file, so three requests are expected:
    // redirect, control file and archive.
    m_server.route("/moved.inf", {301, {}, "Location: /updates/glimmerix.inf\r\n"});
    // Credentials and tokens in the location must appear nowhere the user or the log can see.
    QUrl location = m_server.url(QStringLiteral("/moved.inf"));
    // User info and a query are added so every page text and the log can be searched for them
    // afterwards.
    location.setUserInfo(QStringLiteral("maker:s3cret"));
    location.setQuery(QStringLiteral("token=hidden"));
    setLocation(location.toString());

    UpdateWizard wizard(m_dir.path(), QStringLiteral("1.0.0.9"));
    wizard.session().setTrustedAuthorities(LoopbackServer::authority());
    QStringList shown;
    // Records the text of each page shown, for the search at the end.
    QObject::connect(&wizard, &UpdateWizard::pageChanged, [&] { shown.append(wizard.pageText()); });
    wizard.start();
    ASSERT_EQ(wizard.page(), UpdateWizard::Page::Available) << wizard.pageText().toStdString();
    EXPECT_TRUE(wizard.pageText().startsWith(QStringLiteral("Glimmerix 1.0.0.10 is available. You have version 1.0.0.9.")));
    EXPECT_EQ(wizard.notesText(), "Sharper icons.");

    // Clicking go runs the whole download and install before click returns, so the Done page can
    // be checked at once.
    wizard.goButton()->click();
    ASSERT_EQ(wizard.page(), UpdateWizard::Page::Done) << wizard.pageText().toStdString();
    EXPECT_EQ(wizard.pageText(), "Glimmerix 1.0.0.10 has been installed.\n\nRestart Glimmerix to use the new version.");
    EXPECT_EQ(wizard.progressBar()->value(), wizard.progressBar()->maximum());

    EXPECT_EQ(readFile(path(QStringLiteral("Glimmerix"))), NewProgram);
    // The installed program keeps owner-execute permission.
    EXPECT_TRUE(QFile::permissions(path(QStringLiteral("Glimmerix"))) & QFile::ExeOwner);
    EXPECT_EQ(readFile(path(QStringLiteral("libglimmer.so"))), QByteArray(70000, 'x'));
    // The verified archive stays for start-up to delete; no temporary file is left behind.
    EXPECT_EQ(readFile(path(QStringLiteral("Glimmerix.CAB"))), m_cabinet);
    // The exact listing: installed files, the kept archive, settings and log, with nothing else
    // such as a partial download.
    EXPECT_EQ(folderEntries(), QStringList({"Glimmerix", "Glimmerix.CAB", "GlimmerixBase.ini", "WUPDATE.LOG", "libglimmer.so"}));

    ASSERT_EQ(m_server.requests().size(), 3);
    for (const QByteArray &request : m_server.requests())
        EXPECT_TRUE(request.contains("\r\nUser-Agent: TWebUpdate\r\n")) << request.toStdString();

    const QString log = QString::fromUtf8(readFile(path(QStringLiteral("WUPDATE.LOG"))));
    const QStringList lines = log.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 6) << log.toStdString();
    for (const QString &line : lines)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d \\S")).match(line).hasMatch())
            << line.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Version 1.0.0.10 is available")));
    EXPECT_TRUE(log.contains(QStringLiteral("Downloaded and verified")));
    EXPECT_TRUE(log.contains(QStringLiteral("Installed 1.0.0.10: Glimmerix, libglimmer.so")));
    // Searches every page text seen, plus the whole log, for the password and the token value.
    for (const QString &text : shown + QStringList{log}) {
        EXPECT_FALSE(text.contains(QStringLiteral("s3cret"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("hidden"))) << text.toStdString();
    }
}

// Three bad downloads against a control file that announces the real archive's size and checksum:
// each gets its own message, the download is removed and nothing is installed.
TEST_F(UpdateTest, DownloadThatDoesNotMatchIsDeletedAndNothingInstalled)
{
    QByteArray tampered = m_cabinet;
    // Flips the lowest bit of the last byte, so the size is unchanged and only the checksum can
    // catch it.
    tampered[tampered.size() - 1] = char(tampered.back() ^ 1);
    const struct
    {
        const char *what;
        QByteArray served;
        const char *message;
    } cases[] = {
        {"one byte changed", tampered, "The downloaded update does not match its SHA-256 checksum and was deleted. Nothing was installed."},
        {"longer than announced", m_cabinet + "extra",
         "The downloaded update is larger than the %1 bytes announced and was deleted. Nothing was installed."},
        {"shorter than announced", m_cabinet.left(m_cabinet.size() - 9),
         "The downloaded update has %2 bytes instead of %1 and was deleted. Nothing was installed."},
    };
    for (const auto &c : cases) {
        m_server.route("/g.inf", {200, controlFile(QStringLiteral("2.0.0.0"), QStringLiteral("g.cab"), m_cabinet)});
        m_server.route("/g.cab", {200, c.served});
        setLocation(m_server.url(QStringLiteral("/g.inf")).toString());
        UpdateWizard wizard(m_dir.path(), QStringLiteral("1.0.0.0"));
        wizard.session().setTrustedAuthorities(LoopbackServer::authority());
        wizard.start();
        // Called directly instead of clicking go; the wizard is never shown.
        wizard.downloadAndInstall();
        EXPECT_EQ(wizard.page(), UpdateWizard::Page::Result) << c.what;
        const QString expected = QString::fromUtf8(c.message)
                                     .replace(QStringLiteral("%1"), QString::number(m_cabinet.size()))
                                     .replace(QStringLiteral("%2"), QString::number(c.served.size()));
        EXPECT_EQ(wizard.pageText(), expected) << c.what;
        EXPECT_EQ(readFile(path(QStringLiteral("Glimmerix"))), OldProgram) << c.what;
        // No archive stays in the folder after a mismatch.
        EXPECT_EQ(folderEntries(), QStringList({"Glimmerix", "GlimmerixBase.ini", "WUPDATE.LOG"})) << c.what;
    }
}

TEST_F(UpdateTest, CheckFailuresGiveClearMessages)
{
    m_server.route("/missing.inf", {404, "<html>Not Found</html>"});
    m_server.route("/page.inf", {200, "<html><body>Welcome</body></html>"});
    // This route is expected to end in the no-data timeout message below.
    m_server.route("/stall.inf", {200, {}, {}, true});
    m_server.route("/away.inf", {302, {}, "Location: file:///etc/passwd\r\n"});
    // Listening and then closing frees a local port that nothing listens on, so connecting there
    // is refused.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const quint16 deadPort = closed.serverPort();
    closed.close();

    const struct
    {
        QString location;
        QString message;
    } cases[] = {
        {QString(), "No update location is set."},
        {"ftp://example.org/g.inf", "The update location \"ftp://example.org/g.inf\" is not an https address or a file; "
                                    "only https addresses and files are used."},
        {"glimmerix.inf", "The update location \"glimmerix.inf\" is not an https address or a file; only https addresses "
                          "and files are used."},
        {"https:///g.inf", "The update location \"https:///g.inf\" is not a complete address."},
        {QStringLiteral("https://127.0.0.1:%1/g.inf").arg(deadPort),
         QStringLiteral("The update information could not be read from \"https://127.0.0.1:%1/g.inf\": Connection refused.").arg(deadPort)},
        {m_server.url("/missing.inf").toString(),
         QStringLiteral("The update information could not be read from \"%1\": HTTP 404 Not Found.").arg(m_server.url("/missing.inf").toString())},
        {m_server.url("/page.inf").toString(),
         QStringLiteral("The update information at \"%1\" is not valid: it has no [Update] section.").arg(m_server.url("/page.inf").toString())},
        {m_server.url("/stall.inf").toString(), "The check for updates stopped: the server sent nothing for 0.3 seconds."},
        {m_server.url("/away.inf").toString(),
         QStringLiteral("The update information could not be read from \"%1\": the server redirected to \"file:///etc/passwd\", which is not allowed.")
             .arg(m_server.url("/away.inf").toString())},
        {QUrl::fromLocalFile(path("none.inf")).toString(), QStringLiteral("The update information could not be read from \"%1\"")
                                                             .arg(QUrl::fromLocalFile(path("none.inf")).toString())},
    };
    for (const auto &c : cases) {
        setLocation(c.location);
        UpdateWizard wizard(m_dir.path(), QStringLiteral("1.0.0.0"));
        wizard.session().setTrustedAuthorities(LoopbackServer::authority());
        // A short timeout keeps the stall case quick and fixes the seconds shown in its message.
        wizard.session().setTimeout(300ms);
        wizard.start();
        EXPECT_EQ(wizard.page(), UpdateWizard::Page::Result) << c.location.toStdString();
        // Compared by prefix, since some messages continue with details after the fixed part.
        EXPECT_TRUE(wizard.pageText().startsWith(c.message))
            << c.location.toStdString() << "\n  shown: " << wizard.pageText().toStdString();
        EXPECT_FALSE(wizard.goButton()->isVisibleTo(&wizard));
    }
    EXPECT_EQ(readFile(path(QStringLiteral("Glimmerix"))), OldProgram);
    // One "Check for update" entry per case, so even locations refused before any network access
    // are logged.
    EXPECT_EQ(QString::fromUtf8(readFile(path(QStringLiteral("WUPDATE.LOG")))).count(QStringLiteral("Check for update")),
              qsizetype(std::size(cases)));
}

TEST_F(UpdateTest, PlainHttpIsRefusedBeforeAnythingIsFetched)
{
    // Plain http carries no proof of who answers, so the control file and the archive's
    // checksum in it could both come from whoever sits on the network path.
    LoopbackServer plain(LoopbackServer::Scheme::Http);
    // A plain-http server; its connection count proves that no case ever reaches it.
    const QUrl plainControl = plain.url(QStringLiteral("/g.inf"));
    const QUrl plainArchive = plain.url(QStringLiteral("/g.cab"));
    plain.route("/g.inf", {200, controlFile(QStringLiteral("2.0.0.0"), QStringLiteral("g.cab"), m_cabinet)});
    plain.route("/g.cab", {200, m_cabinet});
    // A valid https control file whose archive address points at the plain-http server.
    m_server.route("/g.inf", {200, controlFile(QStringLiteral("2.0.0.0"), plainArchive.toString(), m_cabinet)});
    // An https address that redirects to plain http.
    m_server.route("/down.inf", {302, {}, "Location: " + plainControl.toEncoded() + "\r\n"});
    QTemporaryDir share;
    const QString localControl = QDir(share.path()).filePath(QStringLiteral("glimmerix.inf"));
    // A local control file whose archive address is again plain http.
    writeFile(localControl, controlFile(QStringLiteral("2.0.0.0"), plainArchive.toString(), m_cabinet));
    const QString why = QStringLiteral("uses plain http, which is not authenticated: anyone on the network path could "
                                       "replace the update; only https addresses and files are used.");
    const QString https = m_server.url(QStringLiteral("/g.inf")).toString();
    const QString moved = m_server.url(QStringLiteral("/down.inf")).toString();
    const struct
    {
        QString location;
        QString message;
    } cases[] = {
        {plainControl.toString(), QStringLiteral("The update location \"%1\" %2").arg(plainControl.toString(), why)},
        {QStringLiteral("HTTP://127.0.0.1:%1/g.inf").arg(plainControl.port()),
         QStringLiteral("The update location \"%1\" %2").arg(plainControl.toString(), why)},
        {https, QStringLiteral("The update information at \"%1\" is not valid: the archive address \"%2\" %3")
                    .arg(https, plainArchive.toString(), why)},
        {localControl, QStringLiteral("The update information at \"%1\" is not valid: the archive address \"%2\" %3")
                           .arg(QUrl::fromLocalFile(localControl).toString(), plainArchive.toString(), why)},
        {moved, QStringLiteral("The update information could not be read from \"%1\": the server redirected to \"%2\", "
                               "which is not allowed.")
                    .arg(moved, plainControl.toString())},
    };
    for (const auto &c : cases) {
        setLocation(c.location);
        UpdateWizard wizard(m_dir.path(), QStringLiteral("1.0.0.0"));
        wizard.session().setTrustedAuthorities(LoopbackServer::authority());
        wizard.start();
        EXPECT_EQ(wizard.page(), UpdateWizard::Page::Result) << c.location.toStdString();
        EXPECT_EQ(wizard.pageText(), c.message);
        EXPECT_FALSE(wizard.goButton()->isVisibleTo(&wizard));
    }
    EXPECT_EQ(plain.connections(), 0);
    EXPECT_EQ(readFile(path(QStringLiteral("Glimmerix"))), OldProgram);
    EXPECT_EQ(folderEntries(), QStringList({"Glimmerix", "GlimmerixBase.ini", "WUPDATE.LOG"}));
    EXPECT_TRUE(QString::fromUtf8(readFile(path(QStringLiteral("WUPDATE.LOG")))).contains(QStringLiteral("uses plain http")));
}

TEST_F(UpdateTest, ServerWhoseCertificateIsNotTrustedIsRefused)
{
    // The tests' own authority is trusted by nobody else: without it, the program's ordinary
    // verification against the system's authorities must turn the server away.
    m_server.route("/g.inf", {200, controlFile(QStringLiteral("2.0.0.0"), QStringLiteral("g.cab"), m_cabinet)});
    const QString location = m_server.url(QStringLiteral("/g.inf")).toString();
    setLocation(location);
    UpdateWizard wizard(m_dir.path(), QStringLiteral("1.0.0.0"));
    // No trusted authority is set here, unlike the other tests.
    wizard.start();
    EXPECT_EQ(wizard.page(), UpdateWizard::Page::Result);
    EXPECT_TRUE(wizard.pageText().startsWith(QStringLiteral("The update information could not be read from \"%1\": SSL handshake failed")
                                                 .arg(location)))
        << wizard.pageText().toStdString();
    // One connection but no request: the refusal happens during the TLS handshake, before any HTTP
    // request is sent.
    EXPECT_EQ(m_server.connections(), 1);
    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST_F(UpdateTest, CancelOrCloseDuringTheDownloadKeepsEverything)
{
    m_server.route("/g.inf", {200, controlFile(QStringLiteral("2.0.0.0"), QStringLiteral("g.cab"), m_cabinet)});
    m_server.route("/g.cab", {200, m_cabinet, {}, false, true});
    setLocation(m_server.url(QStringLiteral("/g.inf")).toString());
    // Once with the cancel button and once by closing the window; both must reject the dialog and
    // leave the folder untouched.
    for (const bool closeWindow : {false, true}) {
        UpdateWizard wizard(m_dir.path(), QStringLiteral("1.0.0.0"));
        wizard.session().setTrustedAuthorities(LoopbackServer::authority());
        wizard.start();
        ASSERT_EQ(wizard.page(), UpdateWizard::Page::Available);
        // Shown so that closing has a visibility to change, which is checked below.
        wizard.show();
        // The user acts while the download is under way, from inside the wizard's own loop.
        QObject::connect(wizard.progressBar(), &QProgressBar::valueChanged, &wizard, [&](int value) {
            if (value > 0)
            {
                if (closeWindow)
                    wizard.close();
                else
                    wizard.cancelButton()->click();
            }
        });
        wizard.downloadAndInstall();
        EXPECT_EQ(wizard.pageText(), "The download was cancelled. Nothing was installed.");
        // Cancelling keeps the window open on the cancelled message; closing hides it.
        EXPECT_EQ(wizard.isVisible(), !closeWindow);
        EXPECT_EQ(wizard.result(), QDialog::Rejected);
        EXPECT_EQ(readFile(path(QStringLiteral("Glimmerix"))), OldProgram);
        // No partial archive is left.
        EXPECT_EQ(folderEntries(), QStringList({"Glimmerix", "GlimmerixBase.ini", "WUPDATE.LOG"}));
    }
}

TEST_F(UpdateTest, WizardStartsCheckingByItselfWhenShown)
{
    m_server.route("/g.inf", {200, controlFile(QStringLiteral("1.0.0.0"), QStringLiteral("g.cab"), m_cabinet)});
    setLocation(m_server.url(QStringLiteral("/g.inf")).toString());
    // Unlike the other tests start is never called: showing the wizard must begin the check.
    UpdateWizard wizard(m_dir.path(), QStringLiteral("1.0.0.0"));
    wizard.session().setTrustedAuthorities(LoopbackServer::authority());
    EXPECT_EQ(wizard.windowTitle(), "Glimmerix Update");
    EXPECT_TRUE(wizard.isModal());
    wizard.show();
    // Polled, because the check runs after show returns.
    EXPECT_TRUE(waitFor([&] { return wizard.page() == UpdateWizard::Page::Result; }));
    EXPECT_TRUE(wizard.pageText().startsWith(QStringLiteral("You have the latest version")));
}

TEST_F(UpdateTest, CheckForUpdateRunsTheWizardModallyInTheProgramFolder)
{
    // The remote version equals the program's own file version, so the check ends on "latest
    // version".
    m_server.route("/g.inf", {200, controlFile(fileVersion(), QStringLiteral("g.cab"), m_cabinet)});
    const QString location = m_server.url(QStringLiteral("/g.inf")).toString();
    setLocation(location);
    const QString before = QDir::currentPath();
    // Moving the working directory to the root first means finding the program folder later shows
    // the wizard set it.
    QDir::setCurrent(QDir::rootPath());
    {
        ScriptedDialogs dialogs;
        MainForm form(m_dir.path(), dialogs);
        QString title, folder, shown;
        // The scripted dialogs run this callback in place of the modal loop, and its return value
        // becomes the dialog result.
        dialogs.queueModal([&](QDialog &dialog) {
            auto *wizard = qobject_cast<UpdateWizard *>(&dialog);
            EXPECT_NE(wizard, nullptr);
            if (!wizard)
                return int(QDialog::Rejected);
            wizard->session().setTrustedAuthorities(LoopbackServer::authority());
            title = dialog.windowTitle();
            folder = QDir::currentPath();
            // As the modal run does: show it, and it checks without a click.
            dialog.show();
            // Waits until the wizard leaves the Checking page, whatever page comes next.
            waitFor([&] { return wizard->page() != UpdateWizard::Page::Checking; });
            shown = wizard->pageText();
            // Every text on show is Verdana 9 pt bold, inside the main window as well.
            int texts = 0;
            // Only visible labels and buttons count; all other widgets are skipped.
            for (const QWidget *text : dialog.findChildren<QWidget *>()) {
                if (!text->isVisible()
                    || (!qobject_cast<const QLabel *>(text) && !qobject_cast<const QAbstractButton *>(text)))
                    continue;
                ++texts;
                const QFont font = text->font();
                EXPECT_EQ(font.family(), "Verdana") << text->metaObject()->className();
                EXPECT_EQ(font.pointSize(), 9) << text->metaObject()->className();
                EXPECT_TRUE(font.bold()) << text->metaObject()->className();
            }
            EXPECT_GE(texts, 3) << "the picture, the page's text and Close";
            return int(QDialog::Rejected);
        });
        MainFormTestAccess{form}.btnCheckUpdates()->click();
        EXPECT_EQ(title, "Glimmerix Update");
        EXPECT_EQ(QFileInfo(folder), QFileInfo(m_dir.path()));
        // The program folder is still the working directory after the wizard has closed.
        EXPECT_EQ(QFileInfo(QDir::currentPath()), QFileInfo(m_dir.path()));
        EXPECT_TRUE(shown.startsWith(QStringLiteral("You have the latest version"))) << shown.toStdString();
    }
    // The form was destroyed at the end of the block, so its shut-down has written the settings
    // file before it is read here.
    QDir::setCurrent(before);
    // Shut-down rewrites the settings file and keeps the update location.
    EXPECT_EQ(IniFile(path(QStringLiteral("GlimmerixBase.ini"))).readString(QStringLiteral("Glimmerix"), QStringLiteral("UpdateURL"), {}),
              location);
}

} // namespace
