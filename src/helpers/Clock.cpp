/*
 * Supplies the current time through one replaceable clock, so callers that ask Clock::instance()
 * follow whatever setInstance put there. The pointer is not owned: a clock put in must outlive its
 * use, and null brings the system clock back.
 */
#include "helpers/Clock.h"

#include <atomic>
#include <ctime>

namespace quorvel {

namespace {
Clock systemClock;
std::atomic<Clock*> current{&systemClock};
}  // namespace

Clock::TimePoint Clock::now() const { return std::chrono::system_clock::now(); }

qint64 Clock::nowMs() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(now().time_since_epoch()).count();
}

QDateTime Clock::nowLocal() const { return QDateTime::fromMSecsSinceEpoch(nowMs()); }

Clock& Clock::instance() { return *current.load(); }

void Clock::setInstance(Clock* clock) { current.store(clock ? clock : &systemClock); }

QString isoLocalMicros(Clock::TimePoint t)
{
    using namespace std::chrono;
    const auto us = duration_cast<microseconds>(t.time_since_epoch()).count();
    std::time_t secs = static_cast<std::time_t>(us / 1000000);
    long micros = static_cast<long>(us % 1000000);
    // Division rounds toward zero, so times before 1970 can leave a negative rest: -1 us gives 0 s
    // and -1, which becomes -1 s and 999999.
    if (micros < 0) {
        micros += 1000000;
        secs -= 1;
    }
    std::tm tm{};
#ifdef _WIN32
    localtime_s(&tm, &secs);
#else
    localtime_r(&secs, &tm);
#endif
    char buf[80];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%06ld", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, micros);
    return QString::fromLatin1(buf);
}

}  // namespace quorvel
