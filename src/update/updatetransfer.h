#pragma once

#include <QByteArrayView>
#include <QNetworkAccessManager>
#include <QObject>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>

#include <chrono>
#include <functional>

// Fetches one https or file address for the update wizard. The transfer runs in a local
// event loop, so the modal wizard stays responsive (its Cancel button works) without a thread
// of our own. The server's certificate is always verified; redirects are followed only to
// https and never more than a few times; a transfer that receives nothing for the timeout ends.
class UpdateTransfer : public QObject
{
    Q_OBJECT
public:
    struct Result
    {
        enum class Status { Ok, Failed, Cancelled, TimedOut, TooLarge };
        Status status = Status::Failed;
        QString reason;     // for Failed: what went wrong, e.g. "HTTP 404 Not Found"
        QUrl finalUrl;      // the address the body came from, after redirects
        bool ok() const { return status == Status::Ok; }
    };

    // Receives the body piece by piece; returning false stops the transfer as failed.
    using Sink = std::function<bool(QByteArrayView)>;
    using Progress = std::function<void(qint64 received, qint64 total)>;

    explicit UpdateTransfer(QObject *parent = nullptr);

    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    // The authorities whose certificates a server may present; the system's by default. Only
    // tests set their own, for a server with a certificate made for the test. Verification
    // itself is never turned off.
    void setTrustedAuthorities(const QList<QSslCertificate> &authorities);
    std::chrono::milliseconds timeout() const { return m_timeout; }

    // Blocks the caller (but not the event loop) until the body has arrived, failed, was
    // cancelled or went past maxBytes.
    Result get(const QUrl &url, qint64 maxBytes, const Sink &sink, const Progress &progress = {});

    // Ends a running transfer as cancelled; does nothing otherwise.
    void cancel();

signals:
    void cancelRequested();

private:
    QNetworkAccessManager m_manager;
    QSslConfiguration m_tls;
    std::chrono::milliseconds m_timeout{30000};
    bool m_running = false;
};
