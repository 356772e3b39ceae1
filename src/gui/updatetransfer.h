#pragma once

#include <QByteArrayView>
#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <functional>

// Fetches one http, https or file address for the update wizard. The transfer runs in a local
// event loop, so the modal wizard stays responsive (its Cancel button works) without a thread
// of our own. Redirects are followed only to http and https, never from https down to http,
// and never more than a few times; a transfer that receives nothing for the timeout ends.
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
    std::chrono::milliseconds m_timeout{30000};
    bool m_running = false;
};
