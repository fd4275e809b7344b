#include "presentation/downloads/DownloadsController.h"

#include "core/ErrorZone.h"
#include "helpers/Clock.h"
#include "logic/cubits/DownloadCubit.h"
#include "main/MyApp.h"
#include "main/Translations.h"
#include "presentation/player/PlayerController.h"

#include <QFileInfo>

namespace quorvel {

namespace {
QString translate(const QString& key) { return Translations::instance().tr(key); }

QCoro::Task<void> playFile(QString path, QString title) { co_await playVideo(path, title, std::nullopt, false); }
}  // namespace

DownloadsController::DownloadsController(QObject* parent) : QObject(parent), cubit_(MyApp::instance().downloadCubit())
{
    connect(&cubit_, &DownloadCubit::stateChanged, this, [this] {
        checkFiles();
        rebuild();
    });
    connect(&cubit_, &DownloadCubit::progressSnapshot, this, &DownloadsController::onProgress);
    connect(&cubit_, &DownloadCubit::bytesReport, this, &DownloadsController::onBytes);
    connect(&Translations::instance(), &Translations::languageChanged, this, &DownloadsController::rebuild);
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
        if (record.isCompleted && (path.isEmpty() || !QFileInfo(path).isFile()))
            missing_.insert(QString::fromStdString(record.id));
    }
}

void DownloadsController::rebuild()
{
    std::vector<DownloadListModel::Row> rows;
    for (const DownloadModel& record : cubit_.state().downloads) {
        const QString id = QString::fromStdString(record.id);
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
        static const downloads::TransferRate notMeasured;
        const auto rate = rates_.constFind(id);
        row.statusText = downloads::statusText(state, rate == rates_.cend() ? notMeasured : *rate, totals_.value(id), error, &translate);
        rows.push_back(std::move(row));
    }
    model_.sync(rows);
    emit changed();
}

void DownloadsController::onProgress(const QHash<QString, double>& progress)
{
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

void DownloadsController::togglePause(const QString& id)
{
    active_.remove(id);
    rates_.remove(id);
    runDetached(cubit_.togglePause(id));
}

void DownloadsController::remove(const QString& id)
{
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
    for (const DownloadModel& record : cubit_.state().downloads) {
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
