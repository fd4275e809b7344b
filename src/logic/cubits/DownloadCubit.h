#pragma once

#include "logic/services/DesktopDownloadService.h"
#include "repository/locale/DownloadLocale.h"

#include <QHash>
#include <QObject>

namespace quorvel {

struct DownloadState {
    std::vector<DownloadModel> downloads;  // in the order they were first started
    bool isLoading = false;
};

// The signed-in profile's downloads: whether one may start, where its file goes, and the records
// kept up to date from the desktop engine's progress, completion and error events.
class DownloadCubit : public QObject {
    Q_OBJECT
public:
    DownloadCubit(DownloadLocale& locale, DesktopDownloadService& engine, QObject* parent = nullptr);

    const DownloadState& state() const { return state_; }

    QCoro::Task<void> loadDownloads();
    QCoro::Task<void> startDownload(QString id, QString image, QString title, QString type, QString url);
    QCoro::Task<void> togglePause(QString id);
    QCoro::Task<void> deleteDownload(QString id);
    double getProgress(const QString& id) const { return progress_.value(id, 0.0); }
    // Why the record's last transfer failed; empty when it did not (or was started again since).
    QString errorFor(const QString& id) const { return errors_.value(id); }
    // A finished record whose file is gone is fetched again from the start.
    QCoro::Task<void> downloadAgain(QString id);

    static bool isBlockedByServer();
    static bool isBlockedByWifiOnly();

    // "<id>_<title><extension of the URL, else .mp4>", made safe as a single file name.
    static QString fileNameFor(const QString& id, const QString& title, const QString& url);
    static QString downloadsFolder();

signals:
    void stateChanged();
    // A copy of the whole progress map right after each update.
    void progressSnapshot(const QHash<QString, double>& progress);
    // Bytes on disk and the whole size (0 when unknown) of a running transfer.
    void bytesReport(const QString& id, qint64 downloaded, qint64 total);

private:
    void emitList(std::vector<DownloadModel> list);
    QCoro::Task<void> save();
    void updatePaused(const QString& id, bool paused);
    QCoro::Task<void> markAsCompleted(QString id);
    void updateProgress(const QString& id, double progress);
    const DownloadModel* find(const QString& id) const;

    DownloadLocale& locale_;
    DesktopDownloadService& engine_;
    DownloadState state_;
    QHash<QString, double> progress_;
    QHash<QString, QString> errors_;
};

}  // namespace quorvel
