#pragma once

// Records a live stream into a file: a LiveCapture whose clean bytes go to disk as they come.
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

    bool running() const { return capture_.running(); }
    qint64 bytes() const { return written_; }
    qint64 mediaMs() const { return capture_.mediaMs(); }
    int gaps() const { return capture_.gaps(); }
    int joins() const { return capture_.joins(); }
    QString failure() const { return capture_.failure(); }
    QString file() const { return file_.fileName(); }

signals:
    void progressed();
    void gap(const QString& why);
    void finished();

private:
    QString write(const QByteArray& bytes);

    QFile file_;
    LiveCapture capture_;
    qint64 written_ = 0;
};

}  // namespace quorvel
