#pragma once

// SSDP, the discovery half of UPnP: the search request a control point multicasts, and the
// answers and announcements renderers send back (HTTP-like headers over UDP).

#include <QByteArray>
#include <QHash>
#include <QHostAddress>

class QUdpSocket;
class QUrl;

namespace quorvel::dlna {

inline const QHostAddress kSsdpGroup{QStringLiteral("239.255.255.250")};
constexpr quint16 kSsdpPort = 1900;
constexpr int kMaxDatagram = 8192;

struct SsdpMessage {
    enum class Kind { Response, Notify, Search, Other };
    Kind kind = Kind::Other;
    QHash<QByteArray, QByteArray> headers;  // names upper-cased
    QByteArray header(const char* name) const { return headers.value(QByteArray(name).toUpper()); }
    // NOTIFY with NTS ssdp:byebye: the device leaves.
    bool isByeBye() const { return kind == Kind::Notify && header("NTS").trimmed() == "ssdp:byebye"; }
};

SsdpMessage parseSsdp(const QByteArray& datagram);
// An M-SEARCH for `target` (a service or device type), answers within `mx` seconds.
QByteArray searchRequest(const QByteArray& target, int mx);
// Multicasts the searches for renderers (by their AVTransport service and by device type).
void sendRendererSearches(QUdpSocket& socket, int mx);
// A description address is only read from the host that sent it, over plain http.
bool locationOfSender(const QUrl& location, const QHostAddress& sender);
// A sender as an IPv4 address (a v4-mapped v6 address from a dual-stack socket).
QHostAddress ipv4(const QHostAddress& address);
// "uuid:X::urn:…" → "X"; "uuid:X" → "X".
QString uuidOfUsn(const QByteArray& usn);

}  // namespace quorvel::dlna
