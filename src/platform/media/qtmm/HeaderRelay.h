#pragma once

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
    // variants of the first of `preferredHeights` they offer.
    QUrl wrap(const QUrl& origin, const HttpHeaders& headers, const QList<int>& preferredHeights = {});

private:
    struct Route {
        QUrl base;  // scheme, host and port of the origin
        HttpHeaders headers;
        QList<int> preferredHeights;
    };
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
    mutable QMutex mutex_;
    QHash<QString, Route> routes_;
    int next_ = 0;
};

}  // namespace quorvel
