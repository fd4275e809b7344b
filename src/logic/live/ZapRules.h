#pragma once

// Moving between live channels: the neighbour in the list shown, and the full-screen player's
// swipe.

#include <QString>

#include <functional>
#include <optional>

namespace quorvel {

// The neighbour of `index` one step forward (or back) in a list of `count`, wrapping at both
// ends; -1 for an empty list.
int zapNeighbour(int index, int count, bool forward);

// A horizontal swipe over the live picture that ended at `velocity` logical pixels a second
// (positive: towards the right): "prev" from 400 to the right, "next" from 400 to the left,
// nothing ("") below that.
inline constexpr double kZapSwipeVelocity = 400;
QString swipeResult(double velocity);

// The channel a full-screen zap changes to.
struct LiveChannelPlay {
    QString url, title, streamId;
};
// Asked by the full-screen player for the channel that "next", "prev" or "recall" leads to;
// nothing when the opener has none (the player then closes with that result).
using LiveZap = std::function<std::optional<LiveChannelPlay>(const QString& result)>;

}  // namespace quorvel
