#pragma once

// What the update tests share: a loopback HTTP server with canned answers, cabinet archives
// built with gcab, control files, and program folders to update. The helpers are inline, so
// a test file that uses only some of them builds without warnings.
#include "printers.h"
#include "testfiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSsl>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <map>

using namespace std::chrono_literals;

namespace {

// A small HTTP/1.1 server on the loopback address, answering each path with a canned
// response; "stall" paths are accepted and never answered. It speaks https with a certificate
// for localhost and 127.0.0.1 signed by an authority made for the tests (tests/data/tls), or
// plain http to show that nothing is ever asked of it.
class LoopbackServer
{
public:
    enum class Scheme { Https, Http };

    struct Route
    {
        Route(int code = 200, QByteArray content = {}, QByteArray extraHeaders = {}, bool never = false, bool half = false)
            : status(code), body(std::move(content)), headers(std::move(extraHeaders)), stall(never), stallBody(half)
        {
        }
        int status;
        QByteArray body;
        QByteArray headers; // extra header lines, each ending in \r\n
        bool stall;         // never answer
        bool stallBody;     // send the headers and half the body, then nothing
    };

    explicit LoopbackServer(Scheme scheme = Scheme::Https) : m_scheme(scheme)
    {
        if (scheme == Scheme::Https) {
            auto *server = new QSslServer;
            QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
            tls.setLocalCertificate(QSslCertificate::fromPath(testData("tls/server.pem")).value(0));
            tls.setPrivateKey(QSslKey(readFile(testData("tls/server.key")), QSsl::Ec));
            server->setSslConfiguration(tls);
            QObject::connect(server, &QSslServer::startedEncryptionHandshake, [this] { ++m_connections; });
            m_server.reset(server);
        } else {
            m_server = std::make_unique<QTcpServer>();
            QObject::connect(m_server.get(), &QTcpServer::newConnection, [this] { ++m_connections; });
        }
        // For https, a connection is pending only once its handshake has succeeded.
        QObject::connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, [this] {
            while (QTcpSocket *socket = m_server->nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
        });
        m_server->listen(QHostAddress::LocalHost);
    }

    static QString testData(const QString &name) { return QStringLiteral(GLIMMERIX_TEST_DATA "/") + name; }
    // The authority that signed the server's certificate; the program trusts it only when told.
    static QList<QSslCertificate> authority() { return QSslCertificate::fromPath(testData("tls/test-ca.pem")); }

    void route(const QByteArray &path, const Route &route) { m_routes[path] = route; }
    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                        .arg(m_scheme == Scheme::Https ? "https" : "http")
                        .arg(m_server->serverPort())
                        .arg(path));
    }
    const QList<QByteArray> &requests() const { return m_requests; }
    // Connections accepted, whether or not a request followed.
    int connections() const { return m_connections; }

private:
    void serve(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = buffer.left(end);
        buffer.clear();
        m_requests.append(head);
        const QByteArray path = head.split(' ').value(1).split('?').value(0);
        const auto found = m_routes.find(path);
        const Route route = found != m_routes.end() ? found->second : Route{404, "no such page"};
        if (route.stall)
            return;
        const QByteArray body = route.stallBody ? route.body.left(route.body.size() / 2) : route.body;
        QByteArray response = "HTTP/1.1 " + QByteArray::number(route.status) + (route.status == 200 ? " OK" : route.status == 404 ? " Not Found" : " Moved")
            + "\r\nContent-Length: " + QByteArray::number(route.body.size()) + "\r\nConnection: close\r\n" + route.headers
            + "\r\n" + body;
        socket->write(response);
        socket->flush();
        if (!route.stallBody)
            socket->disconnectFromHost();
    }

    Scheme m_scheme;
    std::unique_ptr<QTcpServer> m_server;
    int m_connections = 0;
    std::map<QByteArray, Route> m_routes;
    std::map<QTcpSocket *, QByteArray> m_buffers;
    QList<QByteArray> m_requests;
};

// Builds a Microsoft Cabinet file with gcab from name -> content pairs.
inline QByteArray makeCabinet(const QString &folder, const std::map<QString, QByteArray> &files)
{
    const QString gcab = QStandardPaths::findExecutable(QStringLiteral("gcab"));
    EXPECT_FALSE(gcab.isEmpty()) << "gcab is needed to build the test archives (scripts/setup installs it)";
    QDir staging(folder);
    staging.mkpath(QStringLiteral("staging"));
    staging.cd(QStringLiteral("staging"));
    QStringList arguments{QStringLiteral("-c"), QStringLiteral("-n"), QDir(folder).filePath(QStringLiteral("out.cab"))};
    for (const auto &[name, content] : files) {
        writeFile(staging.filePath(name), content);
        arguments.append(staging.filePath(name));
    }
    QProcess process;
    process.start(gcab, arguments);
    EXPECT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QByteArray cabinet = readFile(QDir(folder).filePath(QStringLiteral("out.cab")));
    staging.removeRecursively();
    QFile::remove(QDir(folder).filePath(QStringLiteral("out.cab")));
    return cabinet;
}

// Renames an entry inside a cabinet to a name of the same length: gcab itself refuses to
// store the hostile names an installer must withstand.
inline QByteArray renameEntry(QByteArray cabinet, const QByteArray &from, const QByteArray &to)
{
    EXPECT_EQ(from.size(), to.size());
    const qsizetype at = cabinet.indexOf(from + '\0');
    EXPECT_GE(at, 0);
    cabinet.replace(at, from.size(), to);
    return cabinet;
}

inline QByteArray controlFile(const QString &version, const QString &archive, const QByteArray &cabinet,
                       const QString &notes = QStringLiteral("Sharper icons."))
{
    return QStringLiteral("[Update]\nVersion=%1\nArchive=%2\nSize=%3\nSHA256=%4\n[Notes]\n%5\n")
        .arg(version, archive)
        .arg(cabinet.size())
        .arg(QString::fromLatin1(QCryptographicHash::hash(cabinet, QCryptographicHash::Sha256).toHex()), notes)
        .toUtf8();
}

const QByteArray OldProgram = "old program";

const QByteArray NewProgram = "new program";

// A program folder with its executable and the settings file that names the update location.
class UpdateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        writeFile(path(QStringLiteral("Glimmerix")), OldProgram);
        QFile::setPermissions(path(QStringLiteral("Glimmerix")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
        m_cabinet = makeCabinet(m_scratch.path(), {{QStringLiteral("Glimmerix"), NewProgram},
                                                   {QStringLiteral("libglimmer.so"), QByteArray(70000, 'x')}});
    }

    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

    void setLocation(const QString &location)
    {
        writeFile(path(QStringLiteral("GlimmerixBase.ini")),
                  "[Glimmerix]\nProjectFile=C:\\P.dproj\nUpdateURL=" + location.toUtf8() + "\n");
    }

    QStringList folderEntries() const
    {
        QStringList names = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }

    QTemporaryDir m_dir;
    QTemporaryDir m_scratch;
    QByteArray m_cabinet;
    LoopbackServer m_server;
};

class UpdateInstallerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        writeFile(path(QStringLiteral("Glimmerix")), OldProgram);
        writeFile(path(QStringLiteral("Glimmerix.db")), "catalogue");
    }
    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

    QTemporaryDir m_dir;
    QTemporaryDir m_scratch;
};

} // namespace
