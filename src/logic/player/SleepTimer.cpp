/*
 * Counts down one second at a time by re-arming a one-shot ticker from tick(). remaining_ alone
 * decides whether the timer is active, and it changes only through publish, which signals real
 * changes.
 */
#include "logic/player/SleepTimer.h"

namespace quorvel {

SleepTimer& SleepTimer::instance()
{
    static SleepTimer timer;
    return timer;
}

void SleepTimer::start(int seconds, std::function<void()> action)
{
    cancel();
    if (seconds < 1)
        return;
    action_ = std::move(action);
    publish(seconds);
    ticker_.setAction([this] { tick(); });
    ticker_.start(1000);
}

void SleepTimer::setTimerSource(TimerSource* source)
{
    // Let go of the old source (it may be about to go) and count on with the new one.
    const bool running = isActive();
    ticker_.cancel();
    ticker_.setSource(source);
    if (running) {
        ticker_.setAction([this] { tick(); });
        ticker_.start(1000);
    }
}

void SleepTimer::cancel()
{
    ticker_.cancel();
    action_ = nullptr;
    publish(0);
}

void SleepTimer::tick()
{
    // From 2, the first tick publishes 1 and re-arms; the second publishes 0 and ends.
    if (remaining_ - 1 >= 1) {
        publish(remaining_ - 1);
        ticker_.start(1000);
        return;
    }
    publish(0);
    // Taken out before it runs, so an action that calls start() keeps its new countdown and
    // action.
    auto action = std::exchange(action_, nullptr);
    if (action)
        action();
    emit expired();
}

void SleepTimer::publish(int seconds)
{
    if (seconds == remaining_)
        return;
    remaining_ = seconds;
    emit remainingChanged();
}

}  // namespace quorvel
