#include "logic/recording/TsTimeline.h"

namespace quorvel::ts {

namespace {
constexpr qint64 kDefaultStep = kClockHz / 25;
}

void TsTimeline::mend(uchar* packet)
{
    const int id = pid(packet);
    // The PES times go first: they may move the stream to another epoch, which a PCR in the same
    // packet then uses.
    mendPes(packet, id);
    mendPcr(packet, id);
}

void TsTimeline::mendPes(uchar* packet, int id)
{
    const PesHeader header = pesHeader(packet);
    if (header.ptsAt < 0)
        return;
    const qint64 pts = readTimestamp(packet + header.ptsAt);
    const qint64 dts = header.dtsAt >= 0 ? readTimestamp(packet + header.dtsAt) : pts;
    auto found = streams_.find(id);
    if (found == streams_.end()) {
        // A stream that begins later joins the newest epoch.
        StreamClock clock;
        clock.lastIn = dts;
        clock.epoch = shifts_.size() - 1;
        clock.lastOut = wrapped(dts + shifts_[clock.epoch]);
        found = streams_.insert(id, clock);
    } else {
        StreamClock& clock = *found;
        const qint64 delta = wrapDelta(dts, clock.lastIn);
        if (fits(delta)) {
            if (delta > 0 && delta < kClockHz)
                clock.step = delta;
        } else {
            const size_t newest = shifts_.size() - 1;
            const qint64 step = clock.step > 0 ? clock.step : kDefaultStep;
            // Another stream met this jump first: go on in its epoch when that continues this
            // stream too; else this stream opens an epoch of its own.
            if (clock.epoch < newest && fits(wrapDelta(wrapped(dts + shifts_[newest]), clock.lastOut))) {
                clock.epoch = newest;
            } else {
                shifts_.push_back(wrapDelta(wrapped(clock.lastOut + step), dts));
                clock.epoch = shifts_.size() - 1;
                ++joins_;
                if (shifts_.size() > kMaxEpochs)
                    compactEpochs();
            }
        }
        clock.lastIn = dts;
        clock.lastOut = wrapped(dts + shifts_[clock.epoch]);
    }
    const qint64 shift = shifts_[found->epoch];
    if (shift == 0)
        return;
    writeTimestamp(packet + header.ptsAt, wrapped(pts + shift));
    if (header.dtsAt >= 0)
        writeTimestamp(packet + header.dtsAt, wrapped(dts + shift));
}

void TsTimeline::compactEpochs()
{
    // Only the epochs a stream is in, and the newest (which a stream that begins later joins, and
    // which stays the last), are ever read again: a capture that jumps on every packet for days
    // keeps a handful.
    const size_t newest = shifts_.size() - 1;
    std::vector<qint64> kept;
    QHash<size_t, size_t> moved;
    for (const StreamClock& clock : std::as_const(streams_))
        if (clock.epoch != newest && !moved.contains(clock.epoch)) {
            moved.insert(clock.epoch, kept.size());
            kept.push_back(shifts_[clock.epoch]);
        }
    moved.insert(newest, kept.size());
    kept.push_back(shifts_[newest]);
    for (StreamClock& clock : streams_)
        clock.epoch = moved.value(clock.epoch);
    shifts_ = std::move(kept);
}

void TsTimeline::mendPcr(uchar* packet, int id)
{
    const int at = pcrOffset(packet);
    if (at < 0)
        return;
    const qint64 base = readPcrBase(packet + at);
    const auto stream = streams_.constFind(id);
    // A PID on which no PES times were seen has no epoch of its own, so its PCR takes the newest.
    const qint64 epochShift = shifts_[stream != streams_.constEnd() ? stream->epoch : shifts_.size() - 1];
    auto found = programmeClocks_.find(id);
    qint64 out = wrapped(base + epochShift);
    if (found == programmeClocks_.end()) {
        ProgrammeClock clock;
        clock.lastOut = out;
        programmeClocks_.insert(id, clock);
    } else {
        ProgrammeClock& clock = *found;
        const qint64 delta = wrapDelta(out, clock.lastOut);
        // Tested with the epoch's shift, not the clock's own, so the own shift ends as soon as the
        // epoch fits again.
        if (fits(delta)) {
            clock.ownShift = false;
        } else {
            // The clock jumped before (or without) its stream's times: carry it on by itself
            // until its stream's epoch fits it again.
            if (!clock.ownShift || !fits(wrapDelta(wrapped(base + clock.shift), clock.lastOut))) {
                clock.shift = wrapDelta(wrapped(clock.lastOut + (clock.step > 0 ? clock.step : kDefaultStep)), base);
                clock.ownShift = true;
            }
            out = wrapped(base + clock.shift);
        }
        const qint64 step = wrapDelta(out, clock.lastOut);
        if (step > 0 && step < kClockHz)
            clock.step = step;
        clock.lastOut = out;
    }
    if (out != base)
        writePcrBase(packet + at, out);
}

}  // namespace quorvel::ts
