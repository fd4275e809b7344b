/*
 * Parses a device description in two passes. The first walks the XML and collects devices and
 * their services with the addresses as plain text; the second resolves those addresses and builds
 * the result, once the base address is settled. Every address goes through sameHostUrl, which ties
 * it to the host and port the description came from. Text that is malformed or too large gives no
 * device at all, while a single unusable service is merely left out.
 */
#include "platform/dlna/DeviceDescription.h"

#include <QXmlStreamReader>

namespace quorvel::dlna {

namespace {

struct RawDevice {
    QString friendlyName, modelName, udn;
    std::vector<ServiceInfo> services;
};

// The addresses stay unresolved text here, because the base they are relative to is chosen only
// after the whole document has been read.
struct RawService {
    QString type, id, control, event, scpd;
};

}  // namespace

std::optional<QUrl> sameHostUrl(const QString& text, const QUrl& base, const QUrl& location)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // A relative path such as "/AVTransport/control" takes its host and port from the base; an
    // absolute address replaces them and has to pass the checks below.
    const QUrl url = base.resolved(QUrl(trimmed));
    if (!url.isValid() || url.scheme() != QLatin1String("http"))
        return std::nullopt;
    // A missing port counts as 80, so an address that spells out port 80 matches one that leaves
    // it out.
    if (url.host() != location.host() || url.port(80) != location.port(80))
        return std::nullopt;
    return url;
}

std::optional<Device> parseDeviceDescription(const QByteArray& xml, const QUrl& location, QString* why)
{
    auto fail = [why](const QString& reason) -> std::optional<Device> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    // Checked before parsing, so that an oversized text costs no parsing work.
    if (xml.size() > kMaxDescriptionBytes)
        return fail(QStringLiteral("the description is larger than %1 bytes").arg(kMaxDescriptionBytes));

    QXmlStreamReader reader(xml);
    QString urlBase;
    // Devices in document order (root first); each device's services with raw addresses.
    std::vector<RawDevice> devices;
    // Runs parallel to devices: both grow together, and the same index means the same device.
    std::vector<std::vector<RawService>> services;
    // A stack of indexes rather than pointers, since adding an embedded device may reallocate the
    // vector. Its last entry is the innermost device, which receives the names and services being
    // read.
    std::vector<int> open;  // indexes of the devices being read (nested)
    RawService service;
    bool inService = false, sawRoot = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QStringView name = reader.name();
            if (name == QLatin1String("root")) {
                sawRoot = true;
            } else if (name == QLatin1String("URLBase") && open.empty()) {
                // readElementText also consumes the closing tag, so the end branch below sees only
                // the containers. A child element inside such a text is an error and makes the
                // whole description fail.
                urlBase = reader.readElementText().trimmed();
            } else if (name == QLatin1String("device")) {
                // Bounds the memory a description full of nested devices can claim.
                if (devices.size() >= 32)
                    return fail(QStringLiteral("too many embedded devices"));
                open.push_back(int(devices.size()));
                devices.emplace_back();
                services.emplace_back();
            } else if (name == QLatin1String("service") && !open.empty()) {
                inService = true;
                // Cleared so that an element missing from this service does not keep the previous
                // one's value.
                service = {};
            } else if (!open.empty()) {
                auto& device = devices[size_t(open.back())];
                if (inService) {
                    if (name == QLatin1String("serviceType"))
                        service.type = reader.readElementText().trimmed();
                    else if (name == QLatin1String("serviceId"))
                        service.id = reader.readElementText().trimmed();
                    else if (name == QLatin1String("controlURL"))
                        service.control = reader.readElementText();
                    else if (name == QLatin1String("eventSubURL"))
                        service.event = reader.readElementText();
                    else if (name == QLatin1String("SCPDURL"))
                        service.scpd = reader.readElementText();
                } else if (name == QLatin1String("friendlyName")) {
                    device.friendlyName = reader.readElementText().trimmed();
                } else if (name == QLatin1String("modelName")) {
                    device.modelName = reader.readElementText().trimmed();
                } else if (name == QLatin1String("UDN")) {
                    device.udn = reader.readElementText().trimmed();
                }
            }
        } else if (reader.isEndElement()) {
            const QStringView name = reader.name();
            if (name == QLatin1String("service") && inService && !open.empty()) {
                inService = false;
                // Services beyond the 64th of a device are dropped quietly, whereas too many
                // devices reject the description.
                if (services[size_t(open.back())].size() < 64)
                    services[size_t(open.back())].push_back(service);
            } else if (name == QLatin1String("device") && !open.empty()) {
                // Later elements belong to the enclosing device again.
                open.pop_back();
            }
        }
    }
    // A parse error also ends the loop, so devices may have been collected by now; they are
    // discarded rather than returned half read.
    if (reader.hasError())
        return fail(QStringLiteral("not a device description: ") + reader.errorString());
    if (!sawRoot || devices.empty())
        return fail(QStringLiteral("not a device description: no device"));

    // The base is the description's own address unless it names one on the same host.
    QUrl base = location;
    // A declared base on another host, port or scheme is ignored, and the description's own
    // address remains the base.
    if (!urlBase.isEmpty())
        if (auto declared = sameHostUrl(urlBase, location, location))
            base = *declared;

    auto build = [&](size_t index) {
        Device device;
        device.friendlyName = devices[index].friendlyName;
        device.modelName = devices[index].modelName;
        device.udn = devices[index].udn;
        device.location = location;
        device.name = !device.friendlyName.isEmpty() ? device.friendlyName
                      : !device.modelName.isEmpty() ? device.modelName
                                                    : QStringLiteral("Unknown Device");
        for (const RawService& raw : services[index]) {
            const auto control = sameHostUrl(raw.control, base, location);
            if (!control)
                continue;  // no address to call on the host that answered: unusable
            ServiceInfo info;
            info.type = raw.type;
            info.id = raw.id;
            info.controlUrl = *control;
            // Unlike the control address, these two are optional: an unacceptable one becomes an
            // empty URL and the service is kept.
            info.eventUrl = sameHostUrl(raw.event, base, location).value_or(QUrl());
            info.scpdUrl = sameHostUrl(raw.scpd, base, location).value_or(QUrl());
            device.services.push_back(info);
        }
        return device;
    };
    // The test runs on the built device, so an AVTransport service dropped for its control address
    // does not count. For a root without the service and an embedded renderer with it, the
    // renderer is returned.
    for (size_t i = 0; i < devices.size(); ++i) {
        Device device = build(i);
        if (device.hasAvTransport())
            return device;
    }
    // No device offers AVTransport, so the root is returned; index 0 exists because an empty list
    // was rejected above. Callers that need a renderer still have to check hasAvTransport.
    return build(0);
}

}  // namespace quorvel::dlna
