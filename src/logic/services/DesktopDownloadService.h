#pragma once

#include "logic/services/DownloadTaskRunner.h"

#include <QObject>

namespace quorvel {

// The engine the download manager drives: the task runner's reports turned into three channels.
class DesktopDownloadService : public QObject {
    Q_OBJECT
public:
    static DesktopDownloadService& instance();

    void initialize();
    // Restores the runner's kept tasks once the "downloads" container is open.
    void restoreTasks();
    bool isInitialized() const { return initialized_; }

    void startDownload(const QString& filePath, const QString& id, const QString& title, const QString& url);
    void pauseDownload(const QString& id);
    void resumeDownload(const QString& id);
    void cancelDownload(const QString& id);

    DownloadTaskRunner& runner() { return runner_; }

signals:
    void onProgress(const QString& id, double progress);
    void onCompletion(const QString& id);
    // `error`: why the transfer failed ("canceled" when it was cancelled).
    void onError(const QString& id, const QString& error);
    void onBytes(const QString& id, qint64 downloaded, qint64 total);

private:
    DesktopDownloadService() = default;
    DownloadTaskRunner runner_;
    bool initialized_ = false;
};

}  // namespace quorvel
