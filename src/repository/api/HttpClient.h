#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QCoro/QCoroTask>

namespace quorvel {

// How long a request may go without receiving a byte (30 s unless changed).
int defaultTimeoutMs();
void setDefaultTimeoutMs(int ms);

struct HttpRequest {
    QUrl url;
    QByteArray method = "GET";
    bool noCache = false;  // neither answered from nor stored in the response cache
    QList<QPair<QByteArray, QByteArray>> headers;
    int timeoutMs = defaultTimeoutMs();          // no byte for this long ends the request
    qint64 maxBodyBytes = 512LL * 1024 * 1024;  // a bigger answer is refused, not buffered
};

struct HttpResponse {
    int status = 0;  // 0 when no answer arrived
    QByteArray body;
    bool fromCache = false;
    QString error;  // set for network failures and for a status outside 200..299
    QUrl finalUrl;
    bool ok() const { return error.isEmpty() && status >= 200 && status <= 299; }
};

// The one HTTP client of the program, with the response cache as its only interceptor: a GET
// whose key is cached is answered from memory (unless noCache or the bypass flag says otherwise),
// and every 200 answer to a GET is stored. Redirects are followed.
class HttpClient {
public:
    static HttpClient& instance();

    QCoro::Task<HttpResponse> send(HttpRequest request);
    QCoro::Task<HttpResponse> get(QUrl url, bool noCache = false);

    QNetworkAccessManager& network() { return network_; }

private:
    HttpClient();
    QNetworkAccessManager network_;
};

}  // namespace quorvel
