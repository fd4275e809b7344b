#pragma once

// The head of an HTTP request a loopback server of the program reads (the back buffer, the
// header relay): its request line and the one header either uses. Outside input: any local
// program may send anything.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPointer>
#include <QTcpSocket>

#include <optional>

namespace quorvel {

struct RequestHead {
    QByteArray method;
    QByteArray target;
    QByteArray range;  // the "Range" header's value; empty without one
};

// The head that ends at the first blank line of `bytes`; nothing while no blank line has come.
std::optional<RequestHead> parseRequestHead(QByteArrayView bytes);

// How many connections that have sent no request yet a loopback server keeps: a local program
// that opens hundreds and sends nothing makes it let go of the oldest, never run out of descriptors.
inline constexpr int kMaxWaitingConnections = 32;

// The connections of one server that have sent no request yet, oldest first (on the server's thread).
class WaitingPeers {
public:
    // A new connection; the oldest waiting one is let go when there would be too many.
    void admit(QTcpSocket* socket);
    // Its request came: it waits no more.
    void started(QTcpSocket* socket);

private:
    QList<QPointer<QTcpSocket>> waiting_;
};

}  // namespace quorvel
