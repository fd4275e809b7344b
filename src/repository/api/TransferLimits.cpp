/*
 * Holds the default silence time-out and measures a transfer's pace over a sliding window.
 * received() queues arrivals, and tooSlow() drops those that left the window and compares the rest
 * with the minimum. Both keep inWindow_ equal to the sum of the queue.
 */
#include "repository/api/TransferLimits.h"

#include <atomic>

namespace quorvel {

namespace {
std::atomic<int> silenceMs{30000};
}

int defaultTimeoutMs() { return silenceMs; }
void setDefaultTimeoutMs(int ms) { silenceMs = ms; }

LowSpeedRule::LowSpeedRule(qint64 minBytes, qint64 windowMs, qint64 startMs)
    : minBytes_(minBytes), windowMs_(windowMs), startMs_(startMs)
{
}

void LowSpeedRule::received(qint64 bytes, qint64 nowMs)
{
    if (bytes <= 0)
        return;
    if (!arrivals_.empty() && arrivals_.back().first == nowMs)
        arrivals_.back().second += bytes;
    else
        arrivals_.emplace_back(nowMs, bytes);
    inWindow_ += bytes;
}

void LowSpeedRule::forgetBefore(qint64 cutoffMs)
{
    while (!arrivals_.empty() && arrivals_.front().first <= cutoffMs) {
        inWindow_ -= arrivals_.front().second;
        arrivals_.pop_front();
    }
}

bool LowSpeedRule::tooSlow(qint64 nowMs)
{
    if (minBytes_ <= 0 || windowMs_ <= 0 || nowMs - startMs_ < windowMs_)
        return false;
    // With a 30000 ms window at time 40000, arrivals up to and including 10000 are dropped for
    // good, so `nowMs` must not run backwards.
    forgetBefore(nowMs - windowMs_);
    return inWindow_ < minBytes_;
}

TransferLimits TransferLimits::smallAnswer()
{
    TransferLimits limits;
    limits.totalMs = 20000;
    limits.maxBodyBytes = 16LL * 1024 * 1024;
    return limits;
}

}  // namespace quorvel
