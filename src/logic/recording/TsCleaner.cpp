/*
 * Network bytes are cut into packets, held in one queue until their unit is known to be whole, and
 * released in the order they came. push() drives align(), accept() and flush(); a packet's times
 * are mended before it is queued, so media times and key frames are read from the mended values.
 * The queue position is kept as a running sequence number, which lets a unit's start be found
 * again after older packets have left.
 */
#include "logic/recording/TsCleaner.h"

namespace quorvel::ts {

void TsCleaner::push(QByteArrayView data)
{
    input_.append(data.data(), data.size());
    align();
    flush();
}

void TsCleaner::align()
{
    qsizetype at = 0;
    while (input_.size() - at >= kPacketSize) {
        auto* bytes = reinterpret_cast<uchar*>(input_.data());
        if (!locked_) {
            // Three sync bytes a packet apart, or two at the very end of what has come.
            const qsizetype left = input_.size() - at;
            // The third sync byte sits at offset 376, so 377 bytes must be there before the test
            // may read it.
            if (left < 2 * kPacketSize + 1)
                break;
            if (bytes[at] == kSync && bytes[at + kPacketSize] == kSync && bytes[at + 2 * kPacketSize] == kSync) {
                locked_ = true;
            } else {
                ++at;
                ++skipped_;
                continue;
            }
        }
        if (bytes[at] != kSync) {
            // `at` stays where it is, so the search for a new lock begins at this very byte.
            locked_ = false;
            continue;
        }
        accept(bytes + at);
        at += kPacketSize;
    }
    input_.remove(0, at);
}

void TsCleaner::accept(uchar* packet)
{
    const int id = pid(packet);
    if (id == 0x1FFF)  // stuffing
        return;
    Pending entry;
    entry.pid = id;
    if (!hasPayload(packet)) {
        timeline_.mend(packet);
        entry.complete = true;
    } else if (unitStart(packet)) {
        // Must run before this packet is queued: a PES unit ends only when the next one starts on
        // its PID.
        completeUnit(id);
        const PesHeader header = pesHeader(packet);
        timeline_.mend(packet);
        if (header.streamId == 0) {
            units_[id] = Unit::Table;
            entry.complete = true;
            noteTables(packet, id);
        } else {
            units_[id] = Unit::Pes;
            // The sequence this packet is about to get: with 100 handed on and 5 held, it is 105.
            unitStarts_[id] = firstSequence_ + qint64(pending_.size());
            // The picture sets the media time; until one is seen, the first stream with times.
            const bool video = isVideoStream(header.streamId);
            if (header.ptsAt >= 0 && (referencePid_ < 0 || (video && !referenceIsVideo_))) {
                referencePid_ = id;
                referenceIsVideo_ = video;
            }
            if (id == referencePid_ && header.ptsAt >= 0) {
                entry.time = readTimestamp(packet + header.ptsAt);
                // Without a picture each timed unit of the reference stream counts as a place to
                // start.
                entry.keyFrame = referenceIsVideo_ ? randomAccess(packet) : true;
            }
        }
    } else {
        const Unit unit = units_.value(id, Unit::None);
        if (unit == Unit::None)
            return;  // the middle of a unit whose start was not seen
        timeline_.mend(packet);
        entry.complete = unit == Unit::Table;
    }
    entry.packet = QByteArray(reinterpret_cast<const char*>(packet), kPacketSize);
    pending_.push_back(std::move(entry));
    if (pending_.size() > kMaxPending) {
        // A unit that never ends (or one far longer than any picture) is handed on as it stands:
        // the oldest half is let go at once, so no stream makes the cleaner hold more than this.
        for (size_t i = 0; i < pending_.size() - kMaxPending / 2; ++i)
            pending_[i].complete = true;
        flush();
    }
}

void TsCleaner::completeUnit(int pid)
{
    const auto start = unitStarts_.find(pid);
    if (start == unitStarts_.end())
        return;
    // Start 105 with 103 packets gone gives index 2; the floor of 0 covers a start already let go
    // by the kMaxPending rule.
    for (size_t i = size_t(qMax<qint64>(0, *start - firstSequence_)); i < pending_.size(); ++i) {
        if (pending_[i].pid == pid)
            pending_[i].complete = true;
    }
    unitStarts_.erase(start);
}

void TsCleaner::flush()
{
    // Stops at the first unfinished packet, so finished sound waits behind an open picture and the
    // order holds.
    while (!pending_.empty() && pending_.front().complete) {
        Pending& entry = pending_.front();
        if (entry.time) {
            const qint64 time = *entry.time;
            if (!firstTime_) {
                firstTime_ = time;
                lastTime_ = time;
            }
            const qint64 delta = wrapDelta(time, lastTime_);
            // Presentation order differs from the order of arrival (B-frames): only forward steps
            // move the media time on.
            if (delta > 0) {
                // Times 0, 10800, 3600 give 0, 120, 120 ms: lastTime_ stays at the highest time
                // seen.
                unwrappedTime_ += delta;
                lastTime_ = time;
            }
            mediaMs_ = unwrappedTime_ * 1000 / kClockHz;
            if (entry.keyFrame)
                keyFrames_.append({bytesOut_ + output_.size(), mediaMs_});
        }
        output_.append(entry.packet);
        pending_.pop_front();
        ++firstSequence_;
    }
}

void TsCleaner::breakStream()
{
    input_.clear();
    locked_ = false;
    std::deque<Pending> kept;
    for (Pending& entry : pending_) {
        if (entry.complete)
            kept.push_back(std::move(entry));
    }
    pending_ = std::move(kept);
    // Every kept entry is complete, so the flush below empties the queue; numbering may restart
    // because the recorded starts are dropped with it. The timeline and reference stream survive,
    // so times go on after a reconnect.
    firstSequence_ = 0;
    unitStarts_.clear();
    units_.clear();
    flush();
}

QByteArray TsCleaner::takeOutput()
{
    QByteArray out;
    out.swap(output_);
    bytesOut_ += out.size();
    return out;
}

QList<TsCleaner::KeyFrame> TsCleaner::takeKeyFrames()
{
    QList<KeyFrame> out;
    out.swap(keyFrames_);
    return out;
}

void TsCleaner::noteTables(const uchar* packet, int pid)
{
    const QByteArray copy(reinterpret_cast<const char*>(packet), kPacketSize);
    if (pid == 0) {
        pat_ = copy;
        // The PAT's programmes and the PIDs of their maps.
        const int at = payloadOffset(packet);
        if (at < 0)
            return;
        const int section = at + 1 + packet[at];
        if (section + 8 > kPacketSize || packet[section] != 0x00)
            return;
        const int length = ((packet[section + 1] & 0x0F) << 8) | packet[section + 2];
        // The length counts what follows its own field, including a 4-byte checksum: 13 ends the
        // loop at section + 12, one programme.
        const int end = qMin(section + 3 + length - 4, kPacketSize);
        QHash<int, QByteArray> maps;
        for (int i = section + 8; i + 4 <= end; i += 4) {
            const int programme = (packet[i] << 8) | packet[i + 1];
            const int mapPid = ((packet[i + 2] & 0x1F) << 8) | packet[i + 3];
            // Programme 0 names the network table, not a map. Maps already seen are carried over,
            // and those no longer listed fall away.
            if (programme != 0)
                maps.insert(mapPid, pmts_.value(mapPid));
        }
        pmts_ = maps;
    } else if (pmts_.contains(pid)) {
        pmts_[pid] = copy;
    }
}

QByteArray TsCleaner::programTables() const
{
    if (pat_.isEmpty())
        return {};
    QByteArray out = pat_;
    // A map announced but not yet seen is empty and adds nothing.
    for (const QByteArray& map : pmts_)
        out += map;
    return out;
}

}  // namespace quorvel::ts
