/*
 * Keeps a table of download tasks, runs a coroutine for each one started and writes the table to
 * storage when a status changes. tasks_ holds what is known of a task, running_ the cancel token
 * of its current transfer. setStatus() is the common path for a change: it updates the table,
 * saves it and then signals. pause() and cancel() set the status themselves and take the token
 * out, so a run that ends as cancelled leaves the status alone.
 */
#include "logic/services/DownloadTaskRunner.h"

#include "logic/player/PlayerSource.h"
#include "repository/playlist/PlaylistCatalogue.h"

#include "helpers/DebugLog.h"
#include "core/ErrorZone.h"
#include "repository/api/StoredStreamAddress.h"
#include "repository/locale/LocaleApi.h"
#include "repository/locale/Storage.h"

#include <QMetaEnum>

namespace quorvel {

namespace {
constexpr const char* kTasksKey = "desktop_tasks";
}

DownloadTaskRunner::DownloadTaskRunner(QObject* parent) : QObject(parent)
{
    network_.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

DownloadTaskRunner::~DownloadTaskRunner()
{
    for (auto& [id, token] : running_)
        token->cancel(QStringLiteral("shutting down"));
}

// These names are also what save() writes and load() reads back, so renaming an enumerator makes
// stored tasks with the old name load as paused.
QString DownloadTaskRunner::statusName(Status status)
{
    return QString::fromLatin1(QMetaEnum::fromType<Status>().valueToKey(int(status)));
}

void DownloadTaskRunner::load()
{
    bool clear = false;  // written by an older version, with the password in the addresses
    try {
        const auto stored = Storage::container(QString::fromLatin1(Storage::kDownloads)).read(kTasksKey);
        if (!stored || !stored->is_array())
            return;
        const auto profile = LocaleApi::getUser();
        for (const auto& item : *stored) {
            if (!item.is_object())
                continue;
            Task task;
            task.id = QString::fromStdString(item.value("id", ""));
            const QString url = QString::fromStdString(item.value("url", ""));
            clear = clear || holdsPassword(url, profile);
            task.url = playableStreamAddress(url, profile);
            task.filePath = QString::fromStdString(item.value("filePath", ""));
            task.title = QString::fromStdString(item.value("title", ""));
            task.error = QString::fromStdString(item.value("error", ""));
            const QByteArray status = QByteArray::fromStdString(item.value("status", "paused"));
            bool ok = false;
            task.status = Status(QMetaEnum::fromType<Status>().keyToValue(status.constData(), &ok));
            // An unknown status name becomes paused, so the task is kept but does not start by
            // itself.
            if (!ok)
                task.status = Status::paused;
            if (!task.id.isEmpty())
                tasks_[task.id] = task;
        }
    } catch (const std::exception& e) {
        debugLine(lcDownloads(), QStringLiteral("Download tasks could not be read: "), e.what());
    }
    // save() passes the addresses through storedStreamAddress(), so one rewrite after the loop
    // replaces the old entries.
    if (clear)
        save();
    // Tasks that were under way or queued when last saved start again; paused, failed and complete
    // ones stay as they are.
    for (auto& [id, task] : tasks_)
        if (task.status == Status::running || task.status == Status::enqueued)
            runDetached(run(id));
}

void DownloadTaskRunner::save()
{
    try {
        ordered_json array = ordered_json::array();
        const auto profile = LocaleApi::getUser();
        for (const auto& [id, task] : tasks_)
            array.push_back({{"id", task.id.toStdString()},
                             {"url", storedStreamAddress(task.url, profile).toStdString()},
                             {"filePath", task.filePath.toStdString()},
                             {"title", task.title.toStdString()},
                             {"status", statusName(task.status).toStdString()},
                             {"error", task.error.toStdString()}});
        Storage::container(QString::fromLatin1(Storage::kDownloads)).write(kTasksKey, std::move(array));
    } catch (const std::exception& e) {
        debugLine(lcDownloads(), QStringLiteral("Download tasks could not be kept: "), e.what());
    }
}

void DownloadTaskRunner::setStatus(const QString& id, Status status)
{
    auto it = tasks_.find(id);
    if (it == tasks_.end())
        return;
    // The status is set and saved before the signal, because a slot may ask for the task at once.
    it->second.status = status;
    save();
    emit statusChanged(id, status);
}

void DownloadTaskRunner::enqueue(Task task)
{
    // The old token stays in running_ until run() puts the new one in its place; the old coroutine
    // then finds a token that is not its own and leaves the entry.
    if (auto running = running_.find(task.id); running != running_.end())
        running->second->cancel(QStringLiteral("replaced"));
    task.status = Status::enqueued;
    // Copied first, because the move below may empty task.id.
    const QString id = task.id;
    tasks_[id] = std::move(task);
    save();
    emit statusChanged(id, Status::enqueued);
    runDetached(run(id));
}

bool DownloadTaskRunner::pause(const QString& id)
{
    auto it = tasks_.find(id);
    if (it == tasks_.end())
        return false;
    if (auto running = running_.find(id); running != running_.end()) {
        running->second->cancel(QStringLiteral("paused"));
        running_.erase(running);  // a resume may start a new transfer at once
    }
    setStatus(id, Status::paused);
    return true;
}

bool DownloadTaskRunner::resume(const QString& id)
{
    auto it = tasks_.find(id);
    if (it == tasks_.end() || it->second.status == Status::complete)
        return false;
    // A task already running counts as resumed; a second transfer would write to the same file.
    if (running_.count(id))
        return true;
    runDetached(run(id));
    return true;
}

void DownloadTaskRunner::cancel(const QStringList& ids)
{
    for (const QString& id : ids) {
        if (auto running = running_.find(id); running != running_.end()) {
            running->second->cancel(QStringLiteral("canceled"));
            running_.erase(running);
        }
        if (tasks_.count(id)) {
            // setStatus() needs the entry, and its listeners can still look the task up, so
            // erasing comes after. It has also saved the task as canceled, hence the second save
            // to drop it from storage.
            setStatus(id, Status::canceled);
            tasks_.erase(id);
            save();
        }
    }
}

std::optional<DownloadTaskRunner::Task> DownloadTaskRunner::task(const QString& id) const
{
    auto it = tasks_.find(id);
    if (it == tasks_.end())
        return std::nullopt;
    return it->second;
}

// The id is taken by value: load() passes a key of tasks_, and cancel() may erase that entry while
// the transfer is suspended.
QCoro::Task<void> DownloadTaskRunner::run(QString id)
{
    auto it = tasks_.find(id);
    if (it == tasks_.end())
        co_return;
    auto token = std::make_shared<CancelToken>();
    running_[id] = token;
    it->second.error.clear();
    setStatus(id, Status::running);

    TransferOptions options;
    options.url = QUrl(it->second.url);
    options.filePath = it->second.filePath;
    // A playlist entry's own User-Agent and Referer go with its download too.
    if (PlaylistCatalogue::instance().headersFor(it->second.url)) {
        const HttpHeaders headers = streamHeadersFor(it->second.url);
        options.userAgent = headers.value("User-Agent");
        options.referer = headers.value("Referer");
    }
    Transfer transfer(network_, options, token);
    connect(&transfer, &Transfer::progress, this, [this, id](double fraction, qint64 downloaded, qint64 total) {
        emit progressChanged(id, fraction);
        emit bytesChanged(id, downloaded, total);
    });
    connect(&transfer, &Transfer::segmentProgress, this, [this, id](int index, int count) {
        // index counts from 0, so the first of four segments gives 0.25.
        emit progressChanged(id, double(index + 1) / double(count));
    });
    connect(&transfer, &Transfer::logLine, this, [](const QString& line) { debugLine(lcDownloads(), line); });
    const TransferResult result = co_await transfer.run();

    // A pause followed by a resume may have put a newer token under this id; only this run's own
    // entry may be removed, or the newer transfer could not be cancelled.
    if (auto it = running_.find(id); it != running_.end() && it->second == token)
        running_.erase(it);
    if (!tasks_.count(id))
        co_return;  // cancelled and forgotten
    switch (result.outcome) {
    case TransferResult::Outcome::Completed:
        emit progressChanged(id, 1.0);
        setStatus(id, Status::complete);
        break;
    case TransferResult::Outcome::Cancelled:
        break;  // pause() or cancel() already set the status
    case TransferResult::Outcome::Failed:
        debugLine(lcDownloads(), QStringLiteral("Download ") + id + QStringLiteral(" failed: "), result.error);
        // Set before setStatus(), so that the text is saved with the status and listeners can read
        // it.
        tasks_[id].error = result.error;
        setStatus(id, Status::failed);
        break;
    }
}

}  // namespace quorvel
