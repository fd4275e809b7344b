/*
 * Shows or hides an offer as positions are reported and runs a one-second countdown while it is
 * visible. Every change of visibility goes through setVisible, which also resets the countdown.
 */
#include "logic/player/UpNext.h"

#include <cmath>

namespace quorvel {

UpNext::UpNext(BingeQueue& queue, QObject* parent) : QObject(parent), queue_(queue)
{
    ticker_.setAction([this] { tick(); });
}

void UpNext::positionChanged(double position, double duration)
{
    if (duration <= kShortestItemSeconds || !queue_.nextUp() || dismissed_) {
        setVisible(false);
        return;
    }
    // Rounded down, so 15.9 s left already shows the offer and 0.9 s hides it.
    const int remaining = int(std::floor(duration - position));
    setVisible(remaining >= 1 && remaining <= kWindowSeconds);
}

void UpNext::dismiss()
{
    dismissed_ = true;
    setVisible(false);
}

void UpNext::reset()
{
    dismissed_ = false;
    setVisible(false);
}

void UpNext::setVisible(bool visible)
{
    // Position reports repeat; without this return each would restart the countdown.
    if (visible == visible_)
        return;
    visible_ = visible;
    // Each appearance counts down from the start again.
    remaining_ = kCountdownSeconds;
    fired_ = false;
    if (visible)
        ticker_.start(1000);
    else
        ticker_.cancel();
    emit changed();
}

void UpNext::tick()
{
    if (!visible_ || fired_)
        return;
    --remaining_;
    emit changed();
    if (remaining_ < 1) {
        fired_ = true;
        emit countdownFinished();
        return;
    }
    ticker_.start(1000);
}

}  // namespace quorvel
