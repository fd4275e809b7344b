/*
 * Follows a live channel in one coroutine, run(), which makes attempt after attempt until the
 * capture is stopped or has to give up. An attempt judges by the first bytes whether the answer is
 * a stream or a playlist; on both paths the bytes go through feed() into the one cleaner, and
 * deliver() hands the result to the readers, counted from each reader's own start. A caller gets
 * its capture from forChannel(), adds its reader and then calls start(), so that the reader has
 * the stream from the first byte. The capture may be stopped or destroyed during a wait, so run()
 * and the attempts check a QPointer and stopping_ afterwards.
 */
#include "logic/recording/LiveCapture.h"

#include "helpers/DebugLog.h"
#include "helpers/Timers.h"
#include "logic/player/StreamHealthMonitor.h"
#include "repository/api/HttpClient.h"

#include <QHash>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace quorvel {

namespace {

constexpr qint64 kMaxPlaylistBytes = 4 * 1024 * 1024;
constexpr int kMinReloadMs = 500;
constexpr int kMaxReloadMs = 30000;

// A live body has no end to wait for, so a bound on its time or size would cut a healthy stream.
// Silence is the one limit given a value here.
TransferLimits liveBodyLimits()
{
    TransferLimits limits;
    limits.silenceMs = LiveCapture::kSilenceMs;
    limits.totalMs = 0;
    limits.lowSpeedBytes = 0;
    limits.maxBodyBytes = 0;
    return limits;
}

// A playlist read again holds a few dozen lines: the first answer's bound holds for every reload.
TransferLimits playlistLimits()
{
    TransferLimits limits;
    limits.silenceMs = 10000;
    limits.totalMs = 60000;
    limits.maxBodyBytes = kMaxPlaylistBytes;
    return limits;
}

TransferLimits segmentLimits()
{
    TransferLimits limits;
    limits.silenceMs = 10000;
    limits.totalMs = 60000;
    limits.maxBodyBytes = 256LL * 1024 * 1024;
    return limits;
}

QList<QPair<QByteArray, QByteArray>> headerList(const HttpHeaders& headers)
{
    QList<QPair<QByteArray, QByteArray>> list;
    for (auto it = headers.begin(); it != headers.end(); ++it)
        list.append({it.key(), it.value()});
    return list;
}

// One channel read with the same request headers is one capture.
QString channelKey(const QUrl& address, const HttpHeaders& headers)
{
    // Sorted, so that the order in which the headers are listed does not make two captures of one
    // channel.
    QList<QByteArray> names = headers.keys();
    std::sort(names.begin(), names.end());
    QString key = address.toString(QUrl::FullyEncoded);
    for (const QByteArray& name : names)
        key += QLatin1Char('\n') + QString::fromLatin1(name.toLower() + ": " + headers.value(name));
    return key;
}

// Weak pointers: the table finds a capture but does not keep it alive. Its owners do, and the
// entry expires with the last of them.
QHash<QString, std::weak_ptr<LiveCapture>>& captures()
{
    static QHash<QString, std::weak_ptr<LiveCapture>> known;
    return known;
}

}  // namespace

LiveCapture::LiveCapture(const QUrl& address, const HttpHeaders& headers, QObject* parent)
    : QObject(parent), address_(address), headers_(headers)
{
}

LiveCapture::~LiveCapture() { shutDown(); }

// A capture that was made but not started is shared too, so two callers that come before start()
// get the same one. One that has run and ended is passed over, and the new capture takes its place
// under the same key while the old one lives on with its owners.
std::shared_ptr<LiveCapture> LiveCapture::forChannel(const QUrl& address, const HttpHeaders& headers)
{
    auto& known = captures();
    const QString key = channelKey(address, headers);
    if (std::shared_ptr<LiveCapture> running = known.value(key).lock(); running && (running->running_ || !running->started_))
        return running;
    known.removeIf([](const auto& entry) { return entry.value().expired(); });
    // The last reader's owner may let go from inside one of the capture's own signals: the
    // requests end at once, the object a moment later.
    std::shared_ptr<LiveCapture> capture(new LiveCapture(address, headers), [](LiveCapture* gone) {
        gone->shutDown();
        gone->deleteLater();
    });
    known.insert(key, capture);
    return capture;
}

// Stricter than forChannel(): a capture not yet started does not count, as it holds no connection
// to share. An unknown key gives an empty weak pointer, which locks to null like an expired one.
bool LiveCapture::capturing(const QUrl& address, const HttpHeaders& headers)
{
    const std::shared_ptr<LiveCapture> capture = captures().value(channelKey(address, headers)).lock();
    return capture && capture->running_;
}

// The capture's gap and join counts are noted as they stand now and later subtracted. A reader
// that comes when gaps_ is 3 is told 2 once it has reached 5.
int LiveCapture::addReader(Sink sink)
{
    Reader reader;
    reader.sink = std::move(sink);
    reader.joined = delivered_ == 0;  // from the stream's first byte: nothing to skip
    reader.gapsBefore = gaps_;
    reader.joinsBefore = cleaner_.joins();
    const int id = nextReader_++;
    readers_.emplace(id, std::move(reader));
    return id;
}

void LiveCapture::removeReader(int id)
{
    if (!readers_.count(id))
        return;
    // The last reader must still be in the table while stop() runs, or the cleaner's remaining
    // bytes would reach nobody. If it refuses those bytes deliver() has already erased it, and
    // erasing the id again does nothing.
    if (readers_.size() == 1)
        stop();  // hands it what is still held
    readers_.erase(id);
}

// Stays 0 until the reader has had its first byte, because its base time is not known before. With
// a base of 90000 and the cleaner at 150000 the reader is at 60000.
qint64 LiveCapture::mediaMs(int reader) const
{
    const auto it = readers_.find(reader);
    return it != readers_.end() && it->second.joined ? cleaner_.mediaMs() - it->second.baseMediaMs : 0;
}

int LiveCapture::gaps(int reader) const
{
    const auto it = readers_.find(reader);
    return it != readers_.end() ? gaps_ - it->second.gapsBefore : 0;
}

int LiveCapture::joins(int reader) const
{
    const auto it = readers_.find(reader);
    return it != readers_.end() ? cleaner_.joins() - it->second.joinsBefore : 0;
}

void LiveCapture::shutDown()
{
    // Set before the requests are deleted, so that a coroutine resumed by their end sees it and
    // returns instead of trying again.
    stopping_ = true;
    requests_.reset();
    running_ = false;
    connection_.reset();
    readers_.clear();
}

int LiveCapture::retryDelayMs(int failures)
{
    // 1, 2, 4 s, then every 5 s: a provider that restarts is found again soon, one that is down
    // is not hammered.
    if (failures <= 0)
        return 0;
    // Three failures give 1000 << 2 = 4000. The fourth takes the fixed 5000, and the return above
    // keeps the shift count from going negative.
    return failures >= 4 ? 5000 : 1000 << (failures - 1);
}

void LiveCapture::start()
{
    if (running_)
        return;
    running_ = true;
    started_ = true;
    stopping_ = false;
    connection_.emplace();
    // The coroutine begins inside this call and goes on from the event loop after its first wait,
    // so the flags and the connection hold must be set before it.
    run();
}

void LiveCapture::stop()
{
    if (!running_)
        return;
    stopping_ = true;
    // The order matters: the requests end first so that no new bytes come, then the cleaner gives
    // up what it holds, and the readers get it while running() is still true. finished() comes
    // last, when the state is settled.
    requests_.reset();
    cleaner_.finish();
    deliver();
    running_ = false;
    connection_.reset();
    emit finished();
}

QCoro::Task<> LiveCapture::run()
{
    QPointer<LiveCapture> self(this);
    int failures = 0;
    while (self && !stopping_) {
        // A new owner for each attempt: replacing the old one ends whatever requests the last
        // attempt left behind.
        requests_ = std::make_unique<QObject>();
        fatal_.reset();
        gotData_ = false;
        const QString why = co_await attempt();
        if (!self || stopping_)
            co_return;
        // The cleaner must know of the break before bytes of the next connection reach it. What it
        // has ready goes out now instead of after the pause, and may still set gotData_, which is
        // read below.
        cleaner_.breakStream();
        if (const QString refusal = deliver(); !refusal.isEmpty()) {
            failure_ = refusal;
            break;
        }
        // Already set when the last reader refused its bytes during the attempt; that reason is
        // kept.
        if (!failure_.isEmpty())
            break;
        // An attempt that gave data starts the count again at 1. A stream that never gave any
        // waits 1 s, then 2 s, and is given up at the third failure; once data has come, the count
        // sets the pause but no longer ends the capture.
        failures = gotData_ ? 1 : failures + 1;
        if (fatal_.value_or(false) || (!everGotData_ && failures >= kAttemptsBeforeData)) {
            failure_ = why;
            break;
        }
        if (!everGotData_)
            emit attemptFailedBeforeData(why);
        // A slot of the signal just sent may have stopped the capture or let it go.
        if (!self || stopping_)
            co_return;
        noteGap(why);
        co_await delay(retryDelayMs(failures));
    }
    if (!self || stopping_)
        co_return;
    qCWarning(lcMedia).noquote() << "Live capture gave up:" << failure_;
    requests_.reset();
    running_ = false;
    connection_.reset();
    emit finished();
}

void LiveCapture::noteGap(const QString& why)
{
    if (!everGotData_)
        return;  // nothing kept yet: a failed first try is no gap in anything
    ++gaps_;
    qCInfo(lcMedia).noquote() << "Live capture gap:" << why;
    emit gap(why);
}

QString LiveCapture::feed(QByteArrayView bytes)
{
    cleaner_.push(bytes);
    // Another attempt would bring the same kind of data, so this is marked as final and run() does
    // not retry.
    if (cleaner_.notTransportStream()) {
        fatal_ = true;
        return tr("The stream is not an MPEG transport stream");
    }
    return deliver();
}

QString LiveCapture::deliver()
{
    const QByteArray bytes = cleaner_.takeOutput();
    const QList<ts::TsCleaner::KeyFrame> keyFrames = cleaner_.takeKeyFrames();
    if (bytes.isEmpty())
        return {};
    gotData_ = everGotData_ = true;
    // The offset of this chunk's first byte, taken before the count moves on: with 1000 delivered
    // and 188 new bytes it is 1000, and delivered_ becomes 1188.
    const qint64 chunkOffset = std::exchange(delivered_, delivered_ + bytes.size());
    // Refusals are gathered first and the readers erased after the loop, since erasing one inside
    // it would invalidate the iterator in use.
    QList<QPair<int, QString>> refused;
    for (auto& [id, reader] : readers_)
        if (QString refusal = handTo(reader, bytes, keyFrames, chunkOffset); !refusal.isEmpty())
            refused.append({id, refusal});
    for (const auto& entry : refused) {
        readers_.erase(entry.first);
        // Told once the delivery is over: the owner may end things that are still on the stack.
        QTimer::singleShot(0, this, [this, id = entry.first, refusal = entry.second] { emit readerRefused(id, refusal); });
    }
    if (!refused.isEmpty() && readers_.empty()) {
        // Nobody is left to read: the capture ends for the last reader's reason.
        failure_ = refused.last().second;
        fatal_ = true;
        return failure_;
    }
    emit progressed();
    return {};
}

QString LiveCapture::handTo(Reader& reader, const QByteArray& bytes, const QList<ts::TsCleaner::KeyFrame>& keyFrames, qint64 chunkOffset)
{
    Delivery delivery;
    if (reader.joined) {
        delivery.bytes = bytes;
    } else {
        // A reader that came while the stream ran starts at a key frame, the tables before it.
        if (keyFrames.isEmpty())
            return {};
        // Say the chunk starts at 10000, the key frame lies at 10376 and the tables take 376
        // bytes. The base is then 10000, the reader gets the tables and the chunk from its byte
        // 376 on, and the key frame is reported at 376, right behind the tables.
        const ts::TsCleaner::KeyFrame& first = keyFrames.first();
        const QByteArray tables = cleaner_.programTables();
        reader.joined = true;
        reader.baseOffset = first.offset - tables.size();
        reader.baseMediaMs = first.mediaMs;
        delivery.bytes = tables + bytes.mid(first.offset - chunkOffset);
    }
    delivery.keyFrames.reserve(keyFrames.size());
    for (const ts::TsCleaner::KeyFrame& key : keyFrames)
        if (key.offset >= reader.baseOffset)
            delivery.keyFrames.append({key.offset - reader.baseOffset, key.mediaMs - reader.baseMediaMs});
    delivery.mediaMs = cleaner_.mediaMs() - reader.baseMediaMs;
    // Called while deliver() walks the readers, so a sink that wants to leave returns a text and
    // must not call removeReader() itself.
    return reader.sink ? reader.sink(delivery) : QString();
}

QCoro::Task<QString> LiveCapture::attempt()
{
    QPointer<LiveCapture> self(this);
    enum class Kind { Unknown, Stream, Playlist };
    Kind kind = Kind::Unknown;
    QByteArray head;
    qint64 received = 0;
    HttpRequest request = HttpRequest::get(address_, true, liveBodyLimits());
    request.headers = headerList(headers_);
    request.owner = requests_.get();
    // The captured locals live in the coroutine's frame, so the references hold while send() is
    // awaited. Chunks of 5 and 6 bytes are gathered to 11 before the kind is decided.
    request.sink = [this, &kind, &head, &received](QByteArrayView chunk) -> QString {
        received += chunk.size();
        if (kind == Kind::Stream)
            return feed(chunk);
        head.append(chunk.data(), chunk.size());
        if (kind == Kind::Playlist)
            return head.size() > kMaxPlaylistBytes ? tr("The playlist is too big") : QString();
        if (head.size() < 8)
            return {};
        kind = ts::looksLikeHls(head) ? Kind::Playlist : Kind::Stream;
        if (kind == Kind::Playlist)
            return {};
        // The bytes held back for the decision go in first, so the stream loses nothing; later
        // chunks skip the buffer.
        const QByteArray first = std::exchange(head, {});
        return feed(first);
    };
    const HttpResponse response = co_await HttpClient::instance().send(std::move(request));
    if (!self || stopping_)
        co_return QString();
    if (kind == Kind::Playlist && response.ok()) {
        // After a redirect, relative addresses in the playlist count from where it was finally
        // found.
        QUrl base = response.finalUrl.isValid() ? response.finalUrl : address_;
        co_return co_await followPlaylist(base, head);
    }
    // A refusal by the server is final only while no data has come. Later the same status is
    // treated as a passing failure.
    if (response.status >= 400 && response.status < 500 && !everGotData_)
        fatal_ = true;
    // A certificate the system does not trust stays untrusted however often it is tried.
    if (response.failure == HttpFailure::Certificate)
        fatal_ = true;
    // A short answer without a single packet in it (an error page sent as 200).
    if (kind != Kind::Playlist && !everGotData_ && received > 0) {
        fatal_ = true;
        co_return tr("The stream is not an MPEG transport stream");
    }
    if (!response.error.isEmpty())
        co_return response.error;
    // A live body that closes without an error is an end like the others, and run() connects
    // again.
    co_return tr("The stream ended");
}

// Nothing after the wait touches the capture, which may be gone by then; the callers check. `why`
// must point to something that outlives the wait, as a local of the awaiting coroutine does.
QCoro::Task<std::optional<QByteArray>> LiveCapture::fetchWhole(QUrl address, QString* why, bool playlist)
{
    HttpRequest request = HttpRequest::get(address, true, playlist ? playlistLimits() : segmentLimits());
    request.headers = headerList(headers_);
    request.owner = requests_.get();
    const HttpResponse response = co_await HttpClient::instance().send(std::move(request));
    if (!response.ok()) {
        *why = response.error;
        co_return std::nullopt;
    }
    co_return response.body;
}

QCoro::Task<QString> LiveCapture::followPlaylist(QUrl address, QByteArray body)
{
    QPointer<LiveCapture> self(this);
    const int maxHeight = StreamQualityPrefs::maxVideoHeight();
    ts::HlsPlaylist playlist = ts::parseHlsPlaylist(body, address, maxHeight);
    if (playlist.master) {
        if (!playlist.variant.isValid()) {
            fatal_ = true;
            co_return tr("The playlist names no stream");
        }
        address = playlist.variant;
    }
    // Says that the playlist in hand is still unused. A media playlist is worked through at once,
    // while a master's variant has to be fetched first.
    bool fresh = !playlist.master;
    int emptyReloads = 0;
    while (self && !stopping_) {
        if (!fresh) {
            QString why;
            const std::optional<QByteArray> text = co_await fetchWhole(address, &why, true);
            if (!self || stopping_)
                co_return QString();
            if (!text)
                co_return why;
            playlist = ts::parseHlsPlaylist(*text, address, maxHeight);
        }
        fresh = false;
        if (playlist.encrypted) {
            fatal_ = true;
            co_return tr("The stream is encrypted");
        }
        bool added = false;
        // A capture starts at the newest segment, as near the live edge as it can: what went
        // before it was not asked for.
        if (lastSequence_ < 0 && !playlist.segments.isEmpty())
            lastSequence_ = playlist.segments.last().sequence - 1;
        // If the first playlist lists 100 to 105, lastSequence_ becomes 104 and only 105 is
        // fetched. The number is kept across attempts, so a new connection goes on behind the last
        // segment tried.
        for (const ts::HlsSegment& segment : playlist.segments) {
            if (segment.sequence <= lastSequence_)
                continue;
            // With 105 done and 109 the oldest still listed, 109 - 105 - 1 = 3 segments are lost.
            if (lastSequence_ >= 0 && segment.sequence > lastSequence_ + 1 && everGotData_)
                noteGap(tr("%n segment(s) slid out of the playlist before they were fetched", nullptr, int(segment.sequence - lastSequence_ - 1)));
            QString why;
            const QUrl segmentAddress = segment.address;
            const std::optional<QByteArray> bytes = co_await fetchWhole(segmentAddress, &why);
            if (!self || stopping_)
                co_return QString();
            // Moved on before the result is looked at: a segment that failed is a gap and is not
            // asked for again.
            lastSequence_ = segment.sequence;
            added = true;
            if (!bytes) {
                cleaner_.breakStream();
                noteGap(tr("A segment could not be fetched: %1").arg(why));
                continue;
            }
            if (const QString refusal = feed(*bytes); !refusal.isEmpty())
                co_return refusal;
        }
        // Tested after the loop, so the last segments of a playlist that closes are still fetched.
        if (playlist.ended)
            co_return tr("The stream ended");
        if (playlist.segments.isEmpty() && ++emptyReloads > 3)
            co_return tr("The playlist lists no segments");
        // A playlist is looked at again after a segment's time when it grew, else after half of it.
        // Within sane bounds, whatever the playlist says: never a flood of reloads, never an hour's sleep.
        const double target = playlist.targetSeconds > 0 ? playlist.targetSeconds : 2.0;
        // A target of 6 s gives 6000 after new segments and 3000 without; with no target it is
        // 2000 or 1000. The clamp comes before the conversion, so a huge target cannot overflow
        // the int.
        const int wait = int(std::clamp((added ? target : target / 2) * 1000, double(kMinReloadMs), double(kMaxReloadMs)));
        co_await delay(wait);
    }
    co_return QString();
}

}  // namespace quorvel
