#pragma once

#include <QtGlobal>

#include <deque>
#include <utility>

namespace quorvel {

// What curl calls a low-speed limit: a transfer that receives fewer than `minBytes` over any
// `windowMs` stretch is given up. A server that trickles one byte every few seconds never trips a
// silence time-out; this catches it. Times are milliseconds on any steady clock the caller keeps,
// so tests move time by hand.
class LowSpeedRule {
public:
    LowSpeedRule(qint64 minBytes, qint64 windowMs, qint64 startMs);

    void received(qint64 bytes, qint64 nowMs);
    // True once a whole window has passed since the start with fewer than minBytes in the last window.
    bool tooSlow(qint64 nowMs);

    qint64 minBytes() const { return minBytes_; }
    qint64 windowMs() const { return windowMs_; }

private:
    void forgetBefore(qint64 cutoffMs);

    qint64 minBytes_;
    qint64 windowMs_;
    qint64 startMs_;
    qint64 inWindow_ = 0;
    std::deque<std::pair<qint64, qint64>> arrivals_;  // (time, bytes), oldest first
};

// How long a request may go without receiving a byte (30 s unless changed).
int defaultTimeoutMs();
void setDefaultTimeoutMs(int ms);

// The bounds of one request. Zero turns a bound off.
struct TransferLimits {
    int silenceMs = defaultTimeoutMs();     // no byte at all for this long (connecting included)
    int totalMs = 0;                        // the whole request, headers and body
    // Fewer bytes than this over the window ends the request. The window equals the silence
    // time-out, so a panel that thinks for a while before it answers a big list is not cut off
    // any earlier than before; the header phase counts (Qt shows no bytes until headers end).
    qint64 lowSpeedBytes = 1024;
    int lowSpeedWindowMs = 30000;
    qint64 maxBodyBytes = 512LL * 1024 * 1024;  // a bigger answer is refused, never buffered
    int maxHeaderCount = 100;               // answers with more header lines, or bigger ones, are refused
    qint64 maxHeaderBytes = 256 * 1024;

    // Small answers (directory record, sign-in, short guide): a few KB expected.
    static TransferLimits smallAnswer();
};

}  // namespace quorvel
