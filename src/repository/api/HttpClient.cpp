#include "repository/api/HttpClient.h"

#include "repository/api/CacheKey.h"
#include "repository/api/CacheManager.h"

#include <QMetaEnum>

#include <atomic>
#include <QNetworkReply>
#include <QPointer>
#include <QCoro/QCoroNetworkReply>

namespace quorvel {

namespace {
std::atomic<int> timeoutMs{30000};
constexpr qsizetype kBodyPadding = 128;  // at least the JSON parser's read-ahead
}

int defaultTimeoutMs() { return timeoutMs; }
void setDefaultTimeoutMs(int ms) { timeoutMs = ms; }

HttpClient& HttpClient::instance()
{
    static HttpClient client;
    return client;
}

HttpClient::HttpClient()
{
    network_.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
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

    QNetworkRequest networkRequest(request.url);
    for (const auto& [name, value] : request.headers)
        networkRequest.setRawHeader(name, value);
    networkRequest.setTransferTimeout(request.timeoutMs);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = network_.sendCustomRequest(networkRequest, request.method);

    // Refuse endless or gigantic answers instead of buffering them.
    const qint64 limit = request.maxBodyBytes;
    bool tooLarge = false;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, limit, &tooLarge](qint64 received, qint64) {
        if (received > limit) {
            tooLarge = true;
            reply->abort();
        }
    });
    // Collect the body into one buffer sized from Content-Length, with room past its end for the
    // JSON parser, so a large answer is neither copied again nor parsed from a copy.
    QByteArray body;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, &body] {
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (length > 0 && length < (qint64(1) << 31))
            body.reserve(qsizetype(length) + kBodyPadding);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, &body] { body.append(reply->readAll()); });
    co_await qCoro(reply).waitForFinished();
    body.append(reply->readAll());
    if (body.capacity() < body.size() + kBodyPadding)
        body.reserve(body.size() + kBodyPadding);

    HttpResponse response;
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.finalUrl = reply->url();
    response.body = std::move(body);
    if (tooLarge)
        response.error = QStringLiteral("the answer is larger than %1 bytes").arg(limit);
    else if (reply->error() == QNetworkReply::OperationCanceledError)
        response.error = QStringLiteral("no answer within %1 ms").arg(request.timeoutMs);
    else if ((reply->error() != QNetworkReply::NoError && response.status == 0) ||
             (reply->error() > QNetworkReply::NoError && reply->error() < QNetworkReply::ProxyConnectionRefusedError))
        // A transport failure, also after a good status line (a body cut short must not count).
        // Qt's own error texts quote the address, password included: name the error instead.
        response.error = QStringLiteral("network error: ") +
                         QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply->error()));
    else if (response.status < 200 || response.status > 299)
        response.error = QStringLiteral("the server answered with status %1").arg(response.status);
    else if (const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
             request.method != "HEAD" && length > 0 && response.body.size() != length &&
             reply->rawHeader("Content-Encoding").isEmpty())
        // The connection closed early without the transport noticing: still a body cut short.
        response.error = QStringLiteral("the answer was cut short (%1 of %2 bytes)").arg(response.body.size()).arg(length);
    reply->deleteLater();

    if (response.error.isEmpty() && response.status == 200 && isGet && !request.noCache)
        cache.write(key, response.body);
    co_return response;
}

}  // namespace quorvel
