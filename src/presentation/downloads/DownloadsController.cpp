/*
 * Joins download records and recordings into one list of rows and carries out the rows' actions.
 * Signals from the cubit, the recording service and the translations lead to rebuild, which makes
 * the full list afresh and lets the model work out the differences. Between rebuilds the
 * controller keeps what it learns from reports and the disk: the last progress snapshot, transfer
 * rates, totals, active ids and missing files. checkFiles must run before a rebuild that should
 * notice a vanished file.
 */
#include "presentation/downloads/DownloadsController.h"

#include "core/ErrorZone.h"
#include "helpers/BingeQueue.h"
#include "helpers/Clock.h"
#include "logic/cubits/DownloadCubit.h"
#include "helpers/Formatters.h"
#include "logic/recording/RecordingService.h"
#include "main/MyApp.h"
#include "main/Translations.h"
#include "presentation/player/PlayerController.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

namespace quorvel {

namespace {
QString translate(const QString& key) { return Translations::instance().tr(key); }

// The strings are taken by value: the task runs detached, and the copies in the coroutine outlive
// the caller's locals.
QCoro::Task<void> playFile(QString path, QString title) { co_await playVideo(path, title, std::nullopt, false); }

// A recording of several parts plays them in a row, each next one coming up as a series'
// next episode does.
QCoro::Task<void> playParts(QStringList paths, QString title)
{
    std::vector<BingeItem> items;
    for (int i = 0; i < paths.size(); ++i)
        items.push_back({paths[i], QStringLiteral("%1 (%2/%3)").arg(title).arg(i + 1).arg(paths.size()), std::nullopt, 0});
    // Both are copied before items is moved into the queue. The list must not be empty, as front
    // and first need an element; play passes two or more parts.
    const QString firstTitle = items.front().title;
    const QString firstPath = paths.first();
    const std::optional<double> fromTheStart;
    BingeQueue::instance().setQueue(std::move(items), 0);
    co_await playVideo(firstPath, firstTitle, fromTheStart, false);
    // Reached once playVideo has finished, so the parts do not linger in the shared queue.
    BingeQueue::instance().clear();
}
}  // namespace

DownloadsController::DownloadsController(QObject* parent) : QObject(parent), cubit_(MyApp::instance().downloadCubit())
{
    // The signals are connected before the load starts, so a state change during loading is not
    // missed.
    connect(&cubit_, &DownloadCubit::stateChanged, this, [this] {
        checkFiles();
        rebuild();
    });
    connect(&cubit_, &DownloadCubit::progressSnapshot, this, &DownloadsController::onProgress);
    connect(&cubit_, &DownloadCubit::bytesReport, this, &DownloadsController::onBytes);
    connect(&Translations::instance(), &Translations::languageChanged, this, &DownloadsController::rebuild);
    connect(&RecordingService::instance(), &RecordingService::changed, this, &DownloadsController::rebuild);
    runDetached(cubit_.loadDownloads());
    checkFiles();
    rebuild();
}

bool DownloadsController::loading() const { return cubit_.state().isLoading; }

void DownloadsController::checkFiles()
{
    // Asked when the list changes, not on every progress report.
    missing_.clear();
    for (const DownloadModel& record : cubit_.state().downloads) {
        const QString path = QString::fromStdString(record.filePath);
        // An unfinished record is not counted as missing, since its file may rightly not be there
        // yet; a directory at the path does not count as a file.
        if (record.isCompleted && (path.isEmpty() || !QFileInfo(path).isFile()))
            missing_.insert(QString::fromStdString(record.id));
    }
}

void DownloadsController::rebuild()
{
    std::vector<DownloadListModel::Row> rows;
    for (const DownloadModel& record : cubit_.state().downloads) {
        const QString id = QString::fromStdString(record.id);
        // A stopped download loses its rate, so a later resume is measured afresh rather than
        // across the pause.
        if (record.isPaused || record.isCompleted) {
            active_.remove(id);
            rates_.remove(id);
        }
        const QString error = cubit_.errorFor(id);
        const auto state = downloads::rowState(record, error, active_.contains(id), !missing_.contains(id));
        DownloadListModel::Row row;
        row.id = id;
        row.title = QString::fromStdString(record.title);
        row.image = QString::fromStdString(record.image);
        row.type = QString::fromStdString(record.type).toUpper();
        row.state = downloads::stateName(state);
        // The latest snapshot's value; before any snapshot the manager's; a snapshot without
        // this id: the stored progress.
        if (record.isCompleted)
            row.fraction = 1.0;
        else if (!snapshotSeen_)
            row.fraction = cubit_.getProgress(id);
        else
            row.fraction = snapshot_.contains(id) ? snapshot_.value(id) : record.progress;
        row.percent = downloads::percentText(row.fraction);
        // constFind avoids adding an entry for an id without byte reports; the shared empty rate
        // stands in for it, and its total reads as 0.
        static const downloads::TransferRate notMeasured;
        const auto rate = rates_.constFind(id);
        row.statusText = downloads::statusText(state, rate == rates_.cend() ? notMeasured : *rate, totals_.value(id), error, &translate);
        rows.push_back(std::move(row));
    }
    for (const Recording& recording : RecordingService::instance().recordings())
        rows.push_back(recordingRow(recording));
    // The model is updated before changed goes out, because count reads its size from the model.
    model_.sync(rows);
    emit changed();
}

DownloadListModel::Row DownloadsController::recordingRow(const Recording& recording) const
{
    DownloadListModel::Row row;
    row.id = recording.id;
    row.title = recording.title;
    row.type = translate(QStringLiteral("recording_kind")).toUpper() + (recording.channel.isEmpty() ? QString() : QStringLiteral(" · ") + recording.channel);
    row.state = QStringLiteral("rec_") + Recording::stateName(recording.state);
    // 1572864 bytes read as 1.5 MB, with the decimal sign of the app's language.
    const QString size = QLocale(Translations::instance().language()).toString(double(recording.bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
    const QString length = formatDuration(double(recording.recordedMs) / 1000.0);
    switch (recording.state) {
    case Recording::State::Scheduled: {
        const QLocale locale(Translations::instance().language());
        const QDateTime start = QDateTime::fromMSecsSinceEpoch(recording.startMs);
        const QDateTime end = QDateTime::fromMSecsSinceEpoch(recording.endMs);
        row.statusText = translate(QStringLiteral("rec_scheduled")) + QStringLiteral(" · ") + locale.toString(start, QStringLiteral("ddd d MMM HH:mm")) +
                         QStringLiteral("–") + locale.toString(end, QStringLiteral("HH:mm"));
        break;
    }
    case Recording::State::Recording:
        row.statusText = translate(QStringLiteral("rec_recording")) + QStringLiteral(" · ") + size + QStringLiteral(" · ") + length;
        break;
    case Recording::State::Done:
        row.statusText = translate(QStringLiteral("rec_done")) + QStringLiteral(" · ") + size + QStringLiteral(" · ") + length +
                         (recording.parts.size() > 1 ? QStringLiteral(" · %1 ").arg(recording.parts.size()) + translate(QStringLiteral("rec_parts")) : QString());
        break;
    case Recording::State::Failed:
        row.statusText = translate(QStringLiteral("rec_failed")) + QStringLiteral(": ") + recording.failure;
        break;
    }
    return row;
}

void DownloadsController::onProgress(const QHash<QString, double>& progress)
{
    // The snapshot replaces the previous one whole, so an id absent from it falls back to its
    // stored progress in rebuild. A value of 0 does not mark a download as active.
    snapshot_ = progress;
    snapshotSeen_ = true;
    for (auto it = progress.begin(); it != progress.end(); ++it)
        if (it.value() > 0)
            active_.insert(it.key());
    rebuild();
}

void DownloadsController::onBytes(const QString& id, qint64 downloaded, qint64 total)
{
    active_.insert(id);
    rates_[id].add(Clock::instance().nowMs(), downloaded);
    totals_[id] = total;
    rebuild();
}

void DownloadsController::stopRecording(const QString& id) { RecordingService::instance().stop(id); }

void DownloadsController::togglePause(const QString& id)
{
    // Clearing the marks suits pausing and resuming alike, as fresh reports mark the id active
    // again. The rows are not rebuilt here but when the cubit signals.
    active_.remove(id);
    rates_.remove(id);
    runDetached(cubit_.togglePause(id));
}

void DownloadsController::remove(const QString& id)
{
    // Rows of both kinds share this call, so the id is looked up among recordings first; one found
    // there does not reach the cubit.
    if (RecordingService::instance().find(id)) {
        RecordingService::instance().remove(id);
        return;
    }
    active_.remove(id);
    rates_.remove(id);
    runDetached(cubit_.deleteDownload(id));
}

void DownloadsController::downloadAgain(const QString& id)
{
    active_.remove(id);
    rates_.remove(id);
    runDetached(cubit_.downloadAgain(id));
}

void DownloadsController::play(const QString& id)
{
    // A recording plays from its file, while it is still being written too.
    if (const Recording* recording = RecordingService::instance().find(id)) {
        QStringList parts = RecordingService::instance().partPaths(id);
        // Parts not on disk are skipped, and numbering follows what is left: with one of three
        // gone, the others play as 1/2 and 2/2. With none left nothing happens.
        parts.removeIf([](const QString& path) { return !QFileInfo(path).isFile(); });
        if (parts.size() == 1)
            runDetached(playFile(parts.first(), recording->title));
        else if (parts.size() > 1)
            runDetached(playParts(parts, recording->title));
        return;
    }
    for (const DownloadModel& record : cubit_.state().downloads) {
        // A record that is not completed is passed over, so asking to play it does nothing.
        if (QString::fromStdString(record.id) != id || !record.isCompleted)
            continue;
        const QString path = QString::fromStdString(record.filePath);
        if (!QFileInfo(path).isFile()) {
            checkFiles();  // the row says the file is gone and offers to fetch it again
            rebuild();
            return;
        }
        const QString title = QString::fromStdString(record.title);
        runDetached(playFile(path, title));
        return;
    }
}

}  // namespace quorvel
