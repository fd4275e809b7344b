#pragma once

#include "logic/services/Transfer.h"

#include <QNetworkAccessManager>
#include <QObject>

#include <map>
#include <memory>
#include <optional>

namespace quorvel {

// The desktop's download task runner: downloads a URL to a file as a task with an identifier,
// pauses (the partial file stays), resumes (by byte range from the partial length), cancels, and
// reports status and progress. Its tasks are kept in the "downloads" container, so a download
// paused or interrupted yesterday resumes today.
class DownloadTaskRunner : public QObject {
    Q_OBJECT
public:
    enum class Status { enqueued, running, paused, complete, failed, canceled };
    Q_ENUM(Status)

    struct Task {
        QString id;
        QString url;
        QString filePath;
        QString title;
        Status status = Status::enqueued;
        QString error;  // why the last transfer failed (kept with the task)
    };

    explicit DownloadTaskRunner(QObject* parent = nullptr);
    ~DownloadTaskRunner() override;

    // Reads the kept tasks and starts again those that were running when the program ended.
    void load();
    void enqueue(Task task);
    bool pause(const QString& id);
    bool resume(const QString& id);
    void cancel(const QStringList& ids);
    std::optional<Task> task(const QString& id) const;

    static QString statusName(Status status);

signals:
    void statusChanged(const QString& id, DownloadTaskRunner::Status status);
    void progressChanged(const QString& id, double progress);
    // The bytes on disk and the whole size (0 when unknown) of a plain file's transfer.
    void bytesChanged(const QString& id, qint64 downloaded, qint64 total);

private:
    QCoro::Task<void> run(QString id);
    void setStatus(const QString& id, Status status);
    void save();

    QNetworkAccessManager network_;
    std::map<QString, Task> tasks_;
    std::map<QString, std::shared_ptr<CancelToken>> running_;
};

}  // namespace quorvel
