/*
 * Puts the task runner behind four signals: progress, bytes, completion and error. Orders go
 * straight to the runner; its reports come back through the connections made in initialize(),
 * where failed and cancelled tasks share the error signal and a pause is only logged. initialize()
 * has to come before restoreTasks(), as restored tasks may start and report at once.
 */
#include "logic/services/DesktopDownloadService.h"

#include "helpers/DebugLog.h"

#include <QFileInfo>
#include <cmath>

namespace quorvel {

DesktopDownloadService& DesktopDownloadService::instance()
{
    static DesktopDownloadService* service = new DesktopDownloadService();  // lives for the process
    return *service;
}

void DesktopDownloadService::initialize()
{
    // A second round of connections would deliver each report twice.
    if (initialized_)
        return;
    initialized_ = true;
    connect(&runner_, &DownloadTaskRunner::progressChanged, this, [this](const QString& id, double progress) {
        // A fraction that is NaN or negative is held back here; the byte counts still reach
        // listeners through onBytes().
        if (!std::isnan(progress) && progress >= 0)
            emit onProgress(id, progress);
    });
    connect(&runner_, &DownloadTaskRunner::bytesChanged, this, &DesktopDownloadService::onBytes);
    connect(&runner_, &DownloadTaskRunner::statusChanged, this, [this](const QString& id, DownloadTaskRunner::Status status) {
        switch (status) {
        case DownloadTaskRunner::Status::complete: emit onCompletion(id); break;
        case DownloadTaskRunner::Status::paused: debugLine(lcDownloads(), QStringLiteral("Task ") + id + QStringLiteral(" is paused")); break;
        case DownloadTaskRunner::Status::failed: {
            // The runner stores the error text before it reports the failure, so the lookup finds
            // it; without a text the status name "failed" is sent.
            const auto task = runner_.task(id);
            emit onError(id, task && !task->error.isEmpty() ? task->error : DownloadTaskRunner::statusName(status));
            break;
        }
        case DownloadTaskRunner::Status::canceled: emit onError(id, DownloadTaskRunner::statusName(status)); break;
        default: break;
        }
    });
}

void DesktopDownloadService::restoreTasks()
{
    // Before initialize() nothing is loaded, since the reports of restarted tasks would reach no
    // listener.
    if (initialized_)
        runner_.load();
}

void DesktopDownloadService::startDownload(const QString& filePath, const QString& id, const QString& title, const QString& url)
{
    const QFileInfo file(filePath);
    runner_.enqueue({id, url, file.absoluteFilePath(), title, DownloadTaskRunner::Status::enqueued, QString()});
}

void DesktopDownloadService::pauseDownload(const QString& id) { runner_.pause(id); }

void DesktopDownloadService::resumeDownload(const QString& id)
{
    if (!runner_.task(id)) {
        debugLine(lcDownloads(), QStringLiteral("Task ") + id + QStringLiteral(" not found in downloader memory. It may have been cleared."));
        return;
    }
    debugLine(lcDownloads(), QStringLiteral("Resuming task ") + id + QStringLiteral("..."));
    if (!runner_.resume(id))
        debugLine(lcDownloads(), QStringLiteral("Resume failed for task ") + id +
                  QStringLiteral(". This can happen if the server does not support range requests or the task is in an un-resumable state."));
}

void DesktopDownloadService::cancelDownload(const QString& id) { runner_.cancel({id}); }

}  // namespace quorvel
