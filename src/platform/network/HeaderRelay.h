#pragma once

#include "platform/network/RequestHead.h"

// Qt Multimedia 6.4 cannot add request headers, yet streams must carry the provider's
// User-Agent. The engine therefore opens network sources through this relay on the loopback
// interface, which forwards each request (range included) with the headers and streams the
// answer back. Relative addresses inside playlists resolve through the relay as well. HLS
// playlists are read whole on the way and keep only the variants of the preferred height.

#include "platform/media/MediaEngine.h"

#include <QHash>
#include <QHostAddress>
#include <QMutex>
#include <QThread>
#include <QUrl>

class QTcpServer;
class QTcpSocket;
class QNetworkAccessManager;

namespace quorvel {

// The relay serves on a thread of its own: the engine opens sources with blocking reads from
// whichever thread calls it, the interface thread included.
class HeaderRelay : public QObject {
    Q_OBJECT
public:
    explicit HeaderRelay(QObject* parent = nullptr);
    // A relay on another local address for one peer only (a DLNA renderer on the local network
    // fetches the stream itself): any other peer is refused.
    HeaderRelay(const QHostAddress& listenAddress, const QHostAddress& onlyPeer, QObject* parent = nullptr);
    ~HeaderRelay() override;
    // The relay address that fetches `origin` with `headers`; master playlists keep only the
    // variants of the first of `preferredHeights` they offer, or under a height cap
    // (`maxHeight` > 0) those of the tallest height up to it.
    QUrl wrap(const QUrl& origin, const HttpHeaders& headers, const QList<int>& preferredHeights = {}, int maxHeight = 0);
    // A relay address for `origin` alone, for a peer that must not learn the origin's address
    // (its path holds the account's credentials): "/s/<id>/<origin's last path segment>". It
    // serves the origin and, when the origin is a playlist, the addresses relative to it that stay
    // in its folder (its parts); nothing else of the origin's host.
    QUrl wrapSealed(const QUrl& origin, const HttpHeaders& headers);

    // The longest request head a peer may send, and how long it may take to send it.
    static constexpr qsizetype kMaxRequestHead = 16 * 1024;
    static constexpr int kRequestHeadMs = 10000;

private:
    struct Route {
        QUrl base;  // scheme, host and port of the origin; for a sealed route the origin itself
        HttpHeaders headers;
        QList<int> preferredHeights;
        int maxHeight = 0;
        bool sealed = false;
        bool playlist = false;  // sealed: the origin is a playlist, whose parts beside it are served
    };
    // The origin address a request target names, or an empty one when the route does not serve it.
    static QUrl originFor(const Route& route, const QByteArray& rest);
    QUrl addRoute(Route route, const QString& prefix, const QString& path, const QString& query);
    void markPlaylist(const QString& id);
    void listen();  // on the relay thread
    void serve(QTcpSocket* socket);
    bool route(const QString& id, Route* out) const;

    QHostAddress address_ = QHostAddress(QHostAddress::LocalHost);
    QHostAddress onlyPeer_;
    QThread thread_;
    QObject* worker_ = nullptr;  // lives on the relay thread; owns the server and the network
    QTcpServer* server_ = nullptr;
    QNetworkAccessManager* network_ = nullptr;
    quint16 port_ = 0;
    WaitingPeers waiting_;  // on the relay thread
    mutable QMutex mutex_;
    QHash<QString, Route> routes_;
    int next_ = 0;
};

}  // namespace quorvel
