/*
 * Plain arithmetic for changing channels, without state: a wrapping list step and a velocity
 * threshold.
 */
#include "logic/live/ZapRules.h"

#include <cmath>

namespace quorvel {

int zapNeighbour(int index, int count, bool forward)
{
    if (count <= 0)
        return -1;
    const int step = forward ? 1 : -1;
    // Adding count keeps a step back non-negative: (-1 % 5 + 5) % 5 gives 4.
    return ((index + step) % count + count) % count;
}

QString swipeResult(double velocity)
{
    if (std::isnan(velocity) || std::abs(velocity) < kZapSwipeVelocity)
        return {};
    return velocity >= 0 ? QStringLiteral("prev") : QStringLiteral("next");
}

}  // namespace quorvel
