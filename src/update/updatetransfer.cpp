/*
 * Downloads one https or file address into a caller's sink by running a QNetworkReply inside a
 * local QEventLoop, and returns a Result saying how the transfer ended. get checks the scheme,
 * builds a request with the shared TLS settings and a user-verified redirect policy, then connects
 * timer, cancel, redirect, header and data handlers that each record their stop reason through
 * halt and abort the reply. After the loop quits on finished, data still buffered is consumed, and
 * the outcome is decided in a fixed order: a local stop reason first, then an HTTP error status,
 * then the reply's own error. cancel emits cancelRequested only while m_running is set, and get
 * sets it only around the loop.
 */
#include "updatetransfer.h"

#include "updatecontrol.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslSocket>
#include <QTimer>

#include <memory>

namespace {

// Passed to setMaximumRedirectsAllowed, so a chain longer than this makes the reply fail on its
// own, and its error text reaches the caller through conceal.
constexpr int MaxRedirects = 5;

// Plain http would undo what https proves, and a server must not send the program to a file.
bool isRedirectAllowed(const QUrl &to)
{
    return to.scheme().compare(u"https", Qt::CaseInsensitive) == 0;
}

// Builds the Failed reason for a non-2xx status. For 404 with the phrase "Not Found" it gives
// "HTTP 404 Not Found"; when the server sends no phrase, as HTTP/2 does, it gives "HTTP 404".
QString httpReason(const QNetworkReply &reply, int status)
{
    const QString phrase = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    return phrase.isEmpty() ? QStringLiteral("HTTP %1").arg(status) : QStringLiteral("HTTP %1 %2").arg(status).arg(phrase);
}

} // namespace

UpdateTransfer::UpdateTransfer(QObject *parent) : QObject(parent)
{
    // Every check asks the server afresh; nothing is kept between runs.
    m_manager.setCookieJar(nullptr);
    // Starts from the process default, so the system CA list applies until setTrustedAuthorities
    // replaces it. The next two lines force peer verification and refuse TLS versions below 1.2.
    m_tls = QSslConfiguration::defaultConfiguration();
    m_tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    m_tls.setProtocol(QSsl::TlsV1_2OrLater);
}

// Replaces the CA list rather than adding to it. It affects only later get calls, because each
// request copies m_tls when it is built.
void UpdateTransfer::setTrustedAuthorities(const QList<QSslCertificate> &authorities)
{
    m_tls.setCaCertificates(authorities);
}

// Returns only when the transfer has ended, yet it keeps servicing events meanwhile, so a cancel()
// from the UI can land mid-transfer. Each piece of the body goes to sink as it arrives, and the
// size is capped at maxBytes twice: by the announced Content-Length and by the running count.
UpdateTransfer::Result UpdateTransfer::get(const QUrl &url, qint64 maxBytes, const Sink &sink, const Progress &progress)
{
    using Status = Result::Status;
    // Result starts as Failed, so every early return below only needs to fill in reason.
    Result result;
    if (!isUpdateScheme(url)) {
        result.reason = QStringLiteral("only https addresses and files are used");
        return result;
    }

    QNetworkRequest request(url);
    request.setSslConfiguration(m_tls);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("TWebUpdate"));
    // With this policy Qt pauses at each redirect until redirectAllowed is emitted. That pause is
    // what lets the redirected handler below refuse targets that are not https.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(MaxRedirects);
    // Bypasses any cached copy of the response.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);

    // The unique_ptr deletes the reply on every return path; the handlers capture it by reference.
    std::unique_ptr<QNetworkReply> reply(m_manager.get(request));
    QEventLoop loop;
    // consume restarts idle on each readyRead, so the timer measures silence, not total time. A
    // long download that keeps sending data within every window never times out.
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(m_timeout);

    // Why the transfer was halted here. None means the reply reached finished on its own, which
    // covers success as well as network and HTTP errors.
    enum class Stop { None, Cancelled, TimedOut, TooLarge, SinkFailed, RedirectRefused };
    Stop stop = Stop::None;
    QUrl refusedRedirect;
    qint64 received = 0;
    QUrl current = url;
    // Only the first reason is kept, so a timeout that fires after a cancel cannot turn it into
    // TimedOut. abort() makes the reply emit finished, and that quits the loop.
    const auto halt = [&](Stop why) {
        if (stop == Stop::None)
            stop = why;
        reply->abort();
    };
    // Gives 0 when there is no HTTP status, as for file: addresses or before the headers arrive.
    const auto httpStatus = [&] { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); };
    // Status 0 counts as no error, so file: transfers pass. 200 to 299 pass; 304 or 404 count as
    // errors.
    const auto isErrorStatus = [&] {
        const int status = httpStatus();
        return status != 0 && (status < 200 || status >= 300);
    };

    // Using loop as the context object removes each of these connections when loop is destroyed at
    // return.
    connect(&idle, &QTimer::timeout, &loop, [&] { halt(Stop::TimedOut); });
    connect(this, &UpdateTransfer::cancelRequested, &loop, [&] { halt(Stop::Cancelled); });
    // For an allowed target, current follows the new address, so finalUrl and the concealed error
    // texts refer to it, and emitting redirectAllowed lets Qt continue. A refused target is kept
    // for the message and the reply is aborted.
    connect(reply.get(), &QNetworkReply::redirected, &loop, [&](const QUrl &target) {
        if (isRedirectAllowed(target)) {
            current = target;
            emit reply->redirectAllowed();
        } else {
            refusedRedirect = target;
            halt(Stop::RedirectRefused);
        }
    });
    // Refuses a body announced as too big before any of it is read. A missing Content-Length reads
    // as 0 and passes, which leaves the running count in consume as the only limit. Error
    // responses are exempt, so their HTTP status is reported rather than TooLarge.
    connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (!isErrorStatus() && announced > maxBytes)
            halt(Stop::TooLarge);
    });
    // Always drains readAll, even for data it discards, and any arrival counts as activity for
    // idle. Example: with maxBytes 100 and pieces of 60 and 50, the second piece makes received
    // 110 and halts TooLarge before the sink sees it. Progress gets 0 as its total when no length
    // was announced.
    const auto consume = [&] {
        idle.start();
        const QByteArray data = reply->readAll();
        // An error page is not the body we asked for.
        if (isErrorStatus() || stop != Stop::None)
            return;
        received += data.size();
        if (received > maxBytes)
            halt(Stop::TooLarge);
        else if (sink && !data.isEmpty() && !sink(data))
            halt(Stop::SinkFailed);
        // Reported from here rather than from downloadProgress, which Qt throttles and may
        // hold back until the next piece arrives.
        else if (progress && !data.isEmpty())
            progress(received, reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    };
    connect(reply.get(), &QNetworkReply::readyRead, &loop, consume);
    // finished is the only signal that quits the loop; every halt reaches it through abort.
    connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);

    // Qt's own messages may quote the address; what could be a secret in it never leaves here.
    const auto conceal = [&](QString text) {
        for (const QUrl &address : {url, current})
            for (const QString &secret : {address.password(), address.query()})
                if (!secret.isEmpty())
                    text.replace(secret, QStringLiteral("***"));
        return text;
    };

    // m_running covers only the loop, so a cancel() before or after it does nothing.
    m_running = true;
    idle.start();
    // Skips exec when the reply has already finished. Otherwise the loop would wait for a finished
    // signal that has already gone and would end only by the idle timeout.
    if (!reply->isFinished())
        loop.exec();
    m_running = false;
    // A local file can be complete before the loop runs: take what is still buffered.
    if (stop == Stop::None && reply->error() == QNetworkReply::NoError)
        consume();
    idle.stop();
    // Cuts every remaining connection to the reply before it is deleted, so nothing reaches the
    // captured locals after get returns.
    reply->disconnect();

    // A local stop wins over reply->error(), because abort always leaves OperationCanceledError
    // behind and that would hide the real reason.
    switch (stop) {
    case Stop::Cancelled:
        result.status = Status::Cancelled;
        result.reason = QStringLiteral("cancelled");
        return result;
    case Stop::TimedOut:
        result.status = Status::TimedOut;
        // 30000 ms prints as "30 seconds" and 1500 ms as "1.5 seconds".
        result.reason = QStringLiteral("no answer within %1 seconds").arg(m_timeout.count() / 1000.0);
        return result;
    case Stop::TooLarge:
        result.status = Status::TooLarge;
        result.reason = QStringLiteral("it is larger than %1 bytes").arg(maxBytes);
        return result;
    // SinkFailed and RedirectRefused keep the Failed status set at the start.
    case Stop::SinkFailed:
        result.reason = QStringLiteral("the data could not be stored");
        return result;
    case Stop::RedirectRefused:
        result.reason = QStringLiteral("the server redirected to \"%1\", which is not allowed").arg(displayUrl(refusedRedirect));
        return result;
    case Stop::None:
        break;
    }
    // HTTP status is checked before reply->error(), so the reason shows the status rather than
    // Qt's generic message.
    if (isErrorStatus()) {
        // Qt leaves a redirect to a scheme it does not follow (file:, ftp:) unfollowed.
        const QUrl target = QUrl::fromEncoded(reply->rawHeader("Location"));
        if (httpStatus() >= 300 && httpStatus() < 400 && !target.isEmpty())
            result.reason = QStringLiteral("the server redirected to \"%1\", which is not allowed")
                                .arg(displayUrl(current.resolved(target)));
        else
            result.reason = httpReason(*reply, httpStatus());
        return result;
    }
    // Network and TLS failures: Qt's text, with any password or query masked.
    if (reply->error() != QNetworkReply::NoError) {
        result.reason = conceal(reply->errorString());
        return result;
    }
    result.status = Status::Ok;
    // current has followed every accepted redirect, so finalUrl is where the body actually came
    // from.
    result.finalUrl = current;
    return result;
}

// Safe to call from a UI slot at any time; outside a running get the signal would have no receiver
// from the loop anyway.
void UpdateTransfer::cancel()
{
    if (m_running)
        emit cancelRequested();
}
