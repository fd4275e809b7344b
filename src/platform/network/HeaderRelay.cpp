/*
 * Hands out relay addresses and, when one is requested, fetches the origin behind it and passes
 * the answer on to the requesting socket. Wrapping an address stores a route under a fresh id; a
 * request names that id, serve() copies the route, originFor() turns the rest of the target into
 * an origin address, and signals between reply and socket carry the body. The route table is
 * shared between threads under the mutex, while server, sockets and replies stay on the relay
 * thread. How far a connection has come is kept in its socket's properties "started", "playlist"
 * and "answered".
 */
#include "platform/network/HeaderRelay.h"

#include "platform/media/HlsVariantChoice.h"
#include "platform/network/TlsTrust.h"

#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace quorvel {

namespace {
constexpr qint64 kPlaylistLimit = 2 * 1024 * 1024;  // larger answers are not read whole
}  // namespace

HeaderRelay::HeaderRelay(QObject* parent) : HeaderRelay(QHostAddress(QHostAddress::LocalHost), QHostAddress(), parent) {}

HeaderRelay::HeaderRelay(const QHostAddress& listenAddress, const QHostAddress& onlyPeer, QObject* parent)
    : QObject(parent), address_(listenAddress), onlyPeer_(onlyPeer)
{
    thread_.setObjectName(QStringLiteral("header-relay"));
    thread_.start();
    worker_ = new QObject;
    worker_->moveToThread(&thread_);
    // Blocks until listen() has run, so port_ is set before a caller can wrap an address.
    QMetaObject::invokeMethod(worker_, [this] { listen(); }, Qt::BlockingQueuedConnection);
}

HeaderRelay::~HeaderRelay()
{
    // The worker's children must die on the thread they live on, and the queued call needs its
    // event loop, so this comes before quit().
    QMetaObject::invokeMethod(worker_, [this] { delete worker_; }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

void HeaderRelay::listen()
{
    installTlsTrust();
    network_ = new QNetworkAccessManager(worker_);
    // Redirects go back to the player as redirects to the relay (see serve()).
    network_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    server_ = new QTcpServer(worker_);
    // Port 0 lets the system pick a free port; addRoute() puts the one it picked into every
    // address.
    server_->listen(address_, 0);
    port_ = server_->serverPort();
    // One signal can stand for several pending connections, hence the loop.
    QObject::connect(server_, &QTcpServer::newConnection, worker_, [this] {
        while (QTcpSocket* socket = server_->nextPendingConnection())
            serve(socket);
    });
}

bool HeaderRelay::route(const QString& id, Route* out) const
{
    // The caller gets a copy, because another thread may add routes and move the table's entries
    // once the lock is gone.
    QMutexLocker lock(&mutex_);
    auto it = routes_.find(id);
    if (it == routes_.end())
        return false;
    *out = *it;
    return true;
}

// Path and query must arrive percent-encoded: StrictMode takes them as they are and does not
// repair them.
QUrl HeaderRelay::addRoute(Route route, const QString& prefix, const QString& path, const QString& query)
{
    QMutexLocker lock(&mutex_);
    // Unguessable, so that no other local program can borrow a route.
    const QString id = QString::number(QRandomGenerator::system()->generate64(), 16) + QString::number(++next_);
    routes_.insert(id, std::move(route));
    QUrl relayed;
    relayed.setScheme(QStringLiteral("http"));
    relayed.setHost(address_.toString());
    relayed.setPort(port_);
    relayed.setPath(prefix + id + path, QUrl::StrictMode);
    relayed.setQuery(query, QUrl::StrictMode);
    return relayed;
}

// Only the part before the path is stored; path and query travel in the relay address. For an
// origin path "/live/a.m3u8" the player gets "/r/<id>/live/a.m3u8", so a relative "seg1.ts"
// becomes "/r/<id>/live/seg1.ts" and reaches "/live/seg1.ts" at the origin.
QUrl HeaderRelay::wrap(const QUrl& origin, const HttpHeaders& headers, const QList<int>& preferredHeights, int maxHeight)
{
    QUrl base = origin;
    base.setPath(QString());
    base.setQuery(QString());
    base.setFragment(QString());
    return addRoute({base, headers, preferredHeights, maxHeight, false}, QStringLiteral("/r/"), origin.path(QUrl::FullyEncoded),
                    origin.query(QUrl::FullyEncoded));
}

// The whole target, query included, stays in the route; the peer sees just the last path segment,
// "12.m3u8" for "/live/u/12.m3u8".
QUrl HeaderRelay::wrapSealed(const QUrl& origin, const HttpHeaders& headers)
{
    QUrl target = origin;
    target.setFragment(QString());
    const QString name = origin.path(QUrl::FullyEncoded).section(QLatin1Char('/'), -1);
    // First guess by suffix; markPlaylist() can still set the flag once the origin's content type
    // is known.
    const bool playlist = name.endsWith(QLatin1String(".m3u8"), Qt::CaseInsensitive) || name.endsWith(QLatin1String(".m3u"), Qt::CaseInsensitive);
    return addRoute({target, headers, {}, 0, true, playlist}, QStringLiteral("/s/"), QLatin1Char('/') + (name.isEmpty() ? QStringLiteral("stream") : name),
                    QString());
}

// `rest` starts at the slash after the route id. An empty result makes serve() answer 404.
QUrl HeaderRelay::originFor(const Route& route, const QByteArray& rest)
{
    const int question = rest.indexOf('?');
    const QByteArray path = question < 0 ? rest : rest.left(question);
    if (!route.sealed) {
        QUrl url = route.base;
        url.setPath(QString::fromUtf8(path), QUrl::StrictMode);
        if (question >= 0)
            url.setQuery(QString::fromUtf8(rest.mid(question + 1)), QUrl::StrictMode);
        return url;
    }
    // "/<name>" is the origin itself; "/<relative address>" a part beside it in its folder.
    const QString originPath = route.base.path(QUrl::FullyEncoded);
    // For "/live/u/12.m3u8" the folder is "/live/u/", trailing slash included, so that "/live/u2/"
    // does not match it.
    const QString folder = originPath.left(originPath.lastIndexOf(QLatin1Char('/')) + 1);
    if (path == QByteArray("/") + originPath.section(QLatin1Char('/'), -1).toUtf8() && question < 0)
        return route.base;
    if (!route.playlist)
        return {};
    const QUrl relative = QUrl::fromEncoded(path.mid(1) + (question >= 0 ? rest.mid(question) : QByteArray()), QUrl::StrictMode);
    // A scheme, a leading slash or an empty path would lead away from the folder. "//host/x"
    // counts as relative for QUrl, but its path "/x" is caught by the slash test.
    if (!relative.isValid() || !relative.isRelative() || relative.path().startsWith(QLatin1Char('/')) || relative.path().isEmpty())
        return {};
    // Resolving folds dot segments first: "../other/x" beside "/live/u/12.m3u8" becomes
    // "/live/other/x", which fails the folder test below.
    const QUrl resolved = route.base.resolved(relative);
    if (!resolved.path(QUrl::FullyEncoded).startsWith(folder) || resolved.path(QUrl::FullyEncoded).contains(QLatin1String("/../")))
        return {};
    return resolved;
}

// Changes the stored route, not the copies that running requests hold; requests that come later
// see the flag.
void HeaderRelay::markPlaylist(const QString& id)
{
    QMutexLocker lock(&mutex_);
    if (auto it = routes_.find(id); it != routes_.end())
        it->playlist = true;
}

void HeaderRelay::serve(QTcpSocket* socket)
{
    // The handlers below use the socket as their context, so they end with it.
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // A null onlyPeer_ admits every peer. The conversion lets an IPv4 peer match when it is
    // reported in IPv6-mapped form.
    if (!onlyPeer_.isNull() && !socket->peerAddress().isEqual(onlyPeer_, QHostAddress::ConvertV4MappedToIPv4)) {
        socket->write("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    // A peer that sends no complete request head in time, or too long a one, is let go; so is the
    // oldest of too many that have sent none yet.
    waiting_.admit(socket);
    auto head = std::make_shared<QByteArray>();
    socket->setReadBufferSize(kMaxRequestHead + 1);  // what the peer sends beyond waits in the kernel
    // Does nothing once "started" is set, so a long stream is not cut off by it.
    QTimer::singleShot(kRequestHeadMs, socket, [socket] {
        if (!socket->property("started").toBool())
            socket->abort();
    });
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, head] {
        if (socket->property("started").toBool())
            return;
        // The blank line may be split between two reads: with 100 bytes held that end in "\r\n\r",
        // the search resumes at 97 and finds it when "\n" arrives.
        const qsizetype searchFrom = std::max<qsizetype>(0, head->size() - 3);
        // Reads at most one byte past the limit, which is enough to tell a head that is too long.
        head->append(socket->read(kMaxRequestHead + 1 - head->size()));
        if (head->indexOf("\r\n\r\n", searchFrom) < 0) {
            if (head->size() > kMaxRequestHead) {
                socket->setProperty("started", true);
                socket->write("HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                socket->disconnectFromHost();
            }
            return;
        }
        // One request per connection: later data is ignored from here on.
        socket->setProperty("started", true);
        waiting_.started(socket);
        const RequestHead parsed = parseRequestHead(*head).value_or(RequestHead());
        const QByteArray method = parsed.method;
        const QByteArray target = parsed.target;
        // "/r/<route>/<origin path>?<query>", or "/s/<route>/<name>" for a sealed route
        const int slash = target.indexOf('/', 3);
        // In "/r/ab12/live/a.m3u8" the slash is at 7, so the id is the 4 characters from 3,
        // "ab12", and originFor() gets "/live/a.m3u8".
        const QString id = QString::fromLatin1(target.mid(3, slash < 0 ? -1 : slash - 3));
        Route route;
        // The prefix must fit the kind of route, so a sealed id does not work under "/r/".
        const bool known = (target.startsWith("/r/") || target.startsWith("/s/")) && slash >= 0 && this->route(id, &route) &&
                           route.sealed == target.startsWith("/s/");
        const QUrl url = known ? originFor(route, target.mid(slash)) : QUrl();
        if (!url.isValid() || url.isEmpty() || (method != "GET" && method != "HEAD")) {
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        QNetworkRequest request(url);
        for (auto it = route.headers.begin(); it != route.headers.end(); ++it)
            request.setRawHeader(it.key(), it.value());
        // Set after the route's headers, so the peer's range replaces one stored there.
        if (!parsed.range.isEmpty())
            request.setRawHeader("Range", parsed.range);
        QNetworkReply* reply = network_->sendCustomRequest(request, method);
        // Bounds what is buffered for a slow client: when this is full, Qt stops reading from the
        // origin until pump() takes data out.
        reply->setReadBufferSize(512 * 1024);
        QPointer<QTcpSocket> client(socket);
        const auto statusLine = [reply] {
            // The status is 0 when no HTTP answer came, which is reported as 502.
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            return "HTTP/1.1 " + QByteArray::number(status ? status : 502) + " " +
                   reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray() + "\r\n";
        };
        // The origin's status and headers, as they came.
        const auto answerAsIs = [reply, client, statusLine] {
            client->setProperty("answered", true);
            QByteArray answer = statusLine();
            for (const char* name : {"Content-Type", "Content-Length", "Content-Range", "Accept-Ranges"})
                if (reply->hasRawHeader(name))
                    answer += QByteArray(name) + ": " + reply->rawHeader(name) + "\r\n";
            answer += "Connection: close\r\n\r\n";
            client->write(answer);
        };
        // Runs when the origin delivers and when the client has taken data. It stops at 1 MiB
        // queued on the socket, and the next bytesWritten resumes it.
        auto pump = [reply, client, answerAsIs] {
            if (!client)
                return;
            if (client->property("playlist").toBool() && !client->property("answered").toBool()) {
                if (reply->bytesAvailable() <= kPlaylistLimit)
                    return;  // still reading the playlist whole
                answerAsIs();  // too large to be a playlist worth choosing in: pass it on
            }
            while (reply->bytesAvailable() > 0 && client->bytesToWrite() < 1024 * 1024)
                client->write(reply->read(64 * 1024));
        };
        // Playlists are small: they are read whole, the variants chosen, then answered.
        const bool isPlaylistPath = url.path().endsWith(QLatin1String(".m3u8"), Qt::CaseInsensitive);
        const QList<int> heights = route.preferredHeights;
        const int maxHeight = route.maxHeight;
        // Without a height wish, playlists stream through like any other content.
        const bool choosesVariants = !heights.isEmpty() || maxHeight > 0;
        QObject::connect(reply, &QNetworkReply::metaDataChanged, socket, [this, reply, client, answerAsIs, isPlaylistPath, choosesVariants, url, route, id] {
            if (!client || client->property("answered").toBool() || client->property("playlist").toBool())
                return;
            // A redirect (panels send live playlists on to another host) goes back to the player
            // as a redirect to a relay address for the new place, so that the player resolves the
            // playlist's relative addresses against where it really is. Never from https to http.
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (status >= 300 && status < 400 && reply->hasRawHeader("Location")) {
                // Location may be relative, so it is resolved against the address just requested.
                const QUrl target = url.resolved(QUrl::fromEncoded(reply->rawHeader("Location")));
                const bool allowed = (target.scheme() == QLatin1String("http") || target.scheme() == QLatin1String("https")) &&
                                     !(url.scheme() == QLatin1String("https") && target.scheme() == QLatin1String("http"));
                client->setProperty("answered", true);
                if (!allowed) {
                    client->write("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                } else {
                    // The new place gets a route of the same kind with the same headers and height
                    // choice.
                    const QUrl relayed = route.sealed ? wrapSealed(target, route.headers) : wrap(target, route.headers, route.preferredHeights, route.maxHeight);
                    client->write("HTTP/1.1 " + QByteArray::number(status) + " Moved\r\nLocation: " + relayed.toEncoded() +
                                  "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                }
                client->disconnectFromHost();
                return;
            }
            const QByteArray type = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray().toLower();
            // A sealed origin that answers as a playlist (no telling suffix) serves its parts too.
            if (route.sealed && url == route.base && type.contains("mpegurl"))
                markPlaylist(id);
            // A missing Content-Length reads as 0 and passes the test below; pump() then checks
            // the size that really arrives.
            const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            if (choosesVariants && (isPlaylistPath || type.contains("mpegurl")) && length <= kPlaylistLimit) {
                client->setProperty("playlist", true);
                // Must exceed kPlaylistLimit: with the earlier 512 KiB, pump() could never see the
                // limit passed and a larger body would stall.
                reply->setReadBufferSize(kPlaylistLimit + 64 * 1024);
                return;
            }
            answerAsIs();
        });
        // Connected before the other finished handler and so run first; that one then finds
        // "answered" set and sends no 502. The length is counted anew because choosing variants
        // changes the body, while an error body goes out unchanged.
        QObject::connect(reply, &QNetworkReply::finished, socket, [reply, client, statusLine, heights, maxHeight] {
            if (!client || !client->property("playlist").toBool() || client->property("answered").toBool())
                return;
            client->setProperty("answered", true);
            const QByteArray body = reply->error() == QNetworkReply::NoError ? keepPreferredVariants(reply->readAll(), heights, maxHeight) : reply->readAll();
            QByteArray answer = statusLine();
            if (reply->hasRawHeader("Content-Type"))
                answer += "Content-Type: " + reply->rawHeader("Content-Type") + "\r\n";
            answer += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
            client->write(answer + body);
        });
        QObject::connect(reply, &QNetworkReply::readyRead, socket, pump);
        QObject::connect(socket, &QTcpSocket::bytesWritten, reply, pump);
        QObject::connect(reply, &QNetworkReply::finished, socket, [reply, client, pump] {
            // The reply ended before any headers were passed on.
            if (client && !client->property("answered").toBool()) {
                client->write("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                client->setProperty("answered", true);
            }
            pump();
            // disconnectFromHost() still sends what is queued. If the reply holds more than the
            // queue takes, closing waits until both are empty.
            if (client && reply->bytesAvailable() == 0)
                client->disconnectFromHost();
            else if (client)
                QObject::connect(client, &QTcpSocket::bytesWritten, client, [reply, client] {
                    if (reply->bytesAvailable() == 0 && client->bytesToWrite() == 0)
                        client->disconnectFromHost();
                });
        });
        // A client that leaves ends the download too, and the reply is released here.
        QObject::connect(socket, &QTcpSocket::disconnected, reply, [reply] {
            reply->abort();
            reply->deleteLater();
        });
    });
}

}  // namespace quorvel
