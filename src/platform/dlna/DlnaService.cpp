/*
 * Carries out each exchange with a renderer as a bounded coroutine. A multicast search yields
 * pairs of sender and location, each location is read into a Device, and later actions on that
 * Device go through invoke, which finds the service, posts the envelope and hands the answer to
 * parseSoapAnswer. No state is kept between calls, so callers pass the Device each time, by value,
 * and it outlives the waits inside the coroutine. A `why` pointer has no such protection: its
 * target must live until the task ends.
 */
#include "platform/dlna/DlnaService.h"

#include "helpers/DebugLog.h"
#include "platform/dlna/DeviceDescription.h"
#include "platform/dlna/Ssdp.h"
#include "repository/api/HttpClient.h"

#include <QCoro/QCoroSignal>
#include <QDeadlineTimer>
#include <QNetworkDatagram>
#include <QSet>
#include <QUdpSocket>

namespace quorvel::dlna {

namespace {

// Descriptions and SOAP answers share the same time limits, 5000 ms of silence and 8000 ms in
// total, and differ only in the body size they allow.
TransferLimits peerLimits(qint64 maxBody)
{
    TransferLimits limits = TransferLimits::smallAnswer();
    limits.silenceMs = 5000;
    limits.totalMs = 8000;
    limits.maxBodyBytes = maxBody;
    return limits;
}

// The answers a search brings within `ms`: (sender, LOCATION) pairs, each location once.
QCoro::Task<QList<QPair<QHostAddress, QUrl>>> search(int ms)
{
    QList<QPair<QHostAddress, QUrl>> found;
    QUdpSocket socket;
    // Port 0 lets the system pick a free port. Answers to a search are unicast back to it, so the
    // group need not be joined. If this fails the list stays empty, which callers cannot tell from
    // a network without renderers.
    if (!socket.bind(QHostAddress::AnyIPv4, 0)) {
        debugLine(lcPlatform(), QStringLiteral("DLNA: cannot open a socket for the search: ") + socket.errorString());
        co_return found;
    }
    socket.setSocketOption(QAbstractSocket::MulticastTtlOption, 4);
    // MX is the longest delay, in seconds, that a device may choose before it answers, so it
    // follows the window: 4000 ms gives 4, 500 ms gives 1 and 12000 ms gives 5.
    const int mx = std::clamp(ms / 1000, 1, 5);
    sendRendererSearches(socket, mx);
    QSet<QString> seen;
    QDeadlineTimer deadline(ms);
    bool resent = false;
    while (!deadline.hasExpired()) {
        if (!socket.hasPendingDatagrams()) {
            // Waiting at most 250 ms at a time lets the resend test below run even when nothing
            // arrives. The lower bound of 1 covers a deadline that passes just after the loop has
            // tested it.
            const auto left = std::chrono::milliseconds(std::max<qint64>(1, std::min<qint64>(deadline.remainingTime(), 250)));
            co_await qCoro(&socket, &QUdpSocket::readyRead, left);
            // UDP may lose the first search: ask once more after a moment.
            if (!resent && deadline.remainingTime() < ms - 500) {
                // With the default 4000 ms the second round goes out once less than 3500 ms
                // remain, about half a second in. A window of 500 ms or less ends without one.
                resent = true;
                sendRendererSearches(socket, mx);
            }
            // The wait ends on a datagram or on its timeout alike, so the loop tests again which
            // of the two it was.
            continue;
        }
        // The extra byte exposes oversized datagrams: one cut off at 8193 bytes is over the limit
        // and parseSsdp leaves it as Other, while one cut off at 8192 would pass for complete.
        const QNetworkDatagram datagram = socket.receiveDatagram(kMaxDatagram + 1);
        const SsdpMessage message = parseSsdp(datagram.data());
        if (message.kind != SsdpMessage::Kind::Response)
            continue;
        const QUrl location(QString::fromUtf8(message.header("LOCATION")));
        const QHostAddress sender = ipv4(datagram.senderAddress());
        // A description elsewhere than the host that answered is not fetched.
        if (!locationOfSender(location, sender)) {
            debugLine(lcPlatform(), QStringLiteral("DLNA: ignored an answer from %1 naming %2").arg(sender.toString(), location.toString()));
            continue;
        }
        // One renderer can answer both search targets in both rounds with the same location. The
        // cap of 64 bounds the descriptions discoverDevices reads afterwards; further answers are
        // still drained until the deadline.
        if (seen.contains(location.toString()) || found.size() >= 64)
            continue;
        seen.insert(location.toString());
        found.append({sender, location});
    }
    co_return found;
}

}  // namespace

// Does not compare the location with a sender itself: search and RendererWatch::heard do that
// beforehand. Redirects are off because following one could lead to a host that check never saw.
// `why` may be null and is filled here when the request fails.
QCoro::Task<std::optional<Device>> DlnaService::describe(QUrl location, QString* why)
{
    HttpRequest request = HttpRequest::get(location, true, peerLimits(kMaxDescriptionBytes));
    request.followRedirects = false;
    const HttpResponse response = co_await HttpClient::instance().send(request);
    if (!response.ok()) {
        if (why)
            *why = response.error.isEmpty() ? QStringLiteral("status %1").arg(response.status) : response.error;
        co_return std::nullopt;
    }
    co_return parseDeviceDescription(response.body, location, why);
}

// Descriptions are read one after another once the search window has closed, so the call takes
// `ms` plus the time of every read. A description that cannot be used costs only that one
// renderer.
QCoro::Task<std::vector<Device>> DlnaService::discoverDevices(int ms)
{
    std::vector<Device> devices;
    const auto answers = co_await search(ms);
    QSet<QString> uuids;
    for (const auto& [sender, location] : answers) {
        QString why;
        const std::optional<Device> device = co_await describe(location, &why);
        if (!device) {
            debugLine(lcPlatform(), QStringLiteral("DLNA: no usable description at %1: %2").arg(location.toString(), why));
            continue;
        }
        // The same renderer may answer with different locations, for instance one for each of its
        // network interfaces. The first usable one is kept.
        if (!device->hasAvTransport() || uuids.contains(device->uuid()))
            continue;
        uuids.insert(device->uuid());
        devices.push_back(*device);
    }
    co_return devices;
}

// A missing service, a transport failure and a refusal all come back as a SoapResult with ok false
// and an error text, so callers have one place to look.
QCoro::Task<SoapResult> DlnaService::invoke(Device device, QString serviceType, QString action, Arguments arguments)
{
    const ServiceInfo* service = device.service(serviceType);
    if (!service) {
        SoapResult none;
        // Takes the second part from the end: "urn:schemas-upnp-org:service:AVTransport:1" gives
        // "AVTransport".
        none.error = QStringLiteral("the renderer has no ") + serviceType.section(QLatin1Char(':'), -2, -2) + QStringLiteral(" service");
        co_return none;
    }
    HttpRequest request;
    request.url = service->controlUrl;
    request.method = "POST";
    request.noCache = true;
    request.followRedirects = false;
    request.limits = peerLimits(kMaxSoapAnswerBytes);
    // The header value includes its quotes, as in
    // "urn:schemas-upnp-org:service:AVTransport:1#Play". It and the envelope both use the type
    // from the device's own service entry, so the two agree.
    request.headers = {{"Content-Type", "text/xml; charset=\"utf-8\""},
                       {"SOAPACTION", ("\"" + service->type + QLatin1Char('#') + action + QLatin1Char('"')).toUtf8()}};
    request.body = soapEnvelope(service->type, action, arguments);
    const HttpResponse response = co_await HttpClient::instance().send(request);
    // A UPnP fault comes with status 500 and a body, so the body is parsed whatever the status.
    // The client's error text is passed on only for status 0, where no HTTP answer came.
    co_return parseSoapAnswer(response.status, response.body, action, response.status == 0 ? response.error : QString());
}

// Each step waits for the answer to the one before, and the first real failure ends the cast.
// Earlier steps are not undone: when Play fails, the renderer has already accepted the new
// address.
QCoro::Task<bool> DlnaService::castToDevice(Device device, QString url, QString title, QString* why)
{
    if (!device.hasAvTransport()) {
        if (why)
            *why = QStringLiteral("the renderer has no AVTransport service");
        co_return false;
    }
    // Instance 0 is the one renderers use when no connection was set up through ConnectionManager;
    // every action in this class names it.
    const Arguments stopArguments{{QStringLiteral("InstanceID"), QStringLiteral("0")}};
    QString actionArgument = QStringLiteral("Stop");
    const SoapResult stopped = co_await invoke(device, kAvTransport, std::move(actionArgument), stopArguments);
    // A renderer with nothing loaded may refuse Stop; that is no reason not to cast.
    if (!stopped.ok && stopped.faultCode == 0) {
        // A fault code of 0 means no UPnP error code was read, as when the renderer cannot be
        // reached. A refusal such as 701 has a code and falls through to the next step.
        if (why)
            *why = stopped.error;
        co_return false;
    }
    // The metadata is XML carried as text inside XML, so it is escaped twice, by didlLite and
    // again by soapEnvelope. An ampersand in `url` is therefore escaped once in CurrentURI and
    // twice in CurrentURIMetaData.
    const Arguments setArguments{{QStringLiteral("InstanceID"), QStringLiteral("0")},
                                 {QStringLiteral("CurrentURI"), url},
                                 {QStringLiteral("CurrentURIMetaData"), didlLite(title, url)}};
    QString action = QStringLiteral("SetAVTransportURI");
    const SoapResult set = co_await invoke(device, kAvTransport, std::move(action), setArguments);
    if (!set.ok) {
        if (why)
            *why = set.error;
        co_return false;
    }
    const SoapResult played = co_await play(device);
    if (!played.ok && why)
        *why = played.error;
    co_return played.ok;
}

QCoro::Task<void> DlnaService::stopCasting(Device device)
{
    const Arguments arguments{{QStringLiteral("InstanceID"), QStringLiteral("0")}};
    QString action = QStringLiteral("Stop");
    const SoapResult result = co_await invoke(device, kAvTransport, std::move(action), arguments);
    if (!result.ok)
        debugLine(lcPlatform(), QStringLiteral("DLNA: Stop failed (ignored): ") + result.error);
}

// Serves both as the last step of a cast and to resume after pause. Speed "1" is normal speed.
QCoro::Task<SoapResult> DlnaService::play(Device device)
{
    const Arguments arguments{{QStringLiteral("InstanceID"), QStringLiteral("0")}, {QStringLiteral("Speed"), QStringLiteral("1")}};
    QString action = QStringLiteral("Play");
    co_return co_await invoke(device, kAvTransport, std::move(action), arguments);
}

QCoro::Task<SoapResult> DlnaService::pause(Device device)
{
    const Arguments arguments{{QStringLiteral("InstanceID"), QStringLiteral("0")}};
    QString action = QStringLiteral("Pause");
    co_return co_await invoke(device, kAvTransport, std::move(action), arguments);
}

// REL_TIME counts from the start of the current track. upnpTime drops fractions and holds negative
// values at zero: 75.9 is sent as "00:01:15" and -3 as "00:00:00".
QCoro::Task<SoapResult> DlnaService::seek(Device device, double seconds)
{
    const Arguments arguments{{QStringLiteral("InstanceID"), QStringLiteral("0")},
                              {QStringLiteral("Unit"), QStringLiteral("REL_TIME")},
                              {QStringLiteral("Target"), upnpTime(seconds)}};
    QString action = QStringLiteral("Seek");
    co_return co_await invoke(device, kAvTransport, std::move(action), arguments);
}

// None means the action failed. An answer that lacks a field still gives a TransportInfo, with
// that string empty.
QCoro::Task<std::optional<TransportInfo>> DlnaService::transportInfo(Device device)
{
    const Arguments arguments{{QStringLiteral("InstanceID"), QStringLiteral("0")}};
    QString action = QStringLiteral("GetTransportInfo");
    const SoapResult result = co_await invoke(device, kAvTransport, std::move(action), arguments);
    if (!result.ok)
        co_return std::nullopt;
    co_return TransportInfo{result.values.value(QStringLiteral("CurrentTransportState")),
                            result.values.value(QStringLiteral("CurrentTransportStatus"))};
}

// There are two levels of none: the whole result when the action failed, and a single field when
// the renderer answered but gave no usable time, such as "NOT_IMPLEMENTED" for the duration.
QCoro::Task<std::optional<PositionInfo>> DlnaService::positionInfo(Device device)
{
    const Arguments arguments{{QStringLiteral("InstanceID"), QStringLiteral("0")}};
    QString action = QStringLiteral("GetPositionInfo");
    const SoapResult result = co_await invoke(device, kAvTransport, std::move(action), arguments);
    if (!result.ok)
        co_return std::nullopt;
    co_return PositionInfo{parseUpnpTime(result.values.value(QStringLiteral("TrackDuration"))),
                           parseUpnpTime(result.values.value(QStringLiteral("RelTime")))};
}

QCoro::Task<std::optional<int>> DlnaService::volume(Device device)
{
    if (!device.hasRenderingControl())
        co_return std::nullopt;
    const Arguments arguments{{QStringLiteral("InstanceID"), QStringLiteral("0")}, {QStringLiteral("Channel"), QStringLiteral("Master")}};
    QString action = QStringLiteral("GetVolume");
    const SoapResult result = co_await invoke(device, kRenderingControl, std::move(action), arguments);
    bool ok = false;
    // A successful answer may still lack the value or hold something that is not a number, so the
    // conversion is checked as well. Nothing is scaled: 130 would be reported as 100.
    const int value = result.values.value(QStringLiteral("CurrentVolume")).toInt(&ok);
    if (!result.ok || !ok)
        co_return std::nullopt;
    co_return std::clamp(value, 0, 100);
}

// Needs no test for RenderingControl, since invoke reports a missing service as an error. Values
// outside the range are cut to its ends, so 150 is sent as 100.
QCoro::Task<SoapResult> DlnaService::setVolume(Device device, int volume)
{
    const Arguments arguments{{QStringLiteral("InstanceID"), QStringLiteral("0")},
                              {QStringLiteral("Channel"), QStringLiteral("Master")},
                              {QStringLiteral("DesiredVolume"), QString::number(std::clamp(volume, 0, 100))}};
    QString action = QStringLiteral("SetVolume");
    co_return co_await invoke(device, kRenderingControl, std::move(action), arguments);
}

}  // namespace quorvel::dlna
