/*
 * Fetches one address into one file as a coroutine and reports the end as a TransferResult. run()
 * makes the folder and starts runPlain(), which asks for the bytes after those already on disk and
 * hands over to runHls() when the answer looks like a playlist. runHls() follows master playlists
 * down to a media playlist and appends its segments in order. Both vet the address they are about
 * to request and put a ReplyGuard on the reply. The shared CancelToken stops a transfer: its
 * signal aborts the reply in progress, and the token tells a cancelled transfer from a failed one.
 */
#include "logic/services/Transfer.h"

#include "logic/player/StreamAddressPolicy.h"
#include "repository/api/ReplyGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <QNetworkReply>
#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroSignal>

#include <cmath>

namespace quorvel {

namespace {

constexpr qint64 kMiB = 1024 * 1024;
constexpr qint64 kCopyChunk = 1 * kMiB;

// A download may run for hours and pause now and then, but it may not crawl forever: fewer than
// 1 KiB in a minute ends it (the user can resume it). Playlists and segments are held in memory
// while they arrive, so they have a size bound; a file goes straight to disk and has none.
TransferLimits downloadLimits(qint64 maxBody)
{
    TransferLimits limits;
    limits.silenceMs = 0;
    limits.lowSpeedBytes = 1024;
    limits.lowSpeedWindowMs = 60000;
    limits.maxBodyBytes = maxBody;
    return limits;
}
constexpr qint64 kMaxPlaylist = 16 * kMiB;
constexpr qint64 kMaxSegment = 256 * kMiB;

QString networkError(QNetworkReply* reply)
{
    return QStringLiteral("network error: ") +
           QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply->error()));
}

// Qt's codes from 1 up to the proxy group mean that the connection itself broke. A refused
// connection (1) counts, while a missing page (203) does not, so HTTP error answers are left to
// the callers' status checks.
bool transportFailed(QNetworkReply* reply)
{
    return reply->error() > QNetworkReply::NoError && reply->error() < QNetworkReply::ProxyConnectionRefusedError;
}

// Waits for a reply to finish, aborting it when the token is cancelled.
QCoro::Task<void> finishOrCancel(QNetworkReply* reply, CancelToken* token)
{
    // The queued connection runs the abort from the event loop of the reply's thread, whichever
    // thread cancels. The signal is emitted only once, so a token cancelled before this line needs
    // the direct check that follows.
    QObject::connect(token, &CancelToken::cancelled, reply, &QNetworkReply::abort, Qt::QueuedConnection);
    if (token->isCancelled())
        reply->abort();
    // The abort may already have finished the reply, and then there is nothing left to wait for.
    if (!reply->isFinished())
        co_await qCoro(reply).waitForFinished();
}

}  // namespace

void CancelToken::cancel(const QString& reason)
{
    // A later call still replaces the reason, but exchange() hands back the former flag, so only
    // the first call emits the signal.
    reason_ = reason;
    if (!cancelled_.exchange(true))
        emit cancelled();
}

QString CancelToken::reason() const { return reason_; }

Transfer::Transfer(QNetworkAccessManager& network, TransferOptions options, std::shared_ptr<CancelToken> token)
    : network_(network), options_(std::move(options)), token_(std::move(token))
{
}

QNetworkRequest Transfer::request(const QUrl& url) const
{
    QNetworkRequest request(url);
    // Redirects are followed, except from https down to http. The reply's url() can therefore
    // differ from the address asked for.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    if (!options_.userAgent.isEmpty())
        request.setHeader(QNetworkRequest::UserAgentHeader, options_.userAgent);
    if (!options_.referer.isEmpty())
        request.setRawHeader("Referer", options_.referer);
    // No receive time limit for the body: a long download may pause; connecting is bounded.
    request.setTransferTimeout(0);
    return request;
}

bool Transfer::looksLikeHls(const QByteArray& contentType, const QUrl& requested, const QUrl& final)
{
    // Servers often send playlists under a general content type, so the address counts as well,
    // both before and after redirects. The suffix may stand anywhere in it, as in list.m3u8?id=1.
    const QByteArray type = contentType.toLower();
    return type.contains("mpegurl") || type.contains("m3u8") || requested.toString().contains(QLatin1String(".m3u8")) ||
           final.toString().contains(QLatin1String(".m3u8"));
}

QList<QUrl> Transfer::playlistEntries(const QByteArray& text, const QUrl& playlistUrl, bool* master)
{
    QList<QUrl> entries;
    *master = text.contains("EXT-X-STREAM-INF");
    for (const QByteArray& raw : text.split('\n')) {
        // Trimming also drops the carriage return of files with Windows line ends, which would
        // otherwise become part of the address.
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Relative entries are resolved against the playlist's own address: seg1.ts named in
        // /a/list.m3u8 becomes /a/seg1.ts.
        entries << (line.startsWith(QLatin1String("http")) ? QUrl(line) : playlistUrl.resolved(QUrl(line)));
        if (*master)
            break;  // the first variant only
    }
    return entries;
}

QCoro::Task<TransferResult> Transfer::run()
{
    // Opening a file for writing does not create its folders, so they must exist first.
    QDir().mkpath(QFileInfo(options_.filePath).absolutePath());
    co_return co_await runPlain();
}

// Downloads come from the network only, over the schemes a provider may name.
QString Transfer::refusalFor(const QUrl& url)
{
    const StreamAddressPolicy::Verdict verdict = StreamAddressPolicy::vet(url.toString(QUrl::FullyEncoded));
    if (!verdict.allowed)
        return QStringLiteral("the address is refused: ") + verdict.reason;
    // The policy can allow an address and still mark it as local; a download turns those down too.
    if (verdict.local)
        return QStringLiteral("the address is refused: a download comes from the network");
    return {};
}

QCoro::Task<TransferResult> Transfer::runPlain()
{
    TransferResult result;
    if (const QString refusal = refusalFor(options_.url); !refusal.isEmpty()) {
        result.error = refusal;
        co_return result;
    }
    QFile file(options_.filePath);
    // The length on disk is the resume offset. With 5000 bytes present the request says
    // "bytes=5000-", which is the first missing byte because offsets count from 0. An absent or
    // empty file sends no Range header.
    qint64 existing = QFileInfo::exists(options_.filePath) ? QFileInfo(options_.filePath).size() : 0;

    QNetworkRequest req = request(options_.url);
    if (existing > 0)
        req.setRawHeader("Range", "bytes=" + QByteArray::number(existing) + "-");
    QNetworkReply* reply = network_.get(req);
    reply->setReadBufferSize(16 * kMiB);  // memory stays flat whatever the file's size
    // Every co_return below releases the reply through this guard. Deletion is deferred because
    // the coroutine may be resumed from one of the reply's own signals.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> guard(reply, [](QNetworkReply* r) { r->deleteLater(); });
    auto* bounds = new ReplyGuard(reply, downloadLimits(0));

    // Wait for the status line and headers (or the end).
    bool headersIn = false;
    ReplyGate gate;
    // Connected ahead of the gate, so the flag is already set when the gate wakes the coroutine.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&headersIn] { headersIn = true; });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &gate, &ReplyGate::fire);
    QObject::connect(reply, &QNetworkReply::finished, &gate, &ReplyGate::fire);
    QObject::connect(token_.get(), &CancelToken::cancelled, reply, &QNetworkReply::abort, Qt::QueuedConnection);
    if (token_->isCancelled())
        reply->abort();
    if (!headersIn && !reply->isFinished()) {
        const auto opened = co_await qCoro(&gate, &ReplyGate::opened, std::chrono::milliseconds(options_.connectTimeoutMs));
        // An expired wait counts as a timeout only if neither headers nor an end have come in the
        // meantime.
        if (!opened.has_value() && !headersIn && !reply->isFinished()) {
            reply->abort();
            result.error = QStringLiteral("no answer within %1 ms").arg(options_.connectTimeoutMs);
            co_return result;
        }
    }

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Cancelling aborts the reply, which then carries a network error too. Testing the token first
    // keeps a pause from being reported as a failure.
    if (token_->isCancelled()) {
        result.outcome = TransferResult::Outcome::Cancelled;
        co_return result;
    }
    if (bounds->failure() != HttpFailure::None) {
        result.error = bounds->reason();
        co_return result;
    }
    // A missing status attribute converts to 0. The reply is allowed to end first, so that its
    // final error can be named.
    if (status == 0) {
        co_await finishOrCancel(reply, token_.get());
        result.error = transportFailed(reply) ? networkError(reply) : QStringLiteral("no answer from the server");
        co_return result;
    }
    if (looksLikeHls(reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), options_.url, reply->url())) {
        // The address after redirects is passed on, because relative entries must resolve against
        // it. This answer is dropped and runHls() requests the playlist again under its own size
        // bound.
        const QUrl playlist = reply->url();
        reply->abort();
        co_return co_await runHls(playlist, 0);
    }
    // A server that refuses a range for a file it already sent whole answers 416: start over.
    if (status == 416 && existing > 0) {
        // Once the file is gone, the second pass finds no bytes on disk, sends no Range header and
        // cannot enter this branch again.
        reply->abort();
        QFile::remove(options_.filePath);
        co_return co_await runPlain();
    }
    if (status < 200 || status > 299) {
        // An error page is not the video: nothing is written.
        reply->abort();
        result.error = QStringLiteral("the server answered with status %1").arg(status);
        co_return result;
    }

    const bool partial = status == 206;
    // Any success other than 206 carries the file from its first byte, so appending it would
    // repeat the part already held.
    if (existing > 0 && !partial) {
        QFile::remove(options_.filePath);
        existing = 0;
    }
    bool lengthKnown = false;
    // A partial answer gives only the length of the remainder: 3000 bytes on disk and a 206 of
    // length 7000 make a total of 10000.
    const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&lengthKnown);
    // The size of the whole file: the length of this answer plus what we already have. Without a
    // length it is unknown (0), whatever part we already hold.
    const qint64 total = lengthKnown ? length + (partial ? existing : 0) : 0;
    if (!file.open(partial ? QIODevice::Append : (QIODevice::WriteOnly | QIODevice::Truncate))) {
        reply->abort();
        result.error = QStringLiteral("cannot write %1: %2").arg(options_.filePath, file.errorString());
        co_return result;
    }

    qint64 downloaded = existing;
    QString writeError;
    // One buffer for the whole transfer: a fresh allocation per read costs a map, page faults and
    // an unmap each time, which at loopback speed is most of the work.
    QByteArray buffer(kCopyChunk, Qt::Uninitialized);
    // Moves what the reply has buffered into the file. It serves both as the readyRead handler and
    // as a direct call, and does nothing once a write has failed or the token is cancelled.
    auto drain = [&] {
        while (reply->bytesAvailable() > 0 && writeError.isEmpty() && !token_->isCancelled()) {
            const qint64 n = reply->read(buffer.data(), buffer.size());
            if (n <= 0)
                break;
            if (file.write(buffer.constData(), n) != n) {
                // Stored before the abort, since the abort ends the wait below and leaves a
                // network error that must not hide this cause.
                writeError = QStringLiteral("cannot write %1: %2").arg(options_.filePath, file.errorString());
                reply->abort();
                return;
            }
            downloaded += n;
            bool report;
            // Without a size, the remainder is smaller than n just when the last n bytes reached
            // or crossed a MiB boundary: going from 1048000 to 1049000 leaves 424, below 1000.
            // With a size, the whole percent must have risen, or this is the first chunk of a
            // fresh file.
            if (total < 1)
                report = downloaded % kMiB < n;
            else
                report = (100 * downloaded) / total > (100 * (downloaded - n)) / total || downloaded == n;
            if (!report)
                continue;
            // With no size there is no true fraction, so a fixed 0.01 shows that something has
            // arrived.
            double fraction = total < 1 ? 0.0 : double(downloaded) / double(total);
            if (total < 1 && downloaded > 0)
                fraction = 0.01;
            emit progress(fraction, downloaded, total);
            // Reached only after a progress report, so a chunk ending at 35 percent is stored and
            // one ending at 36 is not.
            const bool store = total < 1 ? downloaded % (5 * kMiB) < n : ((100 * downloaded) / total) % 5 == 0;
            if (store)
                emit storeProgress(fraction);
        }
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, drain);
    // Bytes that came with the headers announced themselves before the handler was connected, so
    // they are fetched here.
    drain();
    if (!reply->isFinished())
        co_await qCoro(reply).waitForFinished();
    // Takes whatever was still buffered when the reply finished.
    drain();
    // QFile buffers writes, so a full disk may show up only at this flush.
    file.flush();
    const bool flushed = file.error() == QFileDevice::NoError;
    file.close();

    result.bytes = downloaded;
    if (token_->isCancelled()) {
        result.outcome = TransferResult::Outcome::Cancelled;
    } else if (!writeError.isEmpty()) {
        result.error = writeError;
    } else if (bounds->failure() != HttpFailure::None) {
        result.error = bounds->reason();
    } else if (!flushed) {
        result.error = QStringLiteral("cannot write %1: %2").arg(options_.filePath, file.errorString());
    } else if (total > 0 && downloaded != total) {
        // Tested before the plain network error, so that the message also tells how much arrived.
        // The partial file stays and the next run continues from its length.
        result.error = QStringLiteral("the transfer ended after %1 of %2 bytes").arg(downloaded).arg(total);
        if (transportFailed(reply))
            result.error += QStringLiteral(" (") + networkError(reply) + QLatin1Char(')');
    } else if (transportFailed(reply)) {
        result.error = networkError(reply);
    } else {
        result.outcome = TransferResult::Outcome::Completed;
    }
    co_return result;
}

QCoro::Task<TransferResult> Transfer::runHls(QUrl playlistUrl, int depth)
{
    TransferResult result;
    result.hls = true;
    // run() starts at depth 0 and each master playlist adds one, so four playlists may be fetched
    // in a row. The bound ends the chase when a master playlist leads back to itself.
    if (depth > 3) {
        result.error = QStringLiteral("playlists nest too deeply");
        co_return result;
    }
    if (const QString refusal = refusalFor(playlistUrl); !refusal.isEmpty()) {
        result.error = refusal;
        co_return result;
    }
    QNetworkReply* reply = network_.get(request(playlistUrl));
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> guard(reply, [](QNetworkReply* r) { r->deleteLater(); });
    const auto* bounds = new ReplyGuard(reply, downloadLimits(kMaxPlaylist));
    co_await finishOrCancel(reply, token_.get());
    if (token_->isCancelled()) {
        result.outcome = TransferResult::Outcome::Cancelled;
        co_return result;
    }
    if (bounds->failure() != HttpFailure::None) {
        result.error = QStringLiteral("the playlist: ") + bounds->reason();
        co_return result;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (transportFailed(reply) || status < 200 || status > 299) {
        result.error = status > 0 ? QStringLiteral("the playlist answered with status %1").arg(status) : networkError(reply);
        co_return result;
    }
    bool master = false;
    const QList<QUrl> entries = playlistEntries(reply->readAll(), reply->url(), &master);
    if (master) {
        if (entries.isEmpty()) {
            result.error = QStringLiteral("No segments found in playlist");
            co_return result;
        }
        QUrl playlistUrlArgument = entries.first();
        co_return co_await runHls(std::move(playlistUrlArgument), depth + 1);
    }
    if (entries.isEmpty()) {
        result.error = QStringLiteral("No segments found in playlist");
        co_return result;
    }

    QFile::remove(options_.filePath);  // an HLS download always starts over
    QFile file(options_.filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        result.error = QStringLiteral("cannot write %1: %2").arg(options_.filePath, file.errorString());
        co_return result;
    }
    const int count = int(entries.size());
    // Spreads the reports: 100 segments give a step of 6, so indexes 0, 6 and so on to 96 are
    // reported, and then the last, 99. Below 20 segments the step is 1.
    const int step = count / 20 + 1;
    for (int i = 0; i < count && !token_->isCancelled(); ++i) {
        // Segment addresses come from the playlist's text, so each is vetted just before its
        // request. A refusal ends the whole download.
        if (const QString refusal = refusalFor(entries[i]); !refusal.isEmpty()) {
            result.error = QStringLiteral("segment %1: ").arg(i) + refusal;
            co_return result;
        }
        QNetworkReply* segment = network_.get(request(entries[i]));
        std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> segmentGuard(segment, [](QNetworkReply* r) { r->deleteLater(); });
        const auto* segmentBounds = new ReplyGuard(segment, downloadLimits(kMaxSegment));
        co_await finishOrCancel(segment, token_.get());
        if (token_->isCancelled())
            break;
        const int segmentStatus = segment->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (segmentBounds->failure() != HttpFailure::None || transportFailed(segment) || segmentStatus < 200 || segmentStatus > 299) {
            emit logLine(QStringLiteral("BackgroundDownloadService: Failed to download segment %1: %2")
                             .arg(i)
                             .arg(segmentBounds->failure() != HttpFailure::None ? segmentBounds->reason()
                                  : segmentStatus > 0                          ? QStringLiteral("status %1").arg(segmentStatus)
                                                                               : networkError(segment)));
        } else {
            // The segment is complete in memory before it is written, so one that breaks off
            // halfway leaves no bytes in the file.
            const QByteArray bytes = segment->readAll();
            if (file.write(bytes) != bytes.size()) {
                result.error = QStringLiteral("cannot write %1: %2").arg(options_.filePath, file.errorString());
                co_return result;
            }
            result.bytes += bytes.size();
        }
        if (i % step == 0 || i == count - 1)
            emit segmentProgress(i, count);
    }
    file.close();
    result.outcome = token_->isCancelled() ? TransferResult::Outcome::Cancelled : TransferResult::Outcome::Completed;
    co_return result;
}

}  // namespace quorvel
