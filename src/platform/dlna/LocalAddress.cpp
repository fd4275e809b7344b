#include "platform/dlna/LocalAddress.h"

#include <QUdpSocket>

namespace quorvel::dlna {

QHostAddress localAddressToward(const QHostAddress& peer)
{
    // Connecting a datagram socket sends nothing; it only chooses the route and the source address.
    QUdpSocket probe;
    probe.connectToHost(peer, 1900);
    return probe.state() == QAbstractSocket::ConnectedState ? probe.localAddress() : QHostAddress();
}

}  // namespace quorvel::dlna
