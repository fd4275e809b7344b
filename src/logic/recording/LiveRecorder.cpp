#include "logic/recording/LiveRecorder.h"

#include "helpers/DebugLog.h"

namespace quorvel {

LiveRecorder::LiveRecorder(const QUrl& address, const HttpHeaders& headers, const QString& file, QObject* parent)
    : QObject(parent),
      file_(file),
      capture_(address, headers, [this](const QByteArray& bytes, const QList<ts::TsCleaner::KeyFrame>&) { return write(bytes); })
{
    connect(&capture_, &LiveCapture::progressed, this, &LiveRecorder::progressed);
    connect(&capture_, &LiveCapture::gap, this, &LiveRecorder::gap);
    connect(&capture_, &LiveCapture::finished, this, [this] {
        file_.close();
        emit finished();
    });
}

LiveRecorder::~LiveRecorder()
{
    capture_.disconnect(this);
    capture_.stop();
    file_.close();
}

bool LiveRecorder::start(QString* why)
{
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        *why = tr("The recording cannot be written: %1").arg(file_.errorString());
        return false;
    }
    written_ = file_.size();
    capture_.start();
    return true;
}

void LiveRecorder::stop() { capture_.stop(); }

QString LiveRecorder::write(const QByteArray& bytes)
{
    if (!file_.isOpen())
        return {};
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
