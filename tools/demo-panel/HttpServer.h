#pragma once

// A small HTTP/1.1 server for the demo panel: one request per connection, real Content-Length,
// byte ranges and redirects, and fault injection (status codes, HTML pages, dropped connections,
// stalls, slow links, no length, no range support).

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include <functional>
#include <memory>

namespace demo {

struct Request {
    QByteArray method;
    QByteArray target;  // path and query as sent
    QString path;       // decoded path
    QUrlQuery query;
    QMap<QByteArray, QByteArray> headers;  // lower-case names
};

// Where a body comes from: bytes in memory, a file, or an endless generator (live streams).
struct Body {
    QByteArray bytes;
    QString file;
    // Endless bodies produce the next chunk each time they are asked; an empty chunk ends them.
    std::function<QByteArray()> next;
    qint64 bytesPerSecond = 0;  // pacing of an endless body (0: as fast as the link allows)
    qint64 burstBytes = 0;      // sent unpaced first, as servers that keep the last picture group do
    // Generated bodies of a known size: the bytes from an offset, at most `max` of them.
    std::function<QByteArray(qint64 offset, qint64 max)> generate;
    qint64 generatedSize = 0;
};

struct Response {
    int status = 200;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;
    Body body;
    bool acceptRanges = false;

    static Response json(QByteArray text);
    static Response text(int status, QByteArray text, QByteArray type = "text/plain");
    static Response file(const QString& path, QByteArray type);
    static Response redirect(const QByteArray& location);
};

// The stream User-Agent of the demo provider's directory record.
inline constexpr const char* kProviderUserAgent = "QuorvelDemoPlayer/1.0";

struct Fault {
    int status = 0;
    bool html = false;
    qint64 dropAfter = -1;
    double stallSeconds = 0;
    qint64 rate = 0;
    bool noLength = false;
    bool noRange = false;
    int times = -1;  // -1: every request
    int after = 0;   // the fault starts with the request after this many good ones
    QString action;  // only requests whose "action" query item is this (empty: every request)
    // "needua": refuses (403) a request without the provider's stream User-Agent, as providers do;
    // "needua=NAME": without that User-Agent (a playlist entry that names its own).
    bool needUserAgent = false;
    QByteArray userAgent;
    // Playlists answer 302 to the same address under "/moved" (as panels send live playlists on
    // to another host); anything else under the old address answers 500.
    bool moved = false;
    static Fault parse(const QString& spec, bool* ok);
};

// A server identity from PEM files; false when either cannot be read.
bool loadTlsIdentity(const QString& certificateFile, const QString& keyFile, QSslConfiguration& out);

class HttpServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<Response(const Request&)>;

    explicit HttpServer(Handler handler, QObject* parent = nullptr);
    bool listen(quint16 port, const QHostAddress& address = QHostAddress::LocalHost);
    // HTTPS: every connection is a TLS one with this certificate and key.
    bool listenTls(quint16 port, const QSslConfiguration& tls, const QHostAddress& address = QHostAddress::LocalHost);
    quint16 port() const { return server_ ? server_->serverPort() : 0; }

    // A short record of recent requests (password values masked), for tests to look at.
    QByteArray requestLog() const;

private:
    void onConnection();
    void serve(QTcpSocket* socket, QByteArray head);

    Handler handler_;
    std::unique_ptr<QTcpServer> server_;
    QHash<QString, int> faultCounts_;
    QList<QByteArray> log_;
};

}  // namespace demo
