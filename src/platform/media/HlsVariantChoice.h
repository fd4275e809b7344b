#pragma once

// Choosing among the variants of a stream offered at several heights.
//
// The quality preference list of the Qt engine is applied where it can be: in an HLS master
// playlist only the variants of the first preferred height that the playlist offers are kept,
// so the player cannot pick another. A playlist that offers none of the heights, or that is not
// a master playlist, passes unchanged. A height cap (the user's stored quality) goes before the
// list: the variants of the tallest height up to it are kept.

#include <QByteArray>
#include <QList>

namespace quorvel {

QByteArray keepPreferredVariants(const QByteArray& playlist, const QList<int>& preferredHeights, int maxHeight = 0);

// The height to play of those offered (0 where a variant names none) under a cap: the tallest up
// to it, else the shortest; 0 when no height is known or there is no cap.
int heightUnderCap(const QList<int>& offered, int maxHeight);

}  // namespace quorvel
