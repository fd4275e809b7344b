/*
 * Accepts connections, reads one request head from each and answers it from an injected fault, the
 * built-in request log or the handler. The path runs from onConnection, which collects the head,
 * to serve, which parses it, settles fault and byte range and writes the header text, and on to a
 * Sender, which streams the body and closes the connection. Fault counters and the log belong to
 * the server and span connections; the rest of a request's state hangs on its socket and goes with
 * it. It all runs on Qt signals, so a slow body does not hold up other connections while it waits
 * for its timer.
 */
#include "HttpServer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QUrl>

namespace demo {

namespace {

// A fault can inject any number as status, so unlisted ones still need some text for the status
// line.
const char* reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 416: return "Range Not Satisfiable";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// The value ends at the next ampersand, so later query items stay readable in the log.
QByteArray maskPassword(QByteArray target)
{
    static const QRegularExpression password(QStringLiteral("(password=)[^&]*"));
    return QString::fromUtf8(target).replace(password, QStringLiteral("\\1***")).toUtf8();
}

// Sends one response on one connection, honouring the fault's drop, stall and rate.
class Sender : public QObject {
public:
    // The socket is the parent, so the Sender is destroyed with it and needs no other owner. The
    // head is written at once; a stall delays only the body.
    Sender(QTcpSocket* socket, QByteArray head, Body body, qint64 offset, qint64 length, const Fault& fault)
        : QObject(socket), socket_(socket), body_(std::move(body)), offset_(offset), remaining_(length), fault_(fault)
    {
        if (!body_.file.isEmpty()) {
            file_.setFileName(body_.file);
            file_.open(QIODevice::ReadOnly);
            file_.seek(offset_);
        }
        socket_->write(head);
        connect(socket_, &QTcpSocket::bytesWritten, this, &Sender::pump);
        connect(&timer_, &QTimer::timeout, this, &Sender::pump);
        // The fault's rate takes precedence over the body's own pace. A tenth of it goes out every
        // 100 ms: 50000 bytes per second become chunks of 5000. Rates under 10 still send one byte
        // per tick.
        const qint64 pace = fault_.rate > 0 ? fault_.rate : body_.bytesPerSecond;
        if (pace > 0) {
            chunk_ = std::max<qint64>(1, pace / 10);
            timer_.setInterval(100);
        }
        // Passing this as context cancels the delayed start if the client leaves during the stall.
        if (fault_.stallSeconds > 0)
            QTimer::singleShot(int(fault_.stallSeconds * 1000), this, [this] { start(); });
        else
            start();
    }

private:
    void start()
    {
        started_ = true;
        if (chunk_ > 0)
            timer_.start();
        pump();
    }

    // Returns at most max bytes and moves the read position on; an empty result makes pump end the
    // response. Each body has one source, tried in the order next, file, generate, bytes.
    QByteArray nextBytes(qint64 max)
    {
        if (body_.next) {
            // A chunk larger than the budget is kept and handed out over several calls, and the
            // source is asked again only once it is used up. A 100 KiB chunk leaves as 64 and then
            // 36 KiB when unpaced.
            if (pendingLive_.isEmpty())
                pendingLive_ = body_.next();
            QByteArray out = pendingLive_.left(max);
            pendingLive_.remove(0, out.size());
            return out;
        }
        // The file keeps its own position after the seek in the constructor, so offset_ is not
        // advanced here.
        if (!body_.file.isEmpty())
            return file_.read(std::min(max, remaining_));
        if (body_.generate) {
            QByteArray out = body_.generate(offset_, std::min(max, remaining_));
            offset_ += out.size();
            return out;
        }
        QByteArray out = body_.bytes.mid(offset_, std::min(max, remaining_));
        offset_ += out.size();
        return out;
    }

    // Sends at most one piece per call. It runs again when the socket reports written bytes or the
    // timer ticks, so unpaced bodies drive themselves and paced ones follow the timer.
    void pump()
    {
        // The written head already triggers bytesWritten, which would start the body during a
        // stall without the started_ check.
        if (!started_ || !socket_)
            return;
        // Holds back while a slow client has more than 256 KiB queued; a later bytesWritten or
        // tick picks the body up again.
        if (socket_->bytesToWrite() > 256 * 1024)
            return;
        // Endless bodies have a remaining count of 0 from the start, so they end by an empty chunk
        // instead.
        if (remaining_ == 0 && !body_.next) {
            finish();
            return;
        }
        const bool inBurst = sent_ < body_.burstBytes;
        // The burst is cut so that it ends exactly at burstBytes; after it comes one paced chunk,
        // or 64 KiB when there is no pace.
        qint64 budget = inBurst ? std::min<qint64>(64 * 1024, body_.burstBytes - sent_) : chunk_ > 0 ? chunk_ : 64 * 1024;
        if (chunk_ > 0 && !inBurst && sender() != &timer_)
            return;  // paced bodies only move on the timer, after their burst
        // Caps the piece so that no byte past the drop point is sent. With drop=100000 on an
        // unpaced body, 65536 bytes go first, then 34464, then the connection is aborted.
        if (fault_.dropAfter >= 0)
            budget = std::min(budget, fault_.dropAfter - sent_);
        // Reached with drop=0: the flush tries to get the head out before the abort, and no body
        // byte follows.
        if (budget <= 0) {
            socket_->flush();
            socket_->abort();
            return;
        }
        QByteArray bytes = nextBytes(body_.next ? budget : std::min(budget, remaining_));
        if (bytes.isEmpty()) {
            finish();
            return;
        }
        sent_ += bytes.size();
        if (!body_.next)
            remaining_ -= bytes.size();
        socket_->write(bytes);
        // abort() throws away what is still queued, so the last bytes get up to a second to leave
        // first.
        if (fault_.dropAfter >= 0 && sent_ >= fault_.dropAfter) {
            socket_->flush();
            socket_->waitForBytesWritten(1000);
            socket_->abort();
        }
    }

    // Unlike abort(), disconnectFromHost() lets queued data go out before it closes. Closing is
    // also what marks the end of a body sent without a length.
    void finish()
    {
        timer_.stop();
        if (socket_) {
            socket_->disconnectFromHost();
        }
    }

    QPointer<QTcpSocket> socket_;
    Body body_;
    QFile file_;
    qint64 offset_;
    qint64 remaining_;
    Fault fault_;
    QTimer timer_;
    qint64 chunk_ = 0;
    // Counts body bytes only; the head does not count towards the burst or the drop point.
    qint64 sent_ = 0;
    bool started_ = false;
    QByteArray pendingLive_;
};

}  // namespace

Response Response::json(QByteArray text)
{
    Response r;
    r.body.bytes = std::move(text);
    return r;
}

Response Response::text(int status, QByteArray text, QByteArray type)
{
    Response r;
    r.status = status;
    r.contentType = std::move(type);
    r.body.bytes = std::move(text);
    return r;
}

// Only the path is stored here. The size is read in serve and the file opened in Sender, and such
// responses offer byte ranges.
Response Response::file(const QString& path, QByteArray type)
{
    Response r;
    r.contentType = std::move(type);
    r.body.file = path;
    r.acceptRanges = true;
    return r;
}

Response Response::redirect(const QByteArray& location)
{
    Response r = text(302, "redirect\n");
    r.headers.append({"Location", location});
    return r;
}

// Reads a comma-separated list such as "status=503,times=2", which answers 503 twice and then lets
// requests through. An unknown name or a bad number sets ok to false, but the remaining parts are
// still read.
Fault Fault::parse(const QString& spec, bool* ok)
{
    Fault fault;
    *ok = true;
    for (const QString& part : spec.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString name = part.section(QLatin1Char('='), 0, 0);
        // Takes everything after the first equals sign, so a value may contain further ones; a
        // comma always starts a new part.
        const QString value = part.section(QLatin1Char('='), 1);
        bool good = true;
        if (name == QLatin1String("status"))
            fault.status = value.toInt(&good);
        else if (name == QLatin1String("html"))
            fault.html = true;
        else if (name == QLatin1String("drop"))
            fault.dropAfter = value.toLongLong(&good);
        else if (name == QLatin1String("stall"))
            fault.stallSeconds = value.toDouble(&good);
        else if (name == QLatin1String("rate"))
            fault.rate = value.toLongLong(&good);
        else if (name == QLatin1String("nolength"))
            fault.noLength = true;
        else if (name == QLatin1String("norange"))
            fault.noRange = true;
        else if (name == QLatin1String("moved"))
            fault.moved = true;
        else if (name == QLatin1String("times"))
            fault.times = value.toInt(&good);
        else if (name == QLatin1String("action"))
            fault.action = value;
        else if (name == QLatin1String("after"))
            fault.after = value.toInt(&good);
        else if (name == QLatin1String("needua")) {
            fault.needUserAgent = true;
            fault.userAgent = value.isEmpty() ? QByteArray(kProviderUserAgent) : value.toUtf8();
        }
        else
            good = false;
        *ok = *ok && good;
    }
    return fault;
}

bool loadTlsIdentity(const QString& certificateFile, const QString& keyFile, QSslConfiguration& out)
{
    const QList<QSslCertificate> chain = QSslCertificate::fromPath(certificateFile, QSsl::Pem);
    QFile keyIn(keyFile);
    if (chain.isEmpty() || !keyIn.open(QIODevice::ReadOnly))
        return false;
    const QByteArray keyBytes = keyIn.readAll();
    // QSslKey must be told the algorithm, so RSA is tried first and then elliptic curve. The
    // output is left untouched unless both certificate and key load.
    QSslKey key(keyBytes, QSsl::Rsa, QSsl::Pem);
    if (key.isNull())
        key = QSslKey(keyBytes, QSsl::Ec, QSsl::Pem);
    if (key.isNull())
        return false;
    out = QSslConfiguration::defaultConfiguration();
    out.setLocalCertificateChain(chain);
    out.setPrivateKey(key);
    out.setPeerVerifyMode(QSslSocket::VerifyNone);  // clients are not asked for certificates
    return true;
}

HttpServer::HttpServer(Handler handler, QObject* parent) : QObject(parent), handler_(std::move(handler)) {}

bool HttpServer::listen(quint16 port, const QHostAddress& address)
{
    server_ = std::make_unique<QTcpServer>();
    connect(server_.get(), &QTcpServer::newConnection, this, &HttpServer::onConnection);
    return server_->listen(address, port);
}

bool HttpServer::listenTls(quint16 port, const QSslConfiguration& tls, const QHostAddress& address)
{
    auto server = std::make_unique<QSslServer>();
    server->setSslConfiguration(tls);
    // A connection is handed over once its handshake is done; failed handshakes never reach us.
    connect(server.get(), &QTcpServer::pendingConnectionAvailable, this, &HttpServer::onConnection);
    // Stored as a plain QTcpServer, so port() and onConnection work the same for both kinds. It is
    // stored before listening, because onConnection takes its sockets from server_.
    server_ = std::move(server);
    return server_->listen(address, port);
}

// The entries are already compact JSON objects, so joining them with commas gives a valid array,
// and "[]" when there are none.
QByteArray HttpServer::requestLog() const
{
    QByteArray out = "[";
    for (int i = 0; i < log_.size(); ++i)
        out += (i ? "," : "") + log_[i];
    return out + "]";
}

void HttpServer::onConnection()
{
    // One signal can stand for several waiting connections, so the queue is emptied each time.
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // A head may arrive in pieces; the buffer is shared with the callback and lives as long as
        // its connection.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            // Only the first request is answered. Later input is read and dropped, so it neither
            // piles up nor starts a second Sender on the same socket.
            if (socket->property("served").toBool()) {
                socket->readAll();
                return;
            }
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0) {
                // A client that sends this much without the blank line ending the head is cut off,
                // which bounds the buffer.
                if (buffer->size() > 64 * 1024)
                    socket->abort();
                return;
            }
            socket->setProperty("served", true);
            serve(socket, buffer->left(end));
        });
    }
}

// Takes the head without its closing blank line. The order matters: the fault is settled before
// the response is chosen, and the response before its size and range are worked out.
void HttpServer::serve(QTcpSocket* socket, QByteArray head)
{
    Request request;
    const QList<QByteArray> lines = head.split('\n');
    // value() gives an empty array for missing parts, so a malformed request line leaves method or
    // target empty instead of reading past the list.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    for (int i = 1; i < lines.size(); ++i) {
        // Lines without a name before the colon are skipped. Names are lowered so lookups need one
        // spelling, and a repeated header keeps its last value.
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }

    // /fault/<spec>/<rest>: the fault applies to <rest>.
    Fault fault;
    QByteArray target = request.target;
    if (target.startsWith("/fault/")) {
        const qsizetype slash = target.indexOf('/', 7);
        bool ok = false;
        // For "/fault/drop=1000/live/7.ts" the spec is "drop=1000" and the target becomes
        // "/live/7.ts". With nothing after the spec the target is "/".
        fault = Fault::parse(QString::fromUtf8(QByteArray::fromPercentEncoding(target.mid(7, slash - 7))), &ok);
        target = slash > 0 ? target.mid(slash) : QByteArray("/");
        if (!ok) {
            // An unreadable spec drops whatever was parsed and answers 400, so a mistyped fault
            // shows up instead of passing as a normal response.
            fault = Fault();
            fault.status = 400;
        }
    }
    const QUrl url = QUrl(QString::fromUtf8(target), QUrl::TolerantMode);
    request.path = url.path();
    request.query = QUrlQuery(url.query(QUrl::FullyEncoded));
    // Done before counting, so requests for other actions do not use up the fault's times or
    // after.
    if (!fault.action.isEmpty() && request.query.queryItemValue(QStringLiteral("action")) != fault.action)
        fault = Fault();
    if (fault.times >= 0 || fault.after > 0) {
        // Counted per fault and address: the n-th request for the same thing.
        int& count = faultCounts_[QString::fromUtf8(request.target)];
        if (count < fault.after || (fault.times >= 0 && count >= fault.after + fault.times))
            fault = Fault();
        ++count;
    }

    QJsonObject entry{{QStringLiteral("method"), QString::fromUtf8(request.method)},
                      {QStringLiteral("target"), QString::fromUtf8(maskPassword(request.target))},
                      {QStringLiteral("path"), request.path},
                      {QStringLiteral("user_agent"), QString::fromUtf8(request.headers.value("user-agent"))},
                      {QStringLiteral("range"), QString::fromUtf8(request.headers.value("range"))}};
    // Logged before the prefix is removed and before the response is made, so tests see the fault
    // in the target, and a request for the log finds itself in it.
    log_.append(QJsonDocument(entry).toJson(QJsonDocument::Compact));
    request.target = target;  // handlers see the request without its fault prefix
    // Keeps the newest 2000 entries.
    if (log_.size() > 2000)
        log_.removeFirst();

    Response response;
    // The first match wins, so a status hides the other response faults. Drop, stall, rate,
    // nolength and norange are absent here because they change how a response is sent, not which
    // one.
    if (fault.status > 0)
        response = Response::text(fault.status, QByteArray("injected status ") + QByteArray::number(fault.status) + "\n");
    else if (fault.needUserAgent && request.headers.value("user-agent") != fault.userAgent)
        response = Response::text(403, "this provider serves its own players only\n");
    else if (fault.moved && request.path.endsWith(QLatin1String(".m3u8")))
        response = Response::redirect("/moved" + target);
    else if (fault.moved)
        response = Response::text(500, "not here: the playlist has moved\n");
    else if (fault.html)
        response = Response::text(200, "<!DOCTYPE html>\n<html><head><title>Captive portal</title></head><body>Please log in</body></html>\n", "text/html");
    else if (request.path == QLatin1String("/_requests"))
        response = Response::json(requestLog());
    else
        response = handler_(request);

    // Body size and the range asked for.
    qint64 total = -1;
    if (!response.body.next)
        total = response.body.generate ? response.body.generatedSize
                : response.body.file.isEmpty() ? response.body.bytes.size()
                                               : QFile(response.body.file).size();
    qint64 offset = 0;
    qint64 length = total;
    QByteArray extra;
    const QByteArray range = request.headers.value("range");
    // Only a plain 200 can become a partial answer. For 1000 bytes, "bytes=100-" gives offset 100,
    // length 900 and "100-999/1000"; an end beyond the last byte is cut to 999.
    if (response.status == 200 && response.acceptRanges && !fault.noRange && total >= 0 && range.startsWith("bytes=")) {
        const QList<QByteArray> bounds = range.mid(6).split('-');
        bool okStart = false;
        const qint64 start = bounds.value(0).toLongLong(&okStart);
        bool okEnd = false;
        qint64 end = bounds.value(1).toLongLong(&okEnd);
        if (!okEnd)
            end = total - 1;
        // Nothing can be served from this range, so the answer is an empty 416 that tells the
        // client the real size. The new response no longer accepts ranges, so that header is left
        // out below.
        if (!okStart || start >= total || end < start) {
            response = Response::text(416, "");
            extra += "Content-Range: bytes */" + QByteArray::number(total) + "\r\n";
            total = 0;
            length = 0;
        } else {
            end = std::min(end, total - 1);
            offset = start;
            length = end - start + 1;
            response.status = 206;
            extra += "Content-Range: bytes " + QByteArray::number(start) + "-" + QByteArray::number(end) + "/" +
                     QByteArray::number(total) + "\r\n";
        }
    }
    if (response.acceptRanges && !fault.noRange)
        extra += "Accept-Ranges: bytes\r\n";

    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " " + reason(response.status) + "\r\n";
    out += "Content-Type: " + response.contentType + "\r\n";
    // Without this header the client learns the end only from the connection closing, as with
    // endless bodies and the nolength fault.
    if (length >= 0 && !fault.noLength)
        out += "Content-Length: " + QByteArray::number(request.method == "HEAD" ? length : length) + "\r\n";
    for (const auto& [name, value] : response.headers)
        out += name + ": " + value + "\r\n";
    out += extra;
    out += "Connection: close\r\n\r\n";
    // The body is dropped only after the headers are built, so HEAD reports the same length as GET
    // while nothing follows the head.
    if (request.method == "HEAD") {
        response.body = Body();
        length = 0;
    }
    // Owned by the socket, hence no delete. An unknown length is passed as 0, which the Sender
    // ignores for endless bodies.
    new Sender(socket, out, response.body, offset, length < 0 ? 0 : length, fault);
}

}  // namespace demo
