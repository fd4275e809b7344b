#pragma once

#include "platform/network/RequestHead.h"

// Serves live back buffers to the media engines on the loopback interface: every engine can play
// an endless MPEG-TS body over HTTP, so pausing, rewinding and going back to live work the same
// on all of them. "GET /<token>/<offset>.ts" sends the buffer's programme tables, then its bytes
// from that offset on, and keeps sending as the buffer grows; "GET /<token>/start.ts" does the
// same from the first key frame kept, waiting for one while the buffer is still empty. While the engine is paused it
// stops reading and TCP holds the sending back; the buffer meanwhile goes on filling, so a play
// resumes where the pause began. A reader left behind the window (paused longer than it) goes on
// from the oldest key frame kept.
//
// It runs on a thread of its own, as the engines open sources with blocking reads from
// whichever thread calls them.

#include "logic/recording/BackBufferStore.h"

#include <QHash>
#include <QHostAddress>
#include <QMutex>
#include <QThread>
#include <QUrl>

#include <memory>

class QTcpServer;
class QTcpSocket;

namespace quorvel {

class BackBufferServer : public QObject {
    Q_OBJECT
public:
    static BackBufferServer& instance();
    BackBufferServer();
    ~BackBufferServer() override;

    // A token under which the store is served until withdraw().
    QString publish(std::shared_ptr<BackBufferStore> store);
    void withdraw(const QString& token);
    // The address that plays the store from `offset` (a key frame's); a negative one: from the
    // first key frame kept.
    QUrl address(const QString& token, qint64 offset) const;
    // Ends every connection reading the store. Called just before the engine is given a new
    // address: an engine waiting on its old connection lets go of it at once instead of after
    // its own read timeout, so a seek costs what a zap does.
    void closeReaders(const QString& token);

    // How much the server keeps queued on a connection before it waits for the reader.
    static constexpr qint64 kQueuedBytes = 512 * 1024;
    static constexpr int kPollMs = 40;

private:
    void listen();  // on the server thread
    void serve(QTcpSocket* socket);
    std::shared_ptr<BackBufferStore> store(const QString& token) const;

    QThread thread_;
    QObject* worker_ = nullptr;
    QTcpServer* server_ = nullptr;
    quint16 port_ = 0;
    mutable QMutex mutex_;
    QHash<QString, std::shared_ptr<BackBufferStore>> stores_;
    QMultiHash<QString, QTcpSocket*> readers_;  // on the server thread only
    WaitingPeers waiting_;                       // likewise
};

}  // namespace quorvel
