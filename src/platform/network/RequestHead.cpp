/*
 * Cuts a request head into method, target and Range value, and keeps a bounded list of connections
 * that are still to send theirs.
 */
#include "platform/network/RequestHead.h"

namespace quorvel {

std::optional<RequestHead> parseRequestHead(QByteArrayView bytes)
{
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    if (end < 0)
        return std::nullopt;
    RequestHead head;
    const QByteArrayView all = bytes.first(end);
    qsizetype at = 0;
    bool first = true;
    while (at <= all.size()) {
        qsizetype next = all.indexOf('\n', at);
        if (next < 0)
            next = all.size();
        const QByteArrayView line = all.sliced(at, next - at).trimmed();
        // On the last line `next` is the size, so `at` passes it and the loop ends.
        at = next + 1;
        if (first) {
            first = false;
            // "GET /r/a/b HTTP/1.1" gives "GET" and "/r/a/b"; a line without a space is all
            // method, with an empty target.
            const qsizetype space = line.indexOf(' ');
            head.method = (space < 0 ? line : line.first(space)).toByteArray();
            if (space >= 0) {
                const QByteArrayView rest = line.sliced(space + 1);
                const qsizetype second = rest.indexOf(' ');
                head.target = (second < 0 ? rest : rest.first(second)).toByteArray();
            }
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        // Header names match in any case; of repeated Range headers the last one counts.
        if (colon > 0 && line.first(colon).trimmed().toByteArray().toLower() == "range")
            head.range = line.sliced(colon + 1).trimmed().toByteArray();
    }
    return head;
}

void WaitingPeers::admit(QTcpSocket* socket)
{
    waiting_.removeIf([](const QPointer<QTcpSocket>& peer) { return peer.isNull(); });
    // Makes room before adding: with 32 waiting, the oldest is aborted and the list stays at 32.
    while (waiting_.size() >= kMaxWaitingConnections) {
        const QPointer<QTcpSocket> oldest = waiting_.takeFirst();
        if (oldest)
            oldest->abort();
    }
    waiting_.append(socket);
}

void WaitingPeers::started(QTcpSocket* socket)
{
    waiting_.removeIf([socket](const QPointer<QTcpSocket>& peer) { return peer.isNull() || peer == socket; });
}

}  // namespace quorvel
