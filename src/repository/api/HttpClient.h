#pragma once

#include "repository/api/ReplyGuard.h"
#include "repository/api/TransferLimits.h"

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QCoro/QCoroTask>

#include <functional>

namespace quorvel {

struct HttpRequest {
    static HttpRequest get(QUrl url, bool noCache, TransferLimits limits = {})
    {
        HttpRequest request;
        request.url = std::move(url);
        request.noCache = noCache;
        request.limits = limits;
        return request;
    }

    QUrl url;
    QByteArray method = "GET";
    bool noCache = false;  // neither answered from nor stored in the response cache
    // The answer is stored only when the caller has checked it and calls HttpClient::keep(): a
    // 200 page that turns out to be HTML or broken JSON never replaces a good cached answer.
    bool keepAfterCheck = false;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;  // sent with the request (a POST's content)
    // Off for peers that must be answered by the host asked (a redirect is then an answer).
    bool followRedirects = true;
    TransferLimits limits;
    // Hands a good answer's body on as it arrives instead of keeping it (such a request is never
    // cached, and the response's body stays empty). An empty text goes on; any other text ends
    // the request, refused for that reason. The bounds of `limits` hold as they do for any body.
    std::function<QString(QByteArrayView chunk)> sink;
    // Told the body bytes received so far and the announced total (0 when unknown) as they arrive.
    std::function<void(qint64 received, qint64 total)> progress;
    // The request ends (as cut short) when this object is destroyed: a screen that goes away
    // leaves no request running behind it.
    QPointer<QObject> owner;
};

struct HttpResponse {
    int status = 0;  // 0 when no answer arrived
    QByteArray body;
    bool fromCache = false;
    QString error;  // set for network failures and for a status outside 200..299
    HttpFailure failure = HttpFailure::None;
    QUrl finalUrl;
    bool ok() const { return error.isEmpty() && status >= 200 && status <= 299; }
};

// The one HTTP client of the program, with the response cache as its only interceptor: a GET
// whose key is cached is answered from memory (unless noCache or the bypass flag says otherwise),
// and every 200 answer to a GET is stored (for keepAfterCheck requests, once the caller has
// checked it). Redirects are followed. Every request is bounded in time, speed and size
// (TransferLimits): a hostile or broken server can make a request fail, never hang it or fill the
// memory.
class HttpClient {
public:
    // The client of the calling thread: the interface thread's, or one a worker thread with an
    // event loop has for itself.
    static HttpClient& instance();
    ~HttpClient();

    QCoro::Task<HttpResponse> send(HttpRequest request);
    QCoro::Task<HttpResponse> get(QUrl url, bool noCache = false);
    // Stores a checked answer to a keepAfterCheck request.
    static void keep(const QUrl& url, const QByteArray& body);

private:
    explicit HttpClient(bool mainThread);
    QNetworkAccessManager* network_;
    bool owned_ = false;
};

}  // namespace quorvel
