#include "platform/dlna/DlnaDevice.h"

namespace quorvel::dlna {

namespace {
// "urn:…:AVTransport:1" matches "urn:…:AVTransport:2": the same service, a later version.
QString withoutVersion(const QString& type) { return type.section(QLatin1Char(':'), 0, -2); }
}  // namespace

const ServiceInfo* Device::service(const QString& type) const
{
    for (const ServiceInfo& s : services)
        if (s.type == type || s.id == type || (!s.type.isEmpty() && withoutVersion(s.type) == withoutVersion(type)))
            return &s;
    return nullptr;
}

}  // namespace quorvel::dlna
