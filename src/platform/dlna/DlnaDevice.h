#pragma once

// A DLNA media renderer as its device description tells it: names, identity, where it answered
// from and its services' control addresses (all on the host that answered).

#include <QString>
#include <QUrl>

#include <vector>

namespace quorvel::dlna {

inline const QString kAvTransport = QStringLiteral("urn:schemas-upnp-org:service:AVTransport:1");
inline const QString kRenderingControl = QStringLiteral("urn:schemas-upnp-org:service:RenderingControl:1");

struct ServiceInfo {
    QString type;
    QString id;
    QUrl controlUrl;
    QUrl eventUrl;
    QUrl scpdUrl;
};

struct Device {
    QString name;  // friendly name, else model name, else "Unknown Device"
    QString friendlyName;
    QString modelName;
    QString udn;
    QUrl location;  // where its description was read
    std::vector<ServiceInfo> services;

    // The UDN without its "uuid:" prefix.
    QString uuid() const { return udn.startsWith(QLatin1String("uuid:")) ? udn.mid(5) : udn; }
    // The first service whose type or id is `type` (a later version of the type counts too).
    const ServiceInfo* service(const QString& type) const;
    bool hasAvTransport() const { return service(kAvTransport) != nullptr; }
    bool hasRenderingControl() const { return service(kRenderingControl) != nullptr; }
};

}  // namespace quorvel::dlna
