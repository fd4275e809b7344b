/*
 * Joins a LiveCapture as one reader and appends its deliveries to one file, counting the bytes the
 * system took. reader_ decides everything: it is nonzero from start() to finish(), and the
 * capture's signals are ignored while it is zero. A refused write, the capture's own end and
 * stop() all meet in finish().
 */
#include "logic/recording/LiveRecorder.h"

#include "helpers/DebugLog.h"

namespace quorvel {

LiveRecorder::LiveRecorder(const QUrl& address, const HttpHeaders& headers, const QString& file, QObject* parent)
    : QObject(parent), file_(file), capture_(LiveCapture::forChannel(address, headers))
{
    connect(capture_.get(), &LiveCapture::progressed, this, [this] {
        if (!reader_)
            return;
        mediaMs_ = capture_->mediaMs(reader_);  // kept for after a refusal, when the capture has let go
        emit progressed();
    });
    connect(capture_.get(), &LiveCapture::gap, this, [this](const QString& why) {
        if (reader_)
            emit gap(why);
    });
    connect(capture_.get(), &LiveCapture::readerRefused, this, [this](int id, const QString& why) {
        if (reader_ && id == reader_)
            finish(why);
    });
    // The capture gave up (refused, the stream gone for good), or its last reader stopped it.
    connect(capture_.get(), &LiveCapture::finished, this, [this] {
        if (reader_)
            finish(capture_->failure());
    });
}

LiveRecorder::~LiveRecorder()
{
    // Cut off first: the last reader's going ends the capture, whose finished() would come back
    // into an object being destroyed.
    capture_->disconnect(this);
    if (reader_)
        capture_->removeReader(std::exchange(reader_, 0));
    file_.close();
}

bool LiveRecorder::start(QString* why)
{
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        *why = tr("The recording cannot be written: %1").arg(file_.errorString());
        return false;
    }
    // The file is appended to: one that already holds 5000 bytes starts the count at 5000.
    written_ = file_.size();
    reader_ = capture_->addReader([this](const LiveCapture::Delivery& delivery) { return write(delivery.bytes); });
    capture_->start();
    return true;
}

void LiveRecorder::stop() { finish({}); }

void LiveRecorder::finish(const QString& failure)
{
    if (!reader_)
        return;
    // Zeroed before removeReader(), so that a finished() it brings about finds no reader and does
    // not enter here again.
    const int id = std::exchange(reader_, 0);
    if (capture_->reads(id)) {
        mediaMs_ = capture_->mediaMs(id);
        gaps_ = capture_->gaps(id);
        joins_ = capture_->joins(id);
        capture_->removeReader(id);  // the last reader is handed what the capture still held
    }
    failure_ = failure;
    file_.close();
    emit finished();
}

QString LiveRecorder::write(const QByteArray& bytes)
{
    if (!file_.isOpen())
        return {};
    // A short write counts as far as it went: 600 of 1000 bytes adds 600 and still returns a
    // reason.
    const qint64 n = file_.write(bytes);
    if (n > 0)
        written_ += n;
    if (n == bytes.size())
        return {};
    const QString reason = file_.error() == QFileDevice::ResourceError ? tr("The disk is full: the recording stopped, what was recorded is kept")
                                                                        : tr("The recording could not be written: %1").arg(file_.errorString());
    qCWarning(lcMedia).noquote() << "Recording stopped:" << file_.errorString();
    return reason;
}

}  // namespace quorvel
