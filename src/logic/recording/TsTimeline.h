#pragma once

// Mends the times of a transport stream into one unbroken timeline.
//
// Live streams restart their clock: a server's loop starts over, an HLS discontinuity begins
// another encoder's times, a reconnect lands on a stream whose clock went on. Players cope while
// watching, but a file with such jumps has no length and cannot be sought. Here every elementary
// stream's times are shifted so that they go on from where they were: a jump back, or forward by
// more than `kMaxForwardJump`, starts a new epoch whose shift makes the stream that met it first
// continue one frame after its last time; the other streams join that epoch when they meet their
// own jump, so sound and picture stay together. The programme clock follows its stream's epoch.

#include "logic/recording/TsPacket.h"

#include <QHash>

#include <vector>

namespace quorvel::ts {

class TsTimeline {
public:
    // A gap this long forward is taken as time that passed (a stall, a lost segment) and kept;
    // a longer one is a new clock and is mended.
    static constexpr qint64 kMaxForwardJump = 10 * kClockHz;
    static constexpr qint64 kMaxBackwardJitter = kClockHz / 2;

    // Rewrites the packet's PES times and PCR in place.
    void mend(uchar* packet);
    // How many jumps were mended.
    int joins() const { return joins_; }
    // The clock shifts kept (bounded, however often the clock jumps).
    size_t epochsKept() const { return shifts_.size(); }

private:
    struct StreamClock {
        qint64 lastIn = 0;
        qint64 lastOut = 0;
        qint64 step = 0;  // the last forward step seen: about one frame
        size_t epoch = 0;
    };
    struct ProgrammeClock {
        qint64 lastOut = 0;
        qint64 step = 0;
        bool ownShift = false;  // jumped before its stream did: shifted on its own until then
        qint64 shift = 0;
    };
    static bool fits(qint64 delta) { return delta >= -kMaxBackwardJitter && delta <= kMaxForwardJump; }
    void mendPes(uchar* packet, int pid);
    void mendPcr(uchar* packet, int pid);
    void compactEpochs();

    static constexpr size_t kMaxEpochs = 64;

    QHash<int, StreamClock> streams_;
    QHash<int, ProgrammeClock> programmeClocks_;
    std::vector<qint64> shifts_{0};  // one per epoch
    int joins_ = 0;
};

}  // namespace quorvel::ts
