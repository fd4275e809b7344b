/*
 * Builds search datagrams, takes received ones apart and decides which description addresses may
 * be fetched. Receivers pass the datagram through parseSsdp and its sender through ipv4 before
 * both meet in locationOfSender, which compares plain IPv4 addresses. No function here keeps
 * state.
 */
#include "platform/dlna/Ssdp.h"

#include <QString>
#include <QUdpSocket>
#include <QUrl>

namespace quorvel::dlna {

// An oversized datagram comes back as Other without headers, so callers need no separate error
// path. Splitting at the line feed and trimming accepts lines with or without a carriage return.
SsdpMessage parseSsdp(const QByteArray& datagram)
{
    SsdpMessage message;
    if (datagram.size() > kMaxDatagram)
        return message;
    const QList<QByteArray> lines = datagram.split('\n');
    if (lines.isEmpty())
        return message;
    const QByteArray first = lines.first().trimmed();
    if (first.startsWith("HTTP/1.1 200") || first.startsWith("HTTP/1.0 200"))
        message.kind = SsdpMessage::Kind::Response;
    else if (first.startsWith("NOTIFY * "))
        message.kind = SsdpMessage::Kind::Notify;
    else if (first.startsWith("M-SEARCH * "))
        message.kind = SsdpMessage::Kind::Search;
    for (int i = 1; i < lines.size() && i < 64; ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        // Only the first colon splits, so an address in LOCATION keeps its own. A repeated header
        // keeps its last value.
        message.headers.insert(line.left(colon).trimmed().toUpper(), line.mid(colon + 1).trimmed());
    }
    return message;
}

QByteArray searchRequest(const QByteArray& target, int mx)
{
    return "M-SEARCH * HTTP/1.1\r\n"
           "HOST: 239.255.255.250:1900\r\n"
           "MAN: \"ssdp:discover\"\r\n"
           "MX: " + QByteArray::number(mx) + "\r\n"
           "ST: " + target + "\r\n"
           "USER-AGENT: Linux UPnP/1.0 Quorvel/1.0\r\n\r\n";
}

void sendRendererSearches(QUdpSocket& socket, int mx)
{
    for (const QByteArray target : {QByteArray("urn:schemas-upnp-org:service:AVTransport:1"), QByteArray("urn:schemas-upnp-org:device:MediaRenderer:1")})
        socket.writeDatagram(searchRequest(target, mx), kSsdpGroup, kSsdpPort);
}

bool locationOfSender(const QUrl& location, const QHostAddress& sender)
{
    // A host name instead of a numeric address parses to a null QHostAddress and so does not match
    // a real sender.
    return location.scheme() == QLatin1String("http") && QHostAddress(location.host()) == sender;
}

QHostAddress ipv4(const QHostAddress& address)
{
    // An IPv6 sender with no IPv4 form becomes 0.0.0.0.
    return address.protocol() == QAbstractSocket::IPv6Protocol ? QHostAddress(address.toIPv4Address()) : address;
}

QString uuidOfUsn(const QByteArray& usn)
{
    QString text = QString::fromUtf8(usn).trimmed();
    if (text.startsWith(QLatin1String("uuid:")))
        text = text.mid(5);
    return text.section(QStringLiteral("::"), 0, 0);
}

}  // namespace quorvel::dlna
