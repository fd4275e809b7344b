/*
 * Keeps the list of download records in step with the engine that does the transfers. A start
 * passes the server and Wi-Fi checks, gets a file name, has its record listed and stored, and then
 * reaches the engine, whose signals come back through the constructor's connections. A record is
 * changed by editing a copy of the list, publishing it with emitList and then saving it, so a
 * pointer from find must not be used after a publication. Progress and error texts live in maps
 * keyed by id, beside the records.
 */
#include "logic/cubits/DownloadCubit.h"

#include "logic/recording/RecordingService.h"

#include "core/ErrorZone.h"
#include "platform/network/NetworkState.h"
#include "repository/api/ServerSession.h"
#include "repository/locale/DataDirectory.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QUrl>

#include <algorithm>

namespace quorvel {

namespace {
constexpr int kMaxNameBytes = 200;  // well inside every file system's limit of 255
}

DownloadCubit::DownloadCubit(DownloadLocale& locale, DesktopDownloadService& engine, QObject* parent)
    : QObject(parent), locale_(locale), engine_(engine)
{
    // Progress goes to the map alone, while completion and errors change the record. Completion is
    // a coroutine, so the slot runs it detached.
    connect(&engine_, &DesktopDownloadService::onProgress, this, &DownloadCubit::updateProgress);
    connect(&engine_, &DesktopDownloadService::onCompletion, this, [this](const QString& id) { runDetached(markAsCompleted(id)); });
    connect(&engine_, &DesktopDownloadService::onError, this, [this](const QString& id, const QString& error) {
        // An error for an id without a record is dropped, so a late event after a deletion leaves
        // no entry behind.
        if (find(id))
            errors_[id] = error;
        updatePaused(id, true);
        emit stateChanged();  // the reason shows even when the record was paused already
    });
    connect(&engine_, &DesktopDownloadService::onBytes, this, &DownloadCubit::bytesReport);
}

QString DownloadCubit::downloadsFolder() { return QDir(DataDirectory::path()).filePath(QStringLiteral("downloads")); }

QString DownloadCubit::fileNameFor(const QString& id, const QString& title, const QString& url)
{
    // QUrl::path leaves out the query, so only the last path segment can supply the extension.
    const QString last = QUrl(url).path().section(QLatin1Char('/'), -1);
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    QString extension = dot >= 0 ? last.mid(dot) : QStringLiteral(".mp4");
    // The size counts the dot: a lone "." or anything over ten characters is taken as no real
    // extension and becomes ".mp4".
    if (extension.size() < 2 || extension.size() > 10)
        extension = QStringLiteral(".mp4");
    // With id "7", title "A/B" and a URL path ending in "7.mkv", this gives "7_A/B.mkv", and the
    // loop below turns it into "7_A_B.mkv". Each replacement is one character for one, so the
    // extension's length still fits when the stem is cut off.
    QString name = id + QLatin1Char('_') + title + extension;
    for (QChar& c : name)
        if (QStringLiteral("<>:\"/\\|?*").contains(c) || c.unicode() < 0x20)
            c = QLatin1Char('_');
    // Never ".", "..", or a name too long for the file system.
    QString stem = name.chopped(extension.size());
    // The limit is in UTF-8 bytes, not characters, and the extension is kept whole: with ".mkv"
    // the stem may take 196 bytes.
    while (stem.toUtf8().size() + extension.toUtf8().size() > kMaxNameBytes)
        stem.chop(1);
    if (stem.trimmed().isEmpty() || stem == QLatin1String(".") || stem == QLatin1String(".."))
        stem = QStringLiteral("download");
    // The first loop cleaned only the joined name; this separate copy of the extension still has
    // its original characters.
    for (QChar& c : extension)
        if (QStringLiteral("<>:\"/\\|?*").contains(c) || c.unicode() < 0x20)
            c = QLatin1Char('_');
    return stem + extension;
}

// With no current server nothing is blocked.
bool DownloadCubit::isBlockedByServer() { return ServerSession::instance().server() && ServerSession::instance().server()->downloadDisabled(); }

bool DownloadCubit::isBlockedByWifiOnly()
{
    if (!DownloadPrefs::wifiOnly())
        return false;
    const auto connections = NetworkState::instance().connections();
    if (!connections)
        return false;  // an unknown answer does not block
    // One Wi-Fi or Ethernet link is enough, even beside a mobile one. A known but empty list
    // blocks.
    return !connections->contains(Connection::wifi) && !connections->contains(Connection::ethernet);
}

// Replaces the whole list, which invalidates pointers into the old one, and ends the loading state
// in the same signal.
void DownloadCubit::emitList(std::vector<DownloadModel> list)
{
    state_.downloads = std::move(list);
    state_.isLoading = false;
    emit stateChanged();
}

// Writes the list as it stands in the state, so it belongs after emitList, never before.
QCoro::Task<void> DownloadCubit::save() { co_await locale_.saveDownloads(state_.downloads); }

// The result points into state_.downloads and is valid only until the next emitList; null means no
// such record.
const DownloadModel* DownloadCubit::find(const QString& id) const
{
    const std::string key = id.toStdString();
    for (const auto& record : state_.downloads)
        if (record.id == key)
            return &record;
    return nullptr;
}

QCoro::Task<void> DownloadCubit::loadDownloads()
{
    state_.isLoading = true;
    emit stateChanged();
    std::vector<DownloadModel> list = locale_.getDownloads();
    for (const auto& record : list)
        progress_[QString::fromStdString(record.id)] = record.progress;
    emitList(std::move(list));
    // The profile's recordings come with its downloads: the scheduled ones wait from now on.
    RecordingService::instance().load();
    co_return;
}

QCoro::Task<void> DownloadCubit::startDownload(QString id, QString image, QString title, QString type, QString url)
{
    if (isBlockedByServer() || isBlockedByWifiOnly())
        co_return;
    // A finished or running record makes this a no-op. A paused one goes on and keeps its stored
    // path and URL, since the record is read back below.
    if (const DownloadModel* existing = find(id); existing && (existing->isCompleted || !existing->isPaused))
        co_return;
    try {
        const QString folder = downloadsFolder();
        if (!QDir().mkpath(folder))
            co_return;
        QString path = QDir(folder).filePath(fileNameFor(id, title, url));
        // Two items can make the same name (the same id in two kinds, titles that differ only in
        // characters a file name cannot hold): the second one's name gets a short mark of its own.
        const bool taken = std::any_of(state_.downloads.begin(), state_.downloads.end(), [&](const DownloadModel& other) {
            return other.id != id.toStdString() && QString::fromStdString(other.filePath) == path;
        });
        if (taken) {
            const QString name = QFileInfo(path).fileName();
            const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
            // The mark depends only on type and id, so the same item gets the same name each time:
            // "7_Film.mkv" becomes "7_Film_", eight hex digits and ".mkv".
            const QString mark = QString::fromLatin1(QCryptographicHash::hash((type + QLatin1Char(':') + id).toUtf8(), QCryptographicHash::Sha256).toHex().left(8));
            QString stem = dot > 0 ? name.left(dot) : name;
            const QString extension = dot > 0 ? name.mid(dot) : QString();
            // The 9 is the underscore plus the eight digits of the mark; with ".mkv" this leaves
            // 187 bytes for the stem.
            while (!stem.isEmpty() && (stem + extension).toUtf8().size() + 9 > kMaxNameBytes)
                stem.chop(1);
            path = QDir(folder).filePath(stem + QLatin1Char('_') + mark + extension);
        }
        // The record is listed and saved before the engine starts, so that error and completion
        // events find it.
        if (!find(id)) {
            DownloadModel record;
            record.id = id.toStdString();
            record.title = title.toStdString();
            record.image = image.toStdString();
            record.url = url.toStdString();
            record.filePath = path.toStdString();
            record.type = type.toStdString();
            record.downloadDate = QDateTime::currentMSecsSinceEpoch();
            auto list = state_.downloads;
            list.push_back(record);
            emitList(std::move(list));
            co_await save();
        }
        // A copy, because updatePaused may replace the list that find points into.
        const DownloadModel record = *find(id);
        errors_.remove(id);
        updatePaused(id, false);
        engine_.startDownload(QString::fromStdString(record.filePath), id, QString::fromStdString(record.title),
                              QString::fromStdString(record.url));
    } catch (const std::exception&) {
        // A failure here ends the start silently; what was done stays.
    }
}

// An unchanged flag returns early, without a signal or a write. Otherwise the new list is visible
// at once and the save runs detached.
void DownloadCubit::updatePaused(const QString& id, bool paused)
{
    const DownloadModel* first = find(id);
    if (!first || first->isPaused == paused)
        return;
    auto list = state_.downloads;
    for (auto& record : list)
        if (record.id == id.toStdString())
            record = record.copyWith(std::nullopt, std::nullopt, paused);
    emitList(std::move(list));
    runDetached(save());
}

QCoro::Task<void> DownloadCubit::markAsCompleted(QString id)
{
    // The live entry goes, so getProgress falls back to 0 for this id; the record itself now
    // carries 1.0 and the completed flag.
    progress_.remove(id);
    auto list = state_.downloads;
    for (auto& record : list)
        if (record.id == id.toStdString())
            record = record.copyWith(1.0, true, false);
    emitList(std::move(list));
    co_await save();
}

void DownloadCubit::updateProgress(const QString& id, double progress)
{
    // Ticks neither publish the list nor save it, which keeps frequent progress events away from
    // storage.
    progress_[id] = progress;
    emit progressSnapshot(progress_);
}

QCoro::Task<void> DownloadCubit::togglePause(QString id)
{
    const DownloadModel* record = find(id);
    if (!record || record->isCompleted)
        co_return;
    if (!record->isPaused) {
        engine_.pauseDownload(id);
        updatePaused(id, true);
    } else {
        errors_.remove(id);
        // Only a task the engine still knows and has not completed can be resumed; the other case
        // needs the path and URL from the record again.
        const auto task = engine_.runner().task(id);
        if (task && task->status != DownloadTaskRunner::Status::complete)
            engine_.resumeDownload(id);
        else  // forgotten by the engine, or fetched again after its file went: start where the file ends
            engine_.startDownload(QString::fromStdString(record->filePath), id, QString::fromStdString(record->title),
                                  QString::fromStdString(record->url));
        // Comes last because it replaces the list, after which the record pointer used above would
        // dangle.
        updatePaused(id, false);
    }
}

QCoro::Task<void> DownloadCubit::downloadAgain(QString id)
{
    const DownloadModel* record = find(id);
    if (!record || !record->isCompleted)
        co_return;
    QFile::remove(QString::fromStdString(record->filePath));
    auto list = state_.downloads;
    // Marked paused and not completed on purpose: togglePause ignores completed records and would
    // pause one that is not paused, so this state leads it to the starting branch.
    for (auto& each : list)
        if (each.id == id.toStdString())
            each = each.copyWith(0.0, false, true);
    progress_[id] = 0.0;
    emitList(std::move(list));
    co_await save();
    co_await togglePause(id);
}

QCoro::Task<void> DownloadCubit::deleteDownload(QString id)
{
    // Cancelled before the file is removed, so the transfer is not left running on a file being
    // deleted. The path must be read before the record leaves the list below.
    engine_.cancelDownload(id);
    if (const DownloadModel* record = find(id)) {
        const QString path = QString::fromStdString(record->filePath);
        if (QFile::exists(path))
            QFile::remove(path);
    }
    progress_.remove(id);
    errors_.remove(id);
    std::vector<DownloadModel> kept;
    for (const auto& record : state_.downloads)
        if (record.id != id.toStdString())
            kept.push_back(record);
    emitList(std::move(kept));
    co_await save();
}

}  // namespace quorvel
