/*
 * Checks that UpdateInstaller::install either replaces files in a program folder from a cabinet or
 * leaves that folder untouched. Each test builds a cabinet with makeCabinet in the fixture's
 * scratch folder, installs it into a folder, and compares file contents and the exact file listing
 * afterwards. The fixture's folder starts with Glimmerix holding OldProgram and Glimmerix.db
 * holding "catalogue". Every refusal must leave just those two files, unchanged.
 */
#include "printers.h"
#include "testfiles.h"
#include "updatefixture.h"
#include "updateinstaller.h"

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

#include <map>

#include <gtest/gtest.h>

namespace {

TEST_F(UpdateInstallerTest, RefusesTheWholeArchiveForOneBadEntry)
{
    // Each placeholder name is exactly as long as the names swapped in for it: "zz" and ".." have
    // 2 characters, "zzzzzzzzzzzz" and "../Glimmerix" have 12, and the 16- and 20-character ones
    // match the -wal/-SHM and -journal names.
    const std::map<QString, QByteArray> files = {{QStringLiteral("Glimmerix"), NewProgram}, {QStringLiteral("zz"), "x"},
                                                 {QStringLiteral("zzzzzzzzzzzz"), "x"},
                                                 {QStringLiteral("zzzzzzzzzzzzzzzz"), "x"}, {QStringLiteral("zzzzzzzzzzzzzzzzzzzz"), "x"}};
    const QByteArray cabinet = makeCabinet(m_scratch.path(), files);
    const struct
    {
        QByteArray from, to;
        QString reason;
    } cases[] = {
        {"zz", "..", "the archive holds the entry \"..\", which is not a plain file name"},
        {"zzzzzzzzzzzz", "../Glimmerix", "the archive holds the entry \"../Glimmerix\", which is not a plain file name"},
        {"zzzzzzzzzzzz", "/tmp/Glimmer", "the archive holds the entry \"/tmp/Glimmer\", which is not a plain file name"},
        {"zzzzzzzzzzzz", "C:\\Glimmerix", "the archive holds the entry \"C:/Glimmerix\", which is not a plain file name"},
        {"zzzzzzzzzzzz", "Glimmerix.db", "the archive holds \"Glimmerix.db\", one of your own files"},
        // The catalogue's companions hold its latest changes: replacing them damages it.
        {"zzzzzzzzzzzzzzzz", "Glimmerix.db-wal", "the archive holds \"Glimmerix.db-wal\", one of your own files"},
        {"zzzzzzzzzzzzzzzz", "glimmerix.DB-SHM", "the archive holds \"glimmerix.DB-SHM\", one of your own files"},
        {"zzzzzzzzzzzzzzzzzzzz", "Glimmerix.db-journal", "the archive holds \"Glimmerix.db-journal\", one of your own files"},
        {"zz", "zz", ""},
    };
    for (const auto &c : cases) {
        const QString archive = QDir(m_scratch.path()).filePath(QStringLiteral("test.cab"));
        // Each case renames in the pristine cabinet, so exactly one entry is bad at a time.
        writeFile(archive, renameEntry(cabinet, c.from, c.to));
        const UpdateInstaller::Outcome outcome = UpdateInstaller(m_dir.path()).install(archive);
        if (c.reason.isEmpty()) {
            EXPECT_TRUE(outcome.installed) << outcome.reason.toStdString();
            continue;
        }
        EXPECT_FALSE(outcome.installed) << c.to.toStdString();
        // A refusal must not count as partial, and the checks below require the folder to be
        // exactly as it was.
        EXPECT_FALSE(outcome.partial);
        EXPECT_EQ(outcome.reason, c.reason);
        EXPECT_EQ(readFile(path(QStringLiteral("Glimmerix"))), OldProgram) << c.to.toStdString();
        EXPECT_EQ(readFile(path(QStringLiteral("Glimmerix.db"))), "catalogue");
        // Hidden files are listed too, so a temporary file left over from the attempt would fail
        // this.
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"Glimmerix", "Glimmerix.db"}));
    }
}

// A link in the program's folder is replaced as a name, never written through: what it points
// at lies outside the folder, where an update has no business.
TEST_F(UpdateInstallerTest, ReplacesALinkItselfAndNeverWritesThroughIt)
{
    QTemporaryDir outer;
    const QString program = QDir(outer.path()).filePath(QStringLiteral("program"));
    ASSERT_TRUE(QDir().mkpath(program));
    const QString outside = QDir(outer.path()).filePath(QStringLiteral("outside.txt"));
    writeFile(outside, "the user's own");
    ASSERT_TRUE(QFile::link(QStringLiteral("../outside.txt"), QDir(program).filePath(QStringLiteral("link.txt"))));
    const QString archive = QDir(m_scratch.path()).filePath(QStringLiteral("test.cab"));
    writeFile(archive, makeCabinet(m_scratch.path(), {{QStringLiteral("link.txt"), "new release"}}));

    const UpdateInstaller::Outcome outcome = UpdateInstaller(program).install(archive);

    ASSERT_TRUE(outcome.installed) << outcome.reason.toStdString();
    EXPECT_EQ(readFile(outside), "the user's own");
    const QFileInfo replaced(QDir(program).filePath(QStringLiteral("link.txt")));
    EXPECT_FALSE(replaced.isSymLink());
    EXPECT_EQ(readFile(replaced.filePath()), "new release");
    // System also lists special entries such as dangling links, so a leftover link or a stray
    // temporary file would show up here.
    EXPECT_EQ(QDir(program).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList({"link.txt"}));
}

TEST_F(UpdateInstallerTest, DamagedOrForeignArchivesAreRefused)
{
    // The large payload means the halved copy below still starts like a cabinet but lacks much of
    // its data.
    const QByteArray cabinet = makeCabinet(m_scratch.path(), {{QStringLiteral("Glimmerix"), QByteArray(300000, 'n')}});
    const QString archive = QDir(m_scratch.path()).filePath(QStringLiteral("test.cab"));
    // The three inputs are a truncated cabinet, bytes of another archive format, and an empty
    // file. Each must be refused with a reason and no change to the folder.
    for (const QByteArray &bytes : {cabinet.left(cabinet.size() / 2), QByteArray("PK\x03\x04 not a cabinet"), QByteArray()}) {
        writeFile(archive, bytes);
        const UpdateInstaller::Outcome outcome = UpdateInstaller(m_dir.path()).install(archive);
        EXPECT_FALSE(outcome.installed);
        EXPECT_FALSE(outcome.reason.isEmpty());
        EXPECT_EQ(readFile(path(QStringLiteral("Glimmerix"))), OldProgram);
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"Glimmerix", "Glimmerix.db"}));
    }
}

} // namespace
