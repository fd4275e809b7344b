/*
 * Keeps a sliding stretch of a byte stream in chunk files, addressed by offsets that count from
 * the first byte ever appended and do not restart when old chunks go. append writes to the newest
 * chunk, records the key frames and calls trim, which drops chunks from the front. read finds its
 * chunk under the mutex but reads the file outside it, so a slow read does not hold up append.
 * After a failed write the store takes nothing more but still serves what it has.
 */
#include "logic/recording/BackBufferStore.h"

#include "helpers/DebugLog.h"
#include "repository/locale/DataDirectory.h"

#include <QDir>
#include <QMutexLocker>

namespace quorvel {

BackBufferStore::BackBufferStore(const QString& folder, qint64 windowMs, qint64 maxBytes, qint64 chunkBytes)
    : folder_(folder), windowMs_(windowMs), maxBytes_(maxBytes), chunkBytes_(chunkBytes)
{
    QDir().mkpath(folder_);
}

BackBufferStore::~BackBufferStore()
{
    // Closed first, because some platforms refuse to delete an open file.
    writing_.close();
    QDir(folder_).removeRecursively();
}

QString BackBufferStore::root() { return QDir(DataDirectory::path()).filePath(QStringLiteral("timeshift")); }

void BackBufferStore::removeLeftovers()
{
    // This clears the root of all buffers, so it must run before any store of the present run is
    // created.
    QDir dir(root());
    if (dir.exists() && !dir.isEmpty()) {
        qCInfo(lcMedia) << "Removing live buffers left by an earlier run";
        dir.removeRecursively();
    }
}

QString BackBufferStore::append(const QByteArray& bytes, const QList<Mark>& keyFrames, qint64 mediaMs)
{
    QMutexLocker lock(&mutex_);
    if (broken_ || bytes.isEmpty())
        return {};
    // The size is checked only before a write, so a write is not split over two files and a chunk
    // may end somewhat larger than chunkBytes_.
    if (!writing_.isOpen() || writing_.size() >= chunkBytes_) {
        writing_.close();
        const QString path = QDir(folder_).filePath(QStringLiteral("chunk-%1.ts").arg(nextChunk_++));
        writing_.setFileName(path);
        // Unbuffered, so that the separate file handle in read sees the bytes as soon as they are
        // counted.
        if (!writing_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
            broken_ = true;
            return writing_.errorString();
        }
        chunks_.push_back({end_, 0, path});
    }
    const qint64 written = writing_.write(bytes);
    if (written != bytes.size()) {
        // What was half written stays unread: the stream ends where the last whole write did.
        broken_ = true;
        return writing_.errorString();
    }
    chunks_.back().size += written;
    end_ += written;
    endMediaMs_ = mediaMs;
    for (const Mark& mark : keyFrames)
        keyFrames_.push_back(mark);
    trim();
    return {};
}

void BackBufferStore::trim()
{
    // Whole chunks go once the key frame after them is older than the window, or the bytes are
    // over their bound; the buffer then starts at the first key frame in what is left.
    while (chunks_.size() > 1) {
        // The loop keeps at least one chunk, so the one being written is not removed and index 1
        // exists.
        const qint64 nextStart = chunks_[1].start;
        std::optional<Mark> firstAfter;
        for (const Mark& mark : keyFrames_) {
            if (mark.offset >= nextStart) {
                firstAfter = mark;
                break;
            }
        }
        // With a window of 60000 ms and the next chunk's first key frame at 40000, the front chunk
        // goes once the end reaches 100000, which leaves a full window. Without such a key frame
        // only the size bound can drop it.
        const bool tooOld = firstAfter && endMediaMs_ - firstAfter->mediaMs >= windowMs_;
        const bool tooBig = maxBytes_ > 0 && end_ - chunks_.front().start > maxBytes_;
        if (!tooOld && !tooBig)
            break;
        QFile::remove(chunks_.front().path);
        chunks_.pop_front();
        // Marks into the deleted file go with it, or startOffset would send readers to bytes that
        // are gone.
        while (!keyFrames_.empty() && keyFrames_.front().offset < nextStart)
            keyFrames_.pop_front();
    }
    const qint64 startMs = startMediaMsLocked();
    while (!gapsMs_.isEmpty() && gapsMs_.first() < startMs)
        gapsMs_.removeFirst();
}

void BackBufferStore::setProgramTables(const QByteArray& tables)
{
    QMutexLocker lock(&mutex_);
    if (!tables.isEmpty())
        tables_ = tables;
}

void BackBufferStore::markGap()
{
    QMutexLocker lock(&mutex_);
    // Several breaks with no new media between them count as one gap.
    if (gapsMs_.isEmpty() || gapsMs_.last() != endMediaMs_)
        gapsMs_.append(endMediaMs_);
}

qint64 BackBufferStore::startOffset() const
{
    QMutexLocker lock(&mutex_);
    // Without a key frame the start equals the end, so there is nothing to start at yet.
    return keyFrames_.empty() ? end_ : keyFrames_.front().offset;
}

qint64 BackBufferStore::endOffset() const
{
    QMutexLocker lock(&mutex_);
    return end_;
}

qint64 BackBufferStore::startMediaMs() const
{
    QMutexLocker lock(&mutex_);
    return startMediaMsLocked();
}

qint64 BackBufferStore::startMediaMsLocked() const { return keyFrames_.empty() ? endMediaMs_ : keyFrames_.front().mediaMs; }

qint64 BackBufferStore::endMediaMs() const
{
    QMutexLocker lock(&mutex_);
    return endMediaMs_;
}

QByteArray BackBufferStore::read(qint64 offset, qint64 max) const
{
    QString path;
    qint64 within = 0, available = 0;
    {
        QMutexLocker lock(&mutex_);
        for (const Chunk& chunk : chunks_) {
            if (offset >= chunk.start && offset < chunk.start + chunk.size) {
                path = chunk.path;
                within = offset - chunk.start;
                available = chunk.size - within;
                break;
            }
        }
    }
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(within))
        return {};  // trimmed meanwhile
    // A read stops at the end of its chunk: 50 bytes asked for at 10 before the end give 10, and
    // the caller goes on from the next offset.
    return file.read(qMin(max, available));
}

std::optional<BackBufferStore::Mark> BackBufferStore::keyFrameFor(qint64 mediaMs) const
{
    QMutexLocker lock(&mutex_);
    if (keyFrames_.empty())
        return std::nullopt;
    // The search relies on marks in ascending time. With key frames at 0, 2000 and 4000, a request
    // for 3000 finds 4000 and steps back to 2000.
    auto after = std::upper_bound(keyFrames_.begin(), keyFrames_.end(), mediaMs, [](qint64 ms, const Mark& m) { return ms < m.mediaMs; });
    return after == keyFrames_.begin() ? keyFrames_.front() : *std::prev(after);
}

std::optional<BackBufferStore::Mark> BackBufferStore::newestKeyFrame() const
{
    QMutexLocker lock(&mutex_);
    if (keyFrames_.empty())
        return std::nullopt;
    return keyFrames_.back();
}

QList<qint64> BackBufferStore::gapsMs() const
{
    QMutexLocker lock(&mutex_);
    return gapsMs_;
}

QByteArray BackBufferStore::programTables() const
{
    QMutexLocker lock(&mutex_);
    return tables_;
}

qint64 BackBufferStore::diskBytes() const
{
    QMutexLocker lock(&mutex_);
    return chunks_.empty() ? 0 : end_ - chunks_.front().start;
}

}  // namespace quorvel
