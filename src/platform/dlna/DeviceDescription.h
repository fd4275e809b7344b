#pragma once

// Reads a UPnP device description. The description comes from a device on the network, so it is
// taken as hostile: a size cap, no addresses of another host or scheme than the one that answered
// (such services are dropped), and a renderer embedded in a larger device is found.

#include "platform/dlna/DlnaDevice.h"

#include <QByteArray>

#include <optional>

namespace quorvel::dlna {

constexpr qint64 kMaxDescriptionBytes = 256 * 1024;

// The device (the root, or the first embedded device with an AVTransport service) described by
// `xml`, read from `location`; none when the text is not a device description. `why` tells.
std::optional<Device> parseDeviceDescription(const QByteArray& xml, const QUrl& location, QString* why = nullptr);

// A service address of the description, resolved against the base, kept only when it is http on
// the same host and port as `location`.
std::optional<QUrl> sameHostUrl(const QString& text, const QUrl& base, const QUrl& location);

}  // namespace quorvel::dlna
