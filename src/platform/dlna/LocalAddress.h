#pragma once

#include <QHostAddress>

namespace quorvel::dlna {

// This machine's address on the way to `peer` (the interface a renderer there can reach); null
// when no route leads to it.
QHostAddress localAddressToward(const QHostAddress& peer);

}  // namespace quorvel::dlna
