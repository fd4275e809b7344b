#pragma once

// The quality preference list of the Qt engine, applied where it can be: in an HLS master
// playlist only the variants of the first preferred height that the playlist offers are kept,
// so the player cannot pick another. A playlist that offers none of the heights, or that is not
// a master playlist, passes unchanged.

#include <QByteArray>
#include <QList>

namespace quorvel {

QByteArray keepPreferredVariants(const QByteArray& playlist, const QList<int>& preferredHeights);

}  // namespace quorvel
