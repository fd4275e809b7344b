#include "repository/api/HttpClient.h"

#include "platform/network/TlsTrust.h"
#include "repository/api/CacheKey.h"
#include "repository/api/CacheManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaEnum>
#include <QNetworkReply>
#include <QSslError>
#include <QTimer>
#include <QCoro/QCoroNetworkReply>


namespace quorvel {

namespace {
constexpr qsizetype kBodyPadding = 128;        // at least the JSON parser's read-ahead
constexpr qint64 kReadBuffer = 1024 * 1024;    // Qt's network thread reads no further ahead than this
constexpr int kGuardTickMs = 250;

QString errorName(QNetworkReply::NetworkError error)
{
    return QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error));
}

// What one transfer has seen, filled in by the reply's signals while the request runs.
struct TransferWatch {
    HttpFailure abortedFor = HttpFailure::None;
    QString abortReason;
    QStringList sslErrors;
    QByteArray body;
};

void abortFor(QNetworkReply* reply, TransferWatch& watch, HttpFailure failure, QString reason)
{
    if (watch.abortedFor != HttpFailure::None)
        return;
    watch.abortedFor = failure;
    watch.abortReason = std::move(reason);
    reply->abort();
}

// Header count and size, Content-Length against the body bound; reserves the body buffer for an
// announced length that is within bounds.
void checkHead(QNetworkReply* reply, TransferWatch& watch, const TransferLimits& limits)
{
    const auto headers = reply->rawHeaderPairs();
    if (headers.isEmpty() && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
        // Qt reads a flood of header lines to its end and then drops them all; every real server
        // sends at least one header line.
        abortFor(reply, watch, HttpFailure::TooLarge, QStringLiteral("the answer's headers are too large or unreadable"));
        return;
    }
    qint64 headerBytes = 0;
    for (const auto& [name, value] : headers)
        headerBytes += name.size() + value.size() + 4;
    if (headers.size() > limits.maxHeaderCount || headerBytes > limits.maxHeaderBytes) {
        abortFor(reply, watch, HttpFailure::TooLarge,
                 QStringLiteral("the answer's headers are too large (%1 lines, %2 bytes)").arg(headers.size()).arg(headerBytes));
        return;
    }
    bool known = false;
    const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && length > limits.maxBodyBytes) {
        abortFor(reply, watch, HttpFailure::TooLarge,
                 QStringLiteral("the answer is larger than %1 bytes (it announces %2)").arg(limits.maxBodyBytes).arg(length));
        return;
    }
    if (known && length > 0)
        watch.body.reserve(qsizetype(length) + kBodyPadding);
}

void takeBytes(QNetworkReply* reply, TransferWatch& watch, const TransferLimits& limits, LowSpeedRule& pace, const QElapsedTimer& clock)
{
    const qint64 available = reply->bytesAvailable();
    if (available <= 0)
        return;
    if (watch.body.size() + available > limits.maxBodyBytes) {
        abortFor(reply, watch, HttpFailure::TooLarge, QStringLiteral("the answer is larger than %1 bytes").arg(limits.maxBodyBytes));
        return;
    }
    watch.body.append(reply->read(available));
    pace.received(available, clock.elapsed());
}

void checkTime(QNetworkReply* reply, TransferWatch& watch, const TransferLimits& limits, LowSpeedRule& pace, const QElapsedTimer& clock)
{
    const qint64 now = clock.elapsed();
    if (limits.totalMs > 0 && now >= limits.totalMs)
        abortFor(reply, watch, HttpFailure::TimedOut, QStringLiteral("no complete answer within %1 ms").arg(limits.totalMs));
    else if (pace.tooSlow(now))
        abortFor(reply, watch, HttpFailure::TooSlow,
                 QStringLiteral("the answer arrives too slowly (fewer than %1 bytes in %2 s)").arg(pace.minBytes()).arg(pace.windowMs() / 1000));
}

// The outcome of a finished reply, judged in order: our own aborts, transport failures, status,
// then a body shorter than announced.
void judge(QNetworkReply* reply, const TransferWatch& watch, const HttpRequest& request, HttpResponse& response)
{
    const QNetworkReply::NetworkError error = reply->error();
    const auto fail = [&](HttpFailure failure, QString text) {
        response.failure = failure;
        response.error = std::move(text);
    };
    if (watch.abortedFor != HttpFailure::None) {
        fail(watch.abortedFor, watch.abortReason);
    } else if (error == QNetworkReply::SslHandshakeFailedError || !watch.sslErrors.isEmpty()) {
        fail(HttpFailure::Certificate, QStringLiteral("certificate problem: ") +
                                           (watch.sslErrors.isEmpty() ? QStringLiteral("the secure connection could not be made")
                                                                      : watch.sslErrors.join(QStringLiteral("; "))));
    } else if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
        // Qt cancels a request that stays silent past its transfer time-out.
        fail(HttpFailure::TimedOut, QStringLiteral("no answer within %1 ms").arg(request.limits.silenceMs));
    } else if (error != QNetworkReply::NoError && response.status == 0) {
        // Qt's own error texts quote the address, password included: name the error instead.
        fail(HttpFailure::Unreachable, QStringLiteral("cannot reach the server (%1)").arg(errorName(error)));
    } else if (error > QNetworkReply::NoError && error < QNetworkReply::ProxyConnectionRefusedError) {
        // A transport failure after a good status line: the body was cut short.
        fail(HttpFailure::CutShort, QStringLiteral("the answer was cut short after %1 bytes (%2)").arg(response.body.size()).arg(errorName(error)));
    } else if (response.status < 200 || response.status > 299) {
        fail(HttpFailure::Status, QStringLiteral("the server answered with status %1").arg(response.status));
    } else if (const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
               request.method != "HEAD" && length > 0 && response.body.size() != length && reply->rawHeader("Content-Encoding").isEmpty()) {
        // The connection closed early without the transport noticing: still a body cut short.
        fail(HttpFailure::CutShort, QStringLiteral("the answer was cut short (%1 of %2 bytes)").arg(response.body.size()).arg(length));
    }
}

}  // namespace

HttpClient& HttpClient::instance()
{
    static HttpClient client;
    return client;
}

HttpClient::HttpClient()
{
    installTlsTrust();
    // The manager goes with the application object: at process exit, after it, Qt's TLS backends
    // are gone already and a manager torn down then complains that there is no TLS backend.
    network_ = new QNetworkAccessManager(QCoreApplication::instance());
    network_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

QCoro::Task<HttpResponse> HttpClient::get(QUrl url, bool noCache)
{
    HttpRequest request;
    request.url = std::move(url);
    request.noCache = noCache;
    co_return co_await send(std::move(request));
}

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request)
{
    const bool isGet = request.method == "GET";
    const QString key = cacheKeyFor(request.url);
    auto& cache = CacheManager::instance();
    if (!request.noCache && !CacheManager::bypass() && isGet) {
        if (auto cached = cache.read(key)) {
            HttpResponse response;
            response.status = 200;
            response.body = std::move(*cached);
            response.fromCache = true;
            response.finalUrl = request.url;
            co_return response;
        }
    }

    const TransferLimits& limits = request.limits;
    QNetworkRequest networkRequest(request.url);
    for (const auto& [name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    networkRequest.setTransferTimeout(limits.silenceMs);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = network_->sendCustomRequest(networkRequest, request.method);
    // Bytes are taken off the network thread as they arrive and counted there and then, so a
    // bound is enforced before memory is spent, not after.
    reply->setReadBufferSize(kReadBuffer);

    TransferWatch watch;
    QElapsedTimer clock;
    clock.start();
    LowSpeedRule pace(limits.lowSpeedBytes, limits.lowSpeedWindowMs, 0);
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [&watch](const QList<QSslError>& errors) {
        for (const QSslError& e : errors)
            watch.sslErrors << e.errorString();
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&, reply] { checkHead(reply, watch, limits); });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&, reply] { takeBytes(reply, watch, limits, pace, clock); });
    QTimer guard;
    guard.setInterval(kGuardTickMs);
    QObject::connect(&guard, &QTimer::timeout, reply, [&, reply] { checkTime(reply, watch, limits, pace, clock); });
    guard.start();
    if (!reply->isFinished())
        co_await qCoro(reply).waitForFinished();
    guard.stop();
    if (watch.abortedFor == HttpFailure::None)
        takeBytes(reply, watch, limits, pace, clock);
    if (watch.body.capacity() < watch.body.size() + kBodyPadding)
        watch.body.reserve(watch.body.size() + kBodyPadding);

    HttpResponse response;
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.finalUrl = reply->url();
    response.body = std::move(watch.body);
    judge(reply, watch, request, response);
    if (response.failure != HttpFailure::None && response.failure != HttpFailure::Status)
        response.body = QByteArray();  // a partial body is never handed on, nor kept in memory
    reply->disconnect();
    reply->deleteLater();

    if (response.error.isEmpty() && response.status == 200 && isGet && !request.noCache)
        cache.write(key, response.body);
    co_return response;
}

}  // namespace quorvel
