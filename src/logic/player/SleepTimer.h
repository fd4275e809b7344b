#pragma once

// The sleep timer: one for the whole program. It counts down in whole seconds and, at zero, runs
// the action it was started with once. The players give it "pause what plays"; a player that
// has closed in the meantime leaves nothing for it to touch.

#include "helpers/Timers.h"

#include <QObject>

#include <functional>

namespace quorvel {

class SleepTimer : public QObject {
    Q_OBJECT
    Q_PROPERTY(int remaining READ remaining NOTIFY remainingChanged)
    Q_PROPERTY(bool active READ isActive NOTIFY remainingChanged)
public:
    static SleepTimer& instance();

    // Starts again from `seconds` (replacing a running countdown); less than a second is off.
    void start(int seconds, std::function<void()> action);
    Q_INVOKABLE void cancel();
    int remaining() const { return remaining_; }  // seconds, 0 when off
    // Tests count the seconds on a source of their own (nullptr: real time again).
    void setTimerSource(TimerSource* source);
    bool isActive() const { return remaining_ >= 1; }

signals:
    void remainingChanged();
    // The countdown reached zero (after its action ran).
    void expired();

private:
    SleepTimer() = default;
    void tick();
    void publish(int seconds);

    int remaining_ = 0;
    std::function<void()> action_;
    OneShot ticker_;
};

}  // namespace quorvel
