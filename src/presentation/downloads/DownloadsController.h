#pragma once

// The downloads screen: the profile's download records as rows with their state, progress, pace
// and time left, and what the row's buttons do (pause or resume, retry, play the file offline,
// fetch a vanished file again, delete with the file).

#include "logic/downloads/DownloadRows.h"
#include "presentation/downloads/DownloadListModel.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

class DownloadCubit;
struct Recording;

class DownloadsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(QAbstractItemModel* rows READ rows CONSTANT)
public:
    explicit DownloadsController(QObject* parent = nullptr);

    bool loading() const;
    int count() const { return model_.rowCount(); }
    QAbstractItemModel* rows() { return &model_; }

    // Pauses a running or queued download, resumes a paused one, retries a failed one.
    Q_INVOKABLE void togglePause(const QString& id);
    Q_INVOKABLE void remove(const QString& id);
    // Plays a finished file from the disk; a file that vanished turns the row into "missing".
    Q_INVOKABLE void play(const QString& id);
    Q_INVOKABLE void downloadAgain(const QString& id);
    // A recording: a running one ends with what it has, a scheduled one is dropped.
    Q_INVOKABLE void stopRecording(const QString& id);

signals:
    void changed();

private:
    void checkFiles();
    void rebuild();
    DownloadListModel::Row recordingRow(const Recording& recording) const;
    void onBytes(const QString& id, qint64 downloaded, qint64 total);
    void onProgress(const QHash<QString, double>& progress);

    DownloadCubit& cubit_;
    DownloadListModel model_;
    QHash<QString, double> snapshot_;
    bool snapshotSeen_ = false;
    QHash<QString, downloads::TransferRate> rates_;
    QHash<QString, qint64> totals_;
    QSet<QString> missing_;  // finished records whose file is gone
    QSet<QString> active_;  // ids that reported progress since they were last (re)started
};

}  // namespace quorvel
