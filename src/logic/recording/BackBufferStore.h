#pragma once

// The last minutes of a live channel on disk: clean transport-stream bytes in chunk files, the
// key frames among them, and where gaps are. The capture appends on the interface thread; the
// loopback server reads from its own thread. Chunks older than the window (or past the size
// bound) are deleted as new ones come; the folder goes when the store does, and a folder left by
// a crash is removed at the next start (removeLeftovers).

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QMutex>
#include <QString>

#include <deque>
#include <optional>

namespace quorvel {

class BackBufferStore {
public:
    struct Mark {
        qint64 offset = 0;   // in the whole stream since the buffer began
        qint64 mediaMs = 0;  // on the stream's timeline
    };

    // `folder` is created (and must not hold anything else): it is removed with the store.
    BackBufferStore(const QString& folder, qint64 windowMs, qint64 maxBytes, qint64 chunkBytes = 4 * 1024 * 1024);
    ~BackBufferStore();
    BackBufferStore(const BackBufferStore&) = delete;
    BackBufferStore& operator=(const BackBufferStore&) = delete;

    // The root of every buffer's folder, and removing what a crashed run left in it.
    static QString root();
    static void removeLeftovers();

    // Appends bytes whose key frames are `keyFrames` (stream offsets); an error text when the
    // disk refuses them (the buffer then stops growing).
    QString append(const QByteArray& bytes, const QList<Mark>& keyFrames, qint64 mediaMs);
    void setProgramTables(const QByteArray& tables);
    // The stream broke here (a reconnect): shown on the seek bar.
    void markGap();

    // Reading, from any thread.
    qint64 startOffset() const;  // the first byte a reader may start at (a key frame)
    qint64 endOffset() const;
    qint64 startMediaMs() const;
    qint64 endMediaMs() const;
    // Up to `max` bytes from `offset`; empty when nothing is there (yet, or any more).
    QByteArray read(qint64 offset, qint64 max) const;
    // The key frame to start at for a time: the last at or before it, else the first kept.
    std::optional<Mark> keyFrameFor(qint64 mediaMs) const;
    // The newest key frame: where "live" starts a picture at once.
    std::optional<Mark> newestKeyFrame() const;
    QList<qint64> gapsMs() const;
    QByteArray programTables() const;
    qint64 diskBytes() const;

private:
    struct Chunk {
        qint64 start = 0;
        qint64 size = 0;
        QString path;
    };
    void trim();  // with the lock held
    qint64 startMediaMsLocked() const;

    const QString folder_;
    const qint64 windowMs_;
    const qint64 maxBytes_;
    const qint64 chunkBytes_;
    mutable QMutex mutex_;
    std::deque<Chunk> chunks_;
    std::deque<Mark> keyFrames_;
    QList<qint64> gapsMs_;
    QByteArray tables_;
    QFile writing_;
    qint64 end_ = 0;
    qint64 endMediaMs_ = 0;
    int nextChunk_ = 0;
    bool broken_ = false;
};

}  // namespace quorvel
