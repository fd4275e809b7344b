#pragma once

// Reads a live stream for as long as it is wanted and hands on clean transport-stream bytes
// (TsCleaner). An MPEG-TS address is read as one endless body; an HLS address is followed
// segment by segment, each fetched once and in order. A connection that breaks, a segment that
// cannot be had or a playlist whose window slid past segments never fetched is a gap: it is
// logged and counted, and the capture goes on (the timeline mended across it). Only a stream that
// never gave a byte is given up, with the reason.

#include "logic/player/ProviderConnections.h"
#include "logic/recording/HlsMediaPlaylist.h"
#include "logic/recording/TsCleaner.h"
#include "platform/media/MediaEngine.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>

namespace quorvel {

class LiveCapture : public QObject {
    Q_OBJECT
public:
    // Handed the clean bytes and the key frames among them (offsets in the whole clean stream).
    // A text back ends the capture as failed for that reason (the disk is full).
    using Sink = std::function<QString(const QByteArray& bytes, const QList<ts::TsCleaner::KeyFrame>& keyFrames)>;

    LiveCapture(const QUrl& address, const HttpHeaders& headers, Sink sink, QObject* parent = nullptr);
    ~LiveCapture() override;

    void start();
    // Ends the capture: the requests end, what is unfinished is dropped, finished() follows.
    void stop();

    bool running() const { return running_; }
    qint64 bytes() const { return cleaner_.bytesOut(); }
    qint64 mediaMs() const { return cleaner_.mediaMs(); }
    int gaps() const { return gaps_; }
    int joins() const { return cleaner_.joins(); }
    // Why the capture gave up; empty while it runs or when it was stopped.
    QString failure() const { return failure_; }
    QByteArray programTables() const { return cleaner_.programTables(); }

    // The pause before the next attempt after `failures` in a row.
    static int retryDelayMs(int failures);
    // Attempts in a row that may fail before a stream that never gave a byte is given up.
    static constexpr int kAttemptsBeforeData = 3;
    // No byte for this long: the connection is taken for lost and made again.
    static constexpr int kSilenceMs = 12000;

signals:
    void progressed();
    void gap(const QString& why);
    // An attempt failed before the stream gave any byte; the capture tries again.
    void attemptFailedBeforeData(const QString& why);
    void finished();

private:
    QCoro::Task<> run();
    // One connection: an endless MPEG-TS body, or an HLS playlist followed until it fails.
    // Returns why it ended.
    QCoro::Task<QString> attempt();
    QCoro::Task<QString> followPlaylist(QUrl address, QByteArray body);
    QCoro::Task<std::optional<QByteArray>> fetchWhole(QUrl address, QString* why);
    QString feed(QByteArrayView bytes);
    QString deliver();
    void noteGap(const QString& why);

    QUrl address_;
    HttpHeaders headers_;
    Sink sink_;
    ts::TsCleaner cleaner_;
    bool running_ = false;
    bool stopping_ = false;
    bool gotData_ = false;  // since the last failure
    bool everGotData_ = false;
    QString failure_;
    int gaps_ = 0;
    qint64 lastSequence_ = -1;
    std::optional<bool> fatal_;  // the last attempt's end cannot be helped by trying again
    std::unique_ptr<QObject> requests_;  // owner of the running requests: deleting it ends them
    std::optional<ProviderConnections::Hold> connection_;  // while it runs
};

}  // namespace quorvel
