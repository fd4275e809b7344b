#include "logic/recording/LiveBackBuffer.h"

#include "platform/network/BackBufferServer.h"

#include <QDir>
#include <QUuid>

namespace quorvel {

LiveBackBuffer::LiveBackBuffer(const QUrl& address, const HttpHeaders& headers, qint64 windowMs, QObject* parent)
    : QObject(parent),
      store_(std::make_shared<BackBufferStore>(QDir(BackBufferStore::root()).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces)),
                                               windowMs, maxBytesFor(windowMs))),
      capture_(address, headers, [this](const QByteArray& bytes, const QList<ts::TsCleaner::KeyFrame>& keyFrames) {
          QList<BackBufferStore::Mark> marks;
          marks.reserve(keyFrames.size());
          for (const auto& key : keyFrames)
              marks.append({key.offset, key.mediaMs});
          const bool wasReady = ready();
          store_->setProgramTables(capture_.programTables());
          const QString refusal = store_->append(bytes, marks, capture_.mediaMs());
          if (refusal.isEmpty()) {
              emit grew();
              if (!wasReady && ready())
                  emit becameReady();
          }
          return refusal;
      })
{
    token_ = BackBufferServer::instance().publish(store_);
    connect(&capture_, &LiveCapture::gap, this, [this](const QString& why) {
        store_->markGap();
        emit gap(why);
    });
    connect(&capture_, &LiveCapture::attemptFailedBeforeData, this, &LiveBackBuffer::attemptFailedBeforeData);
    connect(&capture_, &LiveCapture::finished, this, [this] {
        if (!capture_.failure().isEmpty())
            emit failed(capture_.failure());
    });
}

LiveBackBuffer::~LiveBackBuffer()
{
    capture_.disconnect(this);
    capture_.stop();
    BackBufferServer::instance().withdraw(token_);
}

void LiveBackBuffer::start() { capture_.start(); }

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
    if (startMs)
        *startMs = key->mediaMs;
    return BackBufferServer::instance().address(token_, key->offset);
}

}  // namespace quorvel
