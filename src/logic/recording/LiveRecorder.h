#pragma once

// Records a live stream into a file: the channel's LiveCapture (shared with the player's back
// buffer when the channel is watched) hands its clean bytes, which go to disk as they come.
// Written unbuffered, so a crash of the program loses nothing handed to the system. A write that
// fails (a full disk) ends the recording with that reason; what was written stays.

#include "logic/recording/LiveCapture.h"

#include <QFile>

namespace quorvel {

class LiveRecorder : public QObject {
    Q_OBJECT
public:
    LiveRecorder(const QUrl& address, const HttpHeaders& headers, const QString& file, QObject* parent = nullptr);
    ~LiveRecorder() override;

    // Opens the file (created, or added to) and starts; false with the reason when it cannot.
    bool start(QString* why);
    void stop();

    bool running() const { return reader_ != 0 && capture_->running(); }
    qint64 bytes() const { return written_; }
    qint64 mediaMs() const { return reader_ ? capture_->mediaMs(reader_) : mediaMs_; }
    int gaps() const { return reader_ ? capture_->gaps(reader_) : gaps_; }
    int joins() const { return reader_ ? capture_->joins(reader_) : joins_; }
    // Why it ended early; empty while it runs or when it was stopped.
    QString failure() const { return failure_; }
    QString file() const { return file_.fileName(); }

signals:
    void progressed();
    void gap(const QString& why);
    void finished();

private:
    QString write(const QByteArray& bytes);
    // The recording is over: its figures are kept, the file closed, finished() follows.
    void finish(const QString& failure);

    QFile file_;
    std::shared_ptr<LiveCapture> capture_;
    int reader_ = 0;  // while it reads
    qint64 written_ = 0;
    qint64 mediaMs_ = 0;
    int gaps_ = 0;
    int joins_ = 0;
    QString failure_;
};

}  // namespace quorvel
