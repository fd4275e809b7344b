/*
 * Publishes stores under random tokens and streams them over loopback HTTP. publish(), withdraw()
 * and store() share the token map under mutex_, so they can be called from other threads, while
 * sockets, readers_ and waiting_ are touched only on the worker's thread. A connection goes from
 * listen() to serve(), which collects the request head, resolves the path to a store and an
 * offset, and then lets a pump copy bytes until the token is withdrawn or the socket closes.
 */
#include "platform/network/BackBufferServer.h"

#include "helpers/DebugLog.h"

#include <QMutexLocker>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <limits>

namespace quorvel {

namespace {
constexpr qsizetype kMaxRequestHead = 16 * 1024;
constexpr qint64 kReadBytes = 256 * 1024;
}  // namespace

BackBufferServer& BackBufferServer::instance()
{
    static BackBufferServer server;
    return server;
}

BackBufferServer::BackBufferServer()
{
    thread_.setObjectName(QStringLiteral("back-buffer-server"));
    thread_.start();
    worker_ = new QObject;
    worker_->moveToThread(&thread_);
    // Blocks until listen() has run, so port_ is set before address() can read it without a lock.
    QMetaObject::invokeMethod(worker_, [this] { listen(); }, Qt::BlockingQueuedConnection);
}

BackBufferServer::~BackBufferServer()
{
    // The worker owns the server and its sockets, so it is deleted on their own thread. This must
    // come before quit(), as the blocking call needs the event loop still running.
    QMetaObject::invokeMethod(worker_, [this] { delete worker_; }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

void BackBufferServer::listen()
{
    server_ = new QTcpServer(worker_);
    server_->listen(QHostAddress::LocalHost, 0);
    port_ = server_->serverPort();
    QObject::connect(server_, &QTcpServer::newConnection, worker_, [this] {
        while (QTcpSocket* socket = server_->nextPendingConnection())
            serve(socket);
    });
}

QString BackBufferServer::publish(std::shared_ptr<BackBufferStore> store)
{
    QMutexLocker lock(&mutex_);
    // Unguessable, so that no other local program can read what is being watched.
    const QString token = QString::number(QRandomGenerator::system()->generate64(), 16);
    stores_.insert(token, std::move(store));
    return token;
}

void BackBufferServer::withdraw(const QString& token)
{
    QMutexLocker lock(&mutex_);
    stores_.remove(token);
}

void BackBufferServer::closeReaders(const QString& token)
{
    QMetaObject::invokeMethod(worker_, [this, token] {
        // The list is copied and the token dropped before the aborts; each socket's later
        // destroyed handler then finds nothing left to remove.
        const QList<QTcpSocket*> readers = readers_.values(token);
        readers_.remove(token);
        for (QTcpSocket* socket : readers)
            socket->abort();
    });
}

std::shared_ptr<BackBufferStore> BackBufferServer::store(const QString& token) const
{
    QMutexLocker lock(&mutex_);
    return stores_.value(token);
}

QUrl BackBufferServer::address(const QString& token, qint64 offset) const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port_);
    url.setPath(offset < 0 ? QStringLiteral("/%1/start.ts").arg(token) : QStringLiteral("/%1/%2.ts").arg(token).arg(offset));
    return url;
}

void BackBufferServer::serve(QTcpSocket* socket)
{
    socket->setParent(worker_);
    waiting_.admit(socket);
    auto head = std::make_shared<QByteArray>();
    auto started = std::make_shared<bool>(false);
    // A peer has ten seconds to complete a request. With the socket as context, the timer lapses
    // if the socket is destroyed first.
    QTimer::singleShot(10000, socket, [socket, started] {
        if (!*started)
            socket->abort();
    });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, head, started] {
        if (*started) {
            socket->readAll();
            return;
        }
        head->append(socket->readAll());
        if (head->size() > kMaxRequestHead) {
            socket->abort();
            return;
        }
        const std::optional<RequestHead> request = parseRequestHead(*head);
        if (!request)
            return;
        *started = true;
        waiting_.started(socket);
        const QList<QByteArray> path = request->target.split('/');  // "", token, "<offset>.ts"
        std::shared_ptr<BackBufferStore> buffer = path.size() == 3 ? store(QString::fromLatin1(path[1])) : nullptr;
        // "start.ts": the first key frame kept, once there is one.
        bool ok = path.value(2) == "start.ts";
        // "1880.ts" gives 1880, while "x.ts" fails the conversion and a name without ".ts" leaves
        // ok false, so both end in the 404.
        qint64 offset = ok ? -1 : path.value(2).endsWith(".ts") ? path.value(2).chopped(3).toLongLong(&ok) : 0;
        if (request->method != "GET" || !buffer || !ok || offset < -1) {
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        // No Content-Length is sent: the body has no known end and is finished by closing the
        // connection.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: video/mp2t\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n");
        const QString token = QString::fromLatin1(path[1]);
        readers_.insert(token, socket);
        QObject::connect(socket, &QObject::destroyed, worker_, [this, token, socket] { readers_.remove(token, socket); });
        // The reader's place, moved on as bytes go out; the buffer is let go once it is withdrawn.
        auto place = std::make_shared<qint64>(offset);
        auto tablesSent = std::make_shared<bool>(false);
        auto* timer = new QTimer(socket);
        timer->setInterval(kPollMs);
        auto pump = [this, socket, place, tablesSent, token] {
            // Looked up on each run instead of captured, so a connection doesn't keep a withdrawn
            // store alive and ends at the next tick.
            std::shared_ptr<BackBufferStore> buffer = store(token);
            if (!buffer) {
                socket->disconnectFromHost();
                return;
            }
            if (*place < 0) {
                const auto first = buffer->keyFrameFor(std::numeric_limits<qint64>::min());
                if (!first)
                    return;  // nothing to start at yet
                *place = first->offset;
            }
            if (!*tablesSent) {
                *tablesSent = true;
                socket->write(buffer->programTables());
            }
            // The limit is checked before each read, so the queue can pass it by one block: 500
            // KiB queued still admits 256 KiB more.
            while (socket->bytesToWrite() < kQueuedBytes) {
                if (*place < buffer->startOffset())
                    *place = buffer->startOffset();  // left behind the window
                const QByteArray bytes = buffer->read(*place, kReadBytes);
                if (bytes.isEmpty())
                    break;
                socket->write(bytes);
                *place += bytes.size();
            }
        };
        // Both triggers are needed: bytesWritten refills the queue as the reader drains it, and
        // the timer notices new data or a withdrawal when nothing is queued.
        QObject::connect(timer, &QTimer::timeout, socket, pump);
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, pump);
        timer->start();
        pump();
    });
}

}  // namespace quorvel
