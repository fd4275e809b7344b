/*
 * Keeps a live list of renderers, fed by two sockets whose datagrams take the same path: read
 * parses them, heard renews a known location or starts a description read, and describe stores the
 * result and emits changed. Goodbyes and the expiry timer take entries out again. Since describe
 * suspends while the description is fetched, the object may be stopped or destroyed before it
 * resumes, which is why it tests alive_ and then running_ after the wait.
 */
#include "platform/dlna/RendererWatch.h"

#include "core/ErrorZone.h"
#include "helpers/DebugLog.h"
#include "platform/dlna/DlnaService.h"
#include "platform/dlna/Ssdp.h"

#include <QDateTime>
#include <QNetworkDatagram>
#include <QNetworkInterface>

namespace quorvel::dlna {

namespace {
constexpr int kMaxRenderers = 64;
constexpr int kMaxDescribing = 8;  // description reads at one time

qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

// "max-age=1800" → 1800, kept within reason; a missing or broken value counts as 30 minutes.
int maxAgeOf(const QByteArray& cacheControl)
{
    // Lower-casing keeps the length, so the index also fits the original bytes.
    const qsizetype at = cacheControl.toLower().indexOf("max-age");
    if (at < 0)
        return 1800;
    bool ok = false;
    // Takes the text between the equals sign and the next comma: "max-age=1800, public" gives
    // 1800. Out of range values are clamped, so 10 becomes 30 and 86400 becomes 3600.
    const int seconds = cacheControl.mid(cacheControl.indexOf('=', at) + 1).trimmed().split(',').first().toInt(&ok);
    return ok ? std::clamp(seconds, 30, 3600) : 1800;
}

}  // namespace

RendererWatch::RendererWatch(QObject* parent) : QObject(parent)
{
    connect(&listener_, &QUdpSocket::readyRead, this, [this] { read(listener_); });
    connect(&searcher_, &QUdpSocket::readyRead, this, [this] { read(searcher_); });
    connect(&searchTimer_, &QTimer::timeout, this, &RendererWatch::search);
    // Sweeping every 5 seconds means an entry can outlive its max-age by about that long.
    expiryTimer_.setInterval(5000);
    connect(&expiryTimer_, &QTimer::timeout, this, &RendererWatch::expire);
}

// Each describe in flight holds its own reference to this flag, so it can still read it after the
// object is gone.
RendererWatch::~RendererWatch() { *alive_ = false; }

// A call while already running does nothing, so a new interval takes effect only after stop.
void RendererWatch::start(int searchEveryMs)
{
    if (running_)
        return;
    running_ = true;
    // The group, on every interface that carries multicast (a port shared with other programs).
    if (listener_.bind(QHostAddress::AnyIPv4, kSsdpPort, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        int joined = 0;
        for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces())
            if (nic.flags().testFlag(QNetworkInterface::IsUp) && nic.flags().testFlag(QNetworkInterface::CanMulticast) &&
                !nic.flags().testFlag(QNetworkInterface::IsLoopBack))
                joined += listener_.joinMulticastGroup(kSsdpGroup, nic) ? 1 : 0;
        // With no interface joined by name, the choice of one is left to the system.
        if (joined == 0)
            listener_.joinMulticastGroup(kSsdpGroup);
    } else {
        debugLine(lcPlatform(), QStringLiteral("DLNA: announcements are not heard (") + listener_.errorString() +
                                     QStringLiteral("); searches only"));
    }
    // Searches get a port of their own because answers are unicast to the sending port, and on the
    // shared port 1900 another program might receive them instead.
    searcher_.bind(QHostAddress::AnyIPv4, 0);
    searcher_.setSocketOption(QAbstractSocket::MulticastTtlOption, 4);
    // The timer first fires after a full interval, so the first search is sent by hand.
    search();
    searchTimer_.start(searchEveryMs);
    expiryTimer_.start();
}

// The entries stay, so devices() still returns the last list, but nothing expires until start is
// called again. No changed signal is sent.
void RendererWatch::stop()
{
    running_ = false;
    searchTimer_.stop();
    expiryTimer_.stop();
    listener_.close();
    searcher_.close();
}

std::vector<Device> RendererWatch::devices() const
{
    std::vector<Device> list;
    for (const Entry& e : entries_)
        list.push_back(e.device);
    return list;
}

void RendererWatch::search() { sendRendererSearches(searcher_, 2); }

void RendererWatch::read(QUdpSocket& socket)
{
    // Drains the socket completely, because Qt does not signal readyRead again while an earlier
    // datagram is left unread.
    while (socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket.receiveDatagram(kMaxDatagram + 1);
        const SsdpMessage message = parseSsdp(datagram.data());
        const QHostAddress sender = ipv4(datagram.senderAddress());
        // Must come before the Notify case: a goodbye is a Notify too and would otherwise renew
        // the entry it should remove. Searches by other control points match neither branch and
        // are dropped.
        if (message.isByeBye()) {
            leave(uuidOfUsn(message.header("USN")), sender);
        } else if (message.kind == SsdpMessage::Kind::Response || message.kind == SsdpMessage::Kind::Notify) {
            const QUrl location(QString::fromUtf8(message.header("LOCATION")));
            heard(sender, location, maxAgeOf(message.header("CACHE-CONTROL")));
        }
    }
}

void RendererWatch::heard(const QHostAddress& sender, const QUrl& location, int maxAgeSeconds)
{
    // A description elsewhere than the host that spoke is not fetched.
    if (!locationOfSender(location, sender))
        return;
    const qint64 expires = nowMs() + qint64(maxAgeSeconds) * 1000;
    for (Entry& e : entries_)
        if (e.device.location == location) {
            e.expiresMs = expires;  // still there
            return;
        }
    // Descriptions are read a few at a time: a flood of answers waits for the next search.
    if (describing_.contains(location.toString()) || int(entries_.size()) >= kMaxRenderers || int(describing_.size()) >= kMaxDescribing)
        return;
    // Marked before the read begins, so repeated answers naming the same location start only one.
    describing_.insert(location.toString());
    runDetached(describe(sender, location, expires));
}

QCoro::Task<void> RendererWatch::describe(QHostAddress sender, QUrl location, qint64 expiresMs)
{
    // Copied before the first suspension. After the wait no member may be touched until this flag
    // has been tested.
    const std::shared_ptr<bool> alive = alive_;
    QString why;
    const std::optional<Device> device = co_await DlnaService::describe(location, &why);
    if (!*alive)
        co_return;
    // Comes before the early returns, so that a location whose read failed can be tried again when
    // it is next heard.
    describing_.remove(location.toString());
    if (!device || !device->hasAvTransport() || !running_)
        co_return;
    // The same renderer at a new address of its own host (it restarted) replaces the old entry;
    // another host announcing a known renderer's identity is ignored until that entry expires.
    const qint64 now = nowMs();
    // The expiry test matters because an expired entry stays in the list until the next sweep and
    // must not block a renderer that moved to another host.
    for (const Entry& e : entries_)
        if (e.device.uuid() == device->uuid() && !e.host.isEqual(sender, QHostAddress::ConvertV4MappedToIPv4) && e.expiresMs >= now) {
            debugLine(lcPlatform(), QStringLiteral("DLNA: %1 claims the identity of a renderer on another host; ignored").arg(sender.toString()));
            co_return;
        }
    // Matching by UUID keeps one entry per renderer even if it announces several locations. The
    // replacement goes to the end of the list.
    std::erase_if(entries_, [&](const Entry& e) { return e.device.uuid() == device->uuid(); });
    entries_.push_back({*device, sender, expiresMs});
    emit changed();
}

void RendererWatch::leave(const QString& uuid, const QHostAddress& sender)
{
    // Only the renderer's own host may say it leaves.
    const auto removed = std::erase_if(entries_, [&](const Entry& e) { return e.device.uuid() == uuid && e.host == sender; });
    if (removed > 0)
        emit changed();
}

void RendererWatch::expire()
{
    const qint64 now = nowMs();
    if (std::erase_if(entries_, [now](const Entry& e) { return e.expiresMs < now; }) > 0)
        emit changed();
}

}  // namespace quorvel::dlna
