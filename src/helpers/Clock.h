#pragma once

#include <QDateTime>
#include <chrono>
#include <cstdint>

namespace quorvel {

// The one source of "now" for the program. Tests install a ManualClock and advance it
// instead of sleeping.
class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    virtual ~Clock() = default;
    virtual TimePoint now() const;

    qint64 nowMs() const;
    QDateTime nowLocal() const;

    static Clock& instance();
    // Installs a clock for the whole process; nullptr restores the system clock.
    static void setInstance(Clock* clock);
};

class ManualClock : public Clock {
public:
    explicit ManualClock(TimePoint start = std::chrono::system_clock::now()) : now_(start) {}
    TimePoint now() const override { return now_; }
    void setNow(TimePoint t) { now_ = t; }
    void setNowMs(qint64 ms) { now_ = TimePoint(std::chrono::milliseconds(ms)); }
    void advance(std::chrono::microseconds d) { now_ += d; }

private:
    TimePoint now_;
};

// Local time as ISO 8601 with microseconds and no zone suffix: 2026-12-15T02:19:41.123456
QString isoLocalMicros(Clock::TimePoint t);

}  // namespace quorvel
