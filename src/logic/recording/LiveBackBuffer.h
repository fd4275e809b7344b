#pragma once

// A live channel kept while it is watched: a LiveCapture fills a BackBufferStore, which the
// loopback server hands to the engine. The capture is the channel's shared one, so a recording of
// the channel watched costs no second connection. The player opens the buffer instead of the channel, so
// it can pause, go back and return to live whatever the engine.

#include "logic/recording/BackBufferStore.h"
#include "logic/recording/LiveCapture.h"

#include <memory>

namespace quorvel {

class LiveBackBuffer : public QObject {
    Q_OBJECT
public:
    LiveBackBuffer(const QUrl& address, const HttpHeaders& headers, qint64 windowMs, QObject* parent = nullptr);
    ~LiveBackBuffer() override;

    void start();
    // The engine's address for a start at the first key frame kept, which waits for one.
    QUrl startAddress() const;
    // The engine's address for a start at the newest key frame (empty before the first one).
    QUrl liveAddress() const;
    // The engine's address for a start at the key frame at or before `mediaMs`, and that frame.
    QUrl addressAt(qint64 mediaMs, qint64* startMs) const;
    // Ends the engine's present connection to the buffer; see BackBufferServer::closeReaders.
    void closeReaders() const;
    const BackBufferStore& store() const { return *store_; }
    bool ready() const { return store_->newestKeyFrame().has_value(); }
    QString failure() const { return failure_; }

    // The bound on disk for a window: generous for a high-rate channel (20 Mbit/s).
    static qint64 maxBytesFor(qint64 windowMs) { return windowMs / 1000 * 2500 * 1024; }

signals:
    void grew();
    void becameReady();
    void gap(const QString& why);
    void attemptFailedBeforeData(const QString& why);
    void failed(const QString& why);

private:
    QString append(const LiveCapture::Delivery& delivery);

    std::shared_ptr<BackBufferStore> store_;
    QString token_;
    std::shared_ptr<LiveCapture> capture_;
    int reader_ = 0;  // 0 once let go
    QString failure_;
};

}  // namespace quorvel
