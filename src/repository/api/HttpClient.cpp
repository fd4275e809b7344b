#include "repository/api/HttpClient.h"

#include "helpers/DebugLog.h"

#include "platform/network/TlsTrust.h"
#include "repository/api/CacheKey.h"
#include "repository/api/CacheManager.h"

#include <QCoreApplication>
#include <QMetaEnum>
#include <QNetworkReply>
#include <QThread>
#include <QCoro/QCoroNetworkReply>

namespace quorvel {

namespace {
constexpr qsizetype kBodyPadding = 128;        // at least the JSON parser's read-ahead
constexpr qint64 kReadBuffer = 1024 * 1024;    // Qt's network thread reads no further ahead than this

QString errorName(QNetworkReply::NetworkError error)
{
    return QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error));
}

// The body taken so far: kept, or handed to the request's sink as it comes.
struct BodyIntake {
    QByteArray body;
    qint64 received = 0;
};

// Takes what has arrived, refusing it before it is kept when it would pass the body bound.
void takeBytes(QNetworkReply* reply, ReplyGuard& guard, BodyIntake& intake, const HttpRequest& request)
{
    const qint64 available = reply->bytesAvailable();
    if (available <= 0 || guard.failure() != HttpFailure::None || guard.ownerGone())
        return;
    const qint64 maxBody = request.limits.maxBodyBytes;
    if (maxBody > 0 && intake.received + available > maxBody) {
        guard.fail(HttpFailure::TooLarge, QStringLiteral("the answer is larger than %1 bytes").arg(maxBody));
        return;
    }
    intake.received += available;
    if (!request.sink) {
        intake.body.append(reply->read(available));
        return;
    }
    const QByteArray chunk = reply->read(available);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299)
        return;  // an error page: judged by its status, never handed on
    if (const QString refusal = request.sink(chunk); !refusal.isEmpty())
        guard.fail(HttpFailure::Refused, refusal);
}

// The outcome of a finished reply, judged in order: the guard's aborts, transport failures,
// status, then a body shorter than announced.
void judge(QNetworkReply* reply, const ReplyGuard& guard, const HttpRequest& request, HttpResponse& response, qint64 received)
{
    const QNetworkReply::NetworkError error = reply->error();
    const auto fail = [&](HttpFailure failure, QString text) {
        response.failure = failure;
        response.error = std::move(text);
    };
    if (guard.failure() != HttpFailure::None) {
        fail(guard.failure(), guard.reason());
    } else if (error == QNetworkReply::SslHandshakeFailedError || !guard.sslErrors().isEmpty()) {
        fail(HttpFailure::Certificate, QStringLiteral("certificate problem: ") +
                                           (guard.sslErrors().isEmpty() ? QStringLiteral("the secure connection could not be made")
                                                                        : guard.sslErrors().join(QStringLiteral("; "))));
    } else if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
        // Qt cancels a request that stays silent past its transfer time-out.
        fail(HttpFailure::TimedOut, QStringLiteral("no answer within %1 ms").arg(request.limits.silenceMs));
    } else if (error != QNetworkReply::NoError && response.status == 0) {
        // Qt's own error texts quote the address, password included: name the error instead.
        fail(HttpFailure::Unreachable, QStringLiteral("cannot reach the server (%1)").arg(errorName(error)));
    } else if (error > QNetworkReply::NoError && error < QNetworkReply::ProxyConnectionRefusedError) {
        // A transport failure after a good status line: the body was cut short.
        fail(HttpFailure::CutShort, QStringLiteral("the answer was cut short after %1 bytes (%2)").arg(received).arg(errorName(error)));
    } else if (response.status < 200 || response.status > 299) {
        fail(HttpFailure::Status, QStringLiteral("the server answered with status %1").arg(response.status));
    } else if (const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
               request.method != "HEAD" && length > 0 && received != length && reply->rawHeader("Content-Encoding").isEmpty()) {
        // The connection closed early without the transport noticing: still a body cut short.
        fail(HttpFailure::CutShort, QStringLiteral("the answer was cut short (%1 of %2 bytes)").arg(received).arg(length));
    }
}

}  // namespace

HttpClient& HttpClient::instance()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() == application->thread()) {
        static HttpClient client(true);
        return client;
    }
    // A worker thread with an event loop of its own (the guide's import) has a manager of its own:
    // a manager serves the thread it lives in only.
    thread_local HttpClient worker(false);
    return worker;
}

HttpClient::HttpClient(bool mainThread)
{
    installTlsTrust();
    // The manager goes with the application object: at process exit, after it, Qt's TLS backends
    // are gone already and a manager torn down then complains that there is no TLS backend. A
    // worker thread's goes with the thread.
    network_ = new QNetworkAccessManager(mainThread ? QCoreApplication::instance() : nullptr);
    owned_ = !mainThread;
    network_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

HttpClient::~HttpClient()
{
    if (owned_)
        delete network_;
}

QCoro::Task<HttpResponse> HttpClient::get(QUrl url, bool noCache)
{
    quorvel::HttpRequest request = HttpRequest::get(std::move(url), noCache);
    co_return co_await send(std::move(request));
}

void HttpClient::keep(const QUrl& url, const QByteArray& body) { CacheManager::instance().write(cacheKeyFor(url), body); }

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request)
{
    const bool isGet = request.method == "GET";
    const QString key = cacheKeyFor(request.url);
    auto& cache = CacheManager::instance();
    if (request.sink)
        request.noCache = true;  // a streamed body is not kept
    if (!request.noCache && !CacheManager::bypass() && isGet) {
        if (!cache.isLoaded())  // the kept answers are still being read at start
            co_await cache.loaded();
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
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                request.followRedirects ? QNetworkRequest::NoLessSafeRedirectPolicy : QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = request.body.isEmpty() ? network_->sendCustomRequest(networkRequest, request.method)
                                                  : network_->sendCustomRequest(networkRequest, request.method, request.body);
    // Bytes are taken off the network thread as they arrive and counted there and then, so a
    // bound is enforced before memory is spent, not after.
    reply->setReadBufferSize(kReadBuffer);
    auto* guard = new ReplyGuard(reply, limits);
    BodyIntake intake;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [guard, &intake, &request] {
        // Room for the whole announced body and the parser's read-ahead: parsed in place, never copied.
        if (guard->announcedLength() > 0 && guard->failure() == HttpFailure::None && !request.sink)
            intake.body.reserve(qsizetype(guard->announcedLength()) + kBodyPadding);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, guard, &intake, &request] { takeBytes(reply, *guard, intake, request); });
    if (request.progress) {
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&request, guard](qint64 received, qint64 total) {
            if (guard->failure() == HttpFailure::None)
                request.progress(received, std::max<qint64>(total, 0));
        });
    }
    if (request.owner) {
        // Ended on the next turn of the event loop: the caller's coroutines must not resume
        // inside the owner's destructor.
        // The host alone: a stream address's path holds the account ("/live/<user>/<password>/...").
        const QString host = request.url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
                                 .toString(QUrl::FullyEncoded);
        QObject::connect(request.owner, &QObject::destroyed, guard, [guard, host] {
            debugLine(lcApi(), QStringLiteral("Request cancelled with its screen: ") + host);
            guard->markOwnerGone();  // a sink belongs to the owner: bytes arriving meanwhile are dropped
            QMetaObject::invokeMethod(guard, [guard] { guard->fail(HttpFailure::CutShort, QStringLiteral("cancelled")); }, Qt::QueuedConnection);
        });
    }
    if (!reply->isFinished())
        co_await qCoro(reply).waitForFinished();
    takeBytes(reply, *guard, intake, request);
    if (intake.body.capacity() < intake.body.size() + kBodyPadding)
        intake.body.reserve(intake.body.size() + kBodyPadding);

    HttpResponse response;
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.finalUrl = reply->url();
    response.body = std::move(intake.body);
    judge(reply, *guard, request, response, intake.received);
    if (response.failure != HttpFailure::None && response.failure != HttpFailure::Status)
        response.body = QByteArray();  // a partial body is never handed on, nor kept in memory
    reply->disconnect();
    reply->deleteLater();

    if (response.error.isEmpty() && response.status == 200 && isGet && !request.noCache && !request.keepAfterCheck)
        cache.write(key, response.body);
    co_return response;
}

}  // namespace quorvel
