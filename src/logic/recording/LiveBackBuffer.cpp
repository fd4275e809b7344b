/*
 * Connects a shared channel capture to a disk store and publishes that store on the loopback
 * server under a token. Delivered bytes pass through append into the store, and the addresses
 * given out combine the token with a byte offset. The constructor only registers and connects;
 * start sets the capture going. A refused reader and a capture that fails both end in failure_ and
 * the failed signal.
 */
#include "logic/recording/LiveBackBuffer.h"

#include "platform/network/BackBufferServer.h"

#include <QDir>
#include <QUuid>

namespace quorvel {

LiveBackBuffer::LiveBackBuffer(const QUrl& address, const HttpHeaders& headers, qint64 windowMs, QObject* parent)
    : QObject(parent),
      store_(std::make_shared<BackBufferStore>(QDir(BackBufferStore::root()).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces)),
                                               windowMs, maxBytesFor(windowMs))),
      capture_(LiveCapture::forChannel(address, headers))
{
    token_ = BackBufferServer::instance().publish(store_);
    reader_ = capture_->addReader([this](const LiveCapture::Delivery& delivery) { return append(delivery); });
    connect(capture_.get(), &LiveCapture::gap, this, [this](const QString& why) {
        store_->markGap();
        emit gap(why);
    });
    connect(capture_.get(), &LiveCapture::attemptFailedBeforeData, this, &LiveBackBuffer::attemptFailedBeforeData);
    connect(capture_.get(), &LiveCapture::readerRefused, this, [this](int id, const QString& why) {
        // The capture may serve other readers, whose refusals do not concern this buffer.
        if (id != reader_)
            return;
        // Cleared before failed is emitted, so that a finished signal after it does not report a
        // second failure.
        reader_ = 0;
        failure_ = why;
        emit failed(why);
    });
    connect(capture_.get(), &LiveCapture::finished, this, [this] {
        // A capture that ends without a failure text was simply stopped, which is no error.
        if (!reader_ || capture_->failure().isEmpty())
            return;
        reader_ = 0;
        failure_ = capture_->failure();
        emit failed(failure_);
    });
}

LiveBackBuffer::~LiveBackBuffer()
{
    // Disconnected first, because removing the last reader stops the capture, which emits
    // finished. That removal may also deliver held bytes to append, so the store is withdrawn only
    // afterwards.
    capture_->disconnect(this);
    if (reader_)
        capture_->removeReader(reader_);
    BackBufferServer::instance().withdraw(token_);
}

void LiveBackBuffer::start() { capture_->start(); }

QString LiveBackBuffer::append(const LiveCapture::Delivery& delivery)
{
    QList<BackBufferStore::Mark> marks;
    marks.reserve(delivery.keyFrames.size());
    for (const auto& key : delivery.keyFrames)
        marks.append({key.offset, key.mediaMs});
    // Taken before the bytes go in, so that becameReady marks the change and is not sent with each
    // delivery.
    const bool wasReady = ready();
    // The tables are stored before the bytes, so a reader that sees a new key frame finds them
    // there.
    store_->setProgramTables(capture_->programTables());
    const QString refusal = store_->append(delivery.bytes, marks, delivery.mediaMs);
    if (refusal.isEmpty()) {
        emit grew();
        if (!wasReady && ready())
            emit becameReady();
    }
    return refusal;
}

void LiveBackBuffer::closeReaders() const { BackBufferServer::instance().closeReaders(token_); }

QUrl LiveBackBuffer::startAddress() const { return BackBufferServer::instance().address(token_, -1); }

QUrl LiveBackBuffer::liveAddress() const
{
    const auto key = store_->newestKeyFrame();
    return key ? BackBufferServer::instance().address(token_, key->offset) : QUrl();
}

QUrl LiveBackBuffer::addressAt(qint64 mediaMs, qint64* startMs) const
{
    const auto key = store_->keyFrameFor(mediaMs);
    if (!key)
        return {};
    // The frame's own time is handed back because it can differ from the one asked for: with
    // frames at 2000 and 4000, a request for 3000 starts at 2000.
    if (startMs)
        *startMs = key->mediaMs;
    return BackBufferServer::instance().address(token_, key->offset);
}

}  // namespace quorvel
