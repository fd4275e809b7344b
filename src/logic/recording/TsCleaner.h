#pragma once

// Turns the bytes of a live transport stream, as they come from the network, into a clean stream
// to keep: whole packets from a sync byte on, only whole PES packets (a connection that breaks
// mid-frame loses that frame, never leaves half of it for a decoder to stumble on), and one
// unbroken timeline (TsTimeline). It notes where key frames begin, so a player can be started
// there, and keeps the latest programme tables to put before such a start.

#include "logic/recording/TsTimeline.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <deque>
#include <optional>

namespace quorvel::ts {

class TsCleaner {
public:
    struct KeyFrame {
        qint64 offset = 0;   // in the clean stream
        qint64 mediaMs = 0;  // on the stream's own timeline, from its first picture
    };

    // Bytes as they arrive.
    void push(QByteArrayView data);
    // The connection broke: the partial packet and the unfinished frames are dropped; what comes
    // next starts over at a sync byte and a unit start.
    void breakStream();
    // The end: what is still unfinished is dropped.
    void finish() { breakStream(); }

    // The clean bytes ready since the last call, and the key frames among them.
    QByteArray takeOutput();
    QList<KeyFrame> takeKeyFrames();

    qint64 bytesOut() const { return bytesOut_; }
    // Packets held back, waiting for their unit's end (never more than kMaxPending).
    size_t held() const { return pending_.size(); }
    // Clock shifts the timeline keeps.
    size_t epochsKept() const { return timeline_.epochsKept(); }
    // The media time of the last frame handed out, from the first (0 before any).
    qint64 mediaMs() const { return mediaMs_; }
    // No sync pattern in the first bytes: this is no transport stream (an error page, a playlist).
    bool notTransportStream() const { return !locked_ && skipped_ > kSyncSearchBytes; }
    qint64 skippedBytes() const { return skipped_; }
    // How many clock jumps were mended.
    int joins() const { return timeline_.joins(); }
    // The latest programme association and map tables, whole packets.
    QByteArray programTables() const;

    static constexpr qint64 kSyncSearchBytes = 64 * 1024;
    // More packets waiting for their unit's end than this: the oldest are let go (a sparse stream,
    // such as teletext, must not hold the rest back).
    static constexpr size_t kMaxPending = 16384;

private:
    enum class Unit { None, Table, Pes };
    struct Pending {
        QByteArray packet;
        int pid = 0;
        bool complete = false;
        bool keyFrame = false;
        std::optional<qint64> time;  // the reference stream's PTS, on the mended timeline
    };

    void align();
    void accept(uchar* packet);
    void completeUnit(int pid);
    void flush();
    void noteTables(const uchar* packet, int pid);

    QByteArray input_;
    bool locked_ = false;
    qint64 skipped_ = 0;

    TsTimeline timeline_;
    std::deque<Pending> pending_;
    qint64 firstSequence_ = 0;  // of pending_.front()
    QHash<int, Unit> units_;
    QHash<int, qint64> unitStarts_;  // sequence of the packet that opened a PID's PES
    int referencePid_ = -1;  // the picture, else the first stream with times
    bool referenceIsVideo_ = false;

    QByteArray output_;
    QList<KeyFrame> keyFrames_;
    qint64 bytesOut_ = 0;
    std::optional<qint64> firstTime_;
    qint64 lastTime_ = 0;
    qint64 unwrappedTime_ = 0;
    qint64 mediaMs_ = 0;

    QByteArray pat_;
    QHash<int, QByteArray> pmts_;  // by PID, as the PAT names them
};

}  // namespace quorvel::ts
