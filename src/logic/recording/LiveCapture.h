#pragma once

// Reads a live stream for as long as it is wanted and hands on clean transport-stream bytes
// (TsCleaner). An MPEG-TS address is read as one endless body; an HLS address is followed
// segment by segment, each fetched once and in order. A connection that breaks, a segment that
// cannot be had or a playlist whose window slid past segments never fetched is a gap: it is
// logged and counted, and the capture goes on (the timeline mended across it). Only a stream that
// never gave a byte is given up, with the reason.
//
// One capture serves everyone who reads the same channel (the player's back buffer and a
// recording of the channel watched): one connection to the provider, not one each. A reader that
// joins a running capture starts at the next key frame, with the programme tables before it, so
// its bytes make a stream of their own.

#include "logic/player/ProviderConnections.h"
#include "logic/recording/HlsMediaPlaylist.h"
#include "logic/recording/TsCleaner.h"
#include "platform/media/MediaEngine.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace quorvel {

class LiveCapture : public QObject {
    Q_OBJECT
public:
    // What a reader is handed: clean bytes, the key frames among them, and the media time
    // reached, all counted from the reader's own first byte.
    struct Delivery {
        QByteArray bytes;
        QList<ts::TsCleaner::KeyFrame> keyFrames;
        qint64 mediaMs = 0;
    };
    // A text back lets the reader go with that reason (its disk is full): readerRefused() says so.
    using Sink = std::function<QString(const Delivery& delivery)>;

    LiveCapture(const QUrl& address, const HttpHeaders& headers, QObject* parent = nullptr);
    ~LiveCapture() override;

    // The capture of this channel that runs now, shared, else a new one (not started).
    static std::shared_ptr<LiveCapture> forChannel(const QUrl& address, const HttpHeaders& headers);
    // A capture of this channel runs: one more reader costs no connection.
    static bool capturing(const QUrl& address, const HttpHeaders& headers);

    // A reader from now on; its id.
    int addReader(Sink sink);
    // The reader is let go. The last one's going ends the capture, what it held handed on first.
    void removeReader(int id);
    bool reads(int id) const { return readers_.count(id) > 0; }

    void start();
    // Ends the capture: what is unfinished is handed on, the requests end, finished() follows.
    void stop();

    bool running() const { return running_; }
    // For one reader, since it joined.
    qint64 mediaMs(int reader) const;
    int gaps(int reader) const;
    int joins(int reader) const;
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
    void readerRefused(int id, const QString& why);
    // An attempt failed before the stream gave any byte; the capture tries again.
    void attemptFailedBeforeData(const QString& why);
    void finished();

private:
    QCoro::Task<> run();
    // One connection: an endless MPEG-TS body, or an HLS playlist followed until it fails.
    // Returns why it ended.
    QCoro::Task<QString> attempt();
    QCoro::Task<QString> followPlaylist(QUrl address, QByteArray body);
    QCoro::Task<std::optional<QByteArray>> fetchWhole(QUrl address, QString* why, bool playlist = false);
    QString feed(QByteArrayView bytes);
    QString deliver();
    void noteGap(const QString& why);
    // Ends the requests and lets the connection go; no signal.
    void shutDown();

    struct Reader {
        Sink sink;
        bool joined = false;     // has had its first byte
        qint64 baseOffset = 0;   // the capture's offset of the reader's first byte, less the tables before it
        qint64 baseMediaMs = 0;
        int gapsBefore = 0;
        int joinsBefore = 0;
    };
    // Hands a reader its part of what came; a refusal back.
    QString handTo(Reader& reader, const QByteArray& bytes, const QList<ts::TsCleaner::KeyFrame>& keyFrames, qint64 chunkOffset);

    QUrl address_;
    HttpHeaders headers_;
    std::map<int, Reader> readers_;
    int nextReader_ = 1;
    qint64 delivered_ = 0;  // clean bytes handed on so far
    bool started_ = false;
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
