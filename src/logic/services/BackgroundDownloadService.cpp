/*
 * Works through stored download lists on a worker thread, taking orders and giving reports as
 * named messages. The channel queues an order to the worker, where receive() changes the stored
 * records and then processDownloadQueue() starts those that are not finished, paused, running or
 * waiting after a failure. A transfer is a coroutine that reports progress and, once complete,
 * marks its record before the queue runs again. cancellations_ holds one token per occupied slot,
 * so its size is tested against the limit. onStart() has to run on the worker before orders are
 * handled.
 */
#include "logic/services/BackgroundDownloadService.h"
#include "helpers/DebugLog.h"

#include "helpers/Clock.h"
#include "core/ErrorZone.h"

#include <QDebug>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace quorvel {

BackgroundDownloadService::BackgroundDownloadService(QString dataDirectory, std::shared_ptr<DesktopNotifier> notifier)
    : dataDirectory_(std::move(dataDirectory)), notifier_(std::move(notifier))
{
    retryTimer_.setParent(this);  // so that it moves to the service's thread with it
    retryTimer_.setSingleShot(true);
    connect(&retryTimer_, &QTimer::timeout, this, &BackgroundDownloadService::processDownloadQueue);
}

BackgroundDownloadService::~BackgroundDownloadService()
{
    for (auto& [id, token] : cancellations_)
        token->cancel(QStringLiteral("service stopped"));
}

int BackgroundDownloadService::retryDelaySeconds(int failures)
{
    // The exponent stays within 1 to 9, so a count of 0 still waits 2 seconds and a large count
    // cannot overflow the shift. Eight failures give 256 seconds; nine give 512, which the cap
    // turns into 300.
    const int exponent = std::clamp(failures, 1, 9);
    return std::min(300, 1 << exponent);
}

void BackgroundDownloadService::log(const QString& line) const { debugLine(lcDownloads(), line); }

// Runs on the worker thread. The network manager has no parent to carry it along in
// moveToThread(), so it is created here, on the thread that uses it, and not in the constructor.
void BackgroundDownloadService::onStart()
{
    log(QStringLiteral("BackgroundDownloadService: onStart triggered"));
    // If the container cannot be opened, container_ stays null: readList() then reports lists as
    // absent and writeList() does nothing, so the queue finds no work.
    try {
        container_ = std::make_unique<JsonContainer>(dataDirectory_, QStringLiteral("downloads"));
    } catch (const std::exception& e) {
        log(QStringLiteral("BackgroundDownloadService: opening the downloads container failed: ") + QString::fromUtf8(e.what()));
    }
    network_ = std::make_unique<QNetworkAccessManager>();
    network_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    if (container_) {
        if (const auto keys = container_->read("active_keys"); keys && keys->is_array())
            for (const auto& key : *keys)
                if (key.is_string())
                    activeKeys_.push_back(key.get<std::string>());
    }
    // The queued connection with this as its context runs the handler on the service's thread,
    // where the tokens are used without a lock. Going offline does not mark records as paused, so
    // the queue picks them up again after reconnecting.
    networkSubscription_ = connect(&NetworkState::instance(), &NetworkState::changed, this, [this](QList<Connection> connections) {
        if (connections.contains(Connection::none))
            cancelAllActiveDownloads();
        else
            processDownloadQueue();
    }, Qt::QueuedConnection);
    processDownloadQueue();
}

void BackgroundDownloadService::receive(const QString& method, const QVariantMap& arguments)
{
    const QString id = arguments.value(QStringLiteral("id")).toString();
    if (method == QLatin1String("stopService")) {
        disconnect(networkSubscription_);
        emit stopped();
        return;
    }
    if (method == QLatin1String("startDownload")) {
        log(QStringLiteral("BackgroundDownloadService: Receiving startDownload for ") + id);
        if (!id.isEmpty()) {
            const std::string key = arguments.value(QStringLiteral("storageKey")).toString().toStdString();
            // A key is added once and written at once, so that onStart() finds it in a later run.
            // It must be active before the calls below, which look for records only in active
            // lists.
            if (!key.empty() && std::find(activeKeys_.begin(), activeKeys_.end(), key) == activeKeys_.end()) {
                activeKeys_.push_back(key);
                if (container_)
                    container_->write("active_keys", activeKeys_);
            }
            if (!key.empty() && arguments.contains(QStringLiteral("download"))) {
                try {
                    ensureDownloadInStorage(DownloadModel::fromJson(arguments.value(QStringLiteral("download")).toString().toStdString()), key);
                } catch (const std::exception& e) {
                    log(QStringLiteral("BackgroundDownloadService: unreadable download record: ") + QString::fromUtf8(e.what()));
                }
            }
            failures_.erase(id);  // the user asked again: no waiting
            updateIsPausedInStorage(id, false);
        }
        processDownloadQueue();
        return;
    }
    if (method == QLatin1String("pauseDownload") && !id.isEmpty()) {
        cancelDownloadById(id);
        // The flag has to be stored before the queue runs, or the pass would find an unpaused
        // record without a token and start it again. The queue is run here because a cancelled
        // transfer does not do so itself.
        updateIsPausedInStorage(id, true);
        processDownloadQueue();
    }
}

void BackgroundDownloadService::cancelDownloadById(const QString& id)
{
    auto it = cancellations_.find(id);
    if (it == cancellations_.end())
        return;
    it->second->cancel(QStringLiteral("User paused"));
    // Frees the slot at once, before the coroutine has ended; that is why startDownloading()
    // compares tokens before it erases an entry.
    cancellations_.erase(it);
}

void BackgroundDownloadService::cancelAllActiveDownloads()
{
    for (auto& [id, token] : cancellations_)
        token->cancel(QStringLiteral("No internet connection"));
    cancellations_.clear();
}

void BackgroundDownloadService::processDownloadQueue()
{
    if (NetworkState::isOffline(NetworkState::instance().connections()))
        return;
    const qint64 now = Clock::instance().nowMs();
    qint64 nextRetry = 0;
    for (const std::string& key : activeKeys_) {
        bool present = false;
        const auto list = readList(key, &present);
        if (!present)
            continue;
        for (const DownloadModel& record : list) {
            if (int(cancellations_.size()) >= kMaxTransfers)
                return;
            const QString id = QString::fromStdString(record.id);
            if (record.isCompleted || record.isPaused || cancellations_.count(id))
                continue;
            if (auto failed = failures_.find(id); failed != failures_.end() && failed->second.second > now) {
                // Keeps the earliest due time: with now at 10000 and retries due at 18000 and
                // 12000, nextRetry ends as 12000.
                nextRetry = nextRetry == 0 ? failed->second.second : std::min(nextRetry, failed->second.second);
                continue;
            }
            // The coroutine runs up to its first suspension within this call, so it has entered
            // its token before the loop tests the limit and the next id.
            runDetached(startDownloading(record, key));
        }
    }
    // In that example the timer gets 2000 ms. The floor of 10 ms avoids a burst of passes when one
    // comes just short of the due time.
    if (nextRetry > 0 && !retryTimer_.isActive())
        retryTimer_.start(int(std::max<qint64>(nextRetry - now, 10)));
}

// Record and key are taken by value, since the coroutine outlives the list that the queue's loop
// reads from.
QCoro::Task<void> BackgroundDownloadService::startDownloading(DownloadModel record, std::string storageKey)
{
    const QString id = QString::fromStdString(record.id);
    const QString title = QString::fromStdString(record.title);
    auto token = std::make_shared<CancelToken>();
    cancellations_[id] = token;
    log(QStringLiteral("BackgroundDownloadService: Starting download for ") + title);

    TransferOptions options;
    options.url = QUrl(QString::fromStdString(record.url));
    options.filePath = QString::fromStdString(record.filePath);
    options.userAgent = kUserAgent;
    Transfer transfer(*network_, options, token);
    connect(&transfer, &Transfer::progress, this, [this, id](double fraction, qint64 downloaded, qint64 total) {
        emit message(QStringLiteral("updateProgress"), {{QStringLiteral("id"), id},
                                                        {QStringLiteral("progress"), fraction},
                                                        {QStringLiteral("downloadedBytes"), downloaded},
                                                        {QStringLiteral("totalBytes"), total}});
    });
    connect(&transfer, &Transfer::storeProgress, this,
            [this, id, storageKey](double fraction) { updateProgressInStorage(id, storageKey, fraction); });
    connect(&transfer, &Transfer::segmentProgress, this, [this, id, title, storageKey](int index, int count) {
        // index counts from 0: the fifth of twelve segments has index 4 and gives 5/12, shown as
        // 41 percent. Rounding down keeps 100 percent for the last segment.
        const double fraction = double(index + 1) / double(count);
        const int percent = int(std::floor(fraction * 100));
        notifier_->showProgress(id, QStringLiteral("Downloading HLS: ") + title,
                                QStringLiteral("%1% (%2/%3)").arg(percent).arg(index + 1).arg(count), percent);
        emit message(QStringLiteral("updateProgress"), {{QStringLiteral("id"), id}, {QStringLiteral("progress"), fraction}});
        updateProgressInStorage(id, storageKey, fraction);
    });
    connect(&transfer, &Transfer::logLine, this, [this](const QString& line) { log(line); });

    const TransferResult result = co_await transfer.run();
    // After a pause and a new start the map may hold a newer transfer's token under this id.
    // Erasing that one would free a slot still in use and leave the newer transfer beyond the
    // reach of a pause.
    if (auto it = cancellations_.find(id); it != cancellations_.end() && it->second == token)
        cancellations_.erase(it);

    switch (result.outcome) {
    case TransferResult::Outcome::Completed:
        failures_.erase(id);
        markCompleted(id, storageKey);
        processDownloadQueue();
        break;
    case TransferResult::Outcome::Cancelled:
        break;  // paused or offline: no error, the partial file stays
    case TransferResult::Outcome::Failed:
        emit message(QStringLiteral("updateError"), {{QStringLiteral("id"), id}, {QStringLiteral("error"), result.error}});
        if (result.hls) {
            log(QStringLiteral("BackgroundDownloadService: HLS Error: ") + result.error);
            break;  // not retried by the engine
        }
        log(QStringLiteral("BackgroundDownloadService: Download error for ") + id + QStringLiteral(": ") + result.error);
        {
            // Must be recorded before the queue runs, so that the pass sees this record as waiting
            // and does not restart it at once. A first failure sets a time 2000 ms ahead, a second
            // in a row 4000 ms.
            auto& failure = failures_[id];
            failure.first += 1;
            failure.second = Clock::instance().nowMs() + qint64(retryDelaySeconds(failure.first)) * 1000;
        }
        processDownloadQueue();
        break;
    }
}

// present tells a missing or malformed list from an empty one. Elements that are not strings or
// cannot be parsed are left out here, and writeList() puts them back.
std::vector<DownloadModel> BackgroundDownloadService::readList(const std::string& key, bool* present) const
{
    std::vector<DownloadModel> list;
    *present = false;
    if (!container_)
        return list;
    const auto stored = container_->read(key);
    if (!stored || !stored->is_array())
        return list;
    *present = true;
    for (const auto& element : *stored) {
        try {
            if (element.is_string())
                list.push_back(DownloadModel::fromJson(element.get<std::string>()));
        } catch (const std::exception& e) {
            log(QStringLiteral("BackgroundDownloadService: unreadable stored record left alone: ") + QString::fromUtf8(e.what()));
        }
    }
    return list;
}

void BackgroundDownloadService::writeList(const std::string& key, const std::vector<DownloadModel>& list)
{
    if (!container_)
        return;
    // Texts that cannot be read are carried through unchanged.
    ordered_json array = ordered_json::array();
    if (const auto stored = container_->read(key); stored && stored->is_array())
        for (const auto& element : *stored) {
            bool readable = false;
            try {
                // Parses only to see whether it throws; the comma operator drops the record and
                // yields true. What fails here is what readList() left out, so it is neither lost
                // nor written twice, but it moves ahead of the readable records.
                readable = element.is_string() && (DownloadModel::fromJson(element.get<std::string>()), true);
            } catch (const std::exception&) {
            }
            if (!readable)
                array.push_back(element);
        }
    for (const auto& record : list)
        array.push_back(record.toJson());
    container_->write(key, std::move(array));
}

void BackgroundDownloadService::markCompleted(const QString& id, const std::string& storageKey)
{
    bool present = false;
    auto list = readList(storageKey, &present);
    auto it = std::find_if(list.begin(), list.end(), [&](const DownloadModel& r) { return r.id == id.toStdString(); });
    if (!present || it == list.end())
        return;
    *it = it->copyWith(1.0, true, false);
    const QString title = QString::fromStdString(it->title);
    writeList(storageKey, list);
    emit message(QStringLiteral("downloadCompleted"), {{QStringLiteral("id"), id}});
    notifier_->showMessage(id, QStringLiteral("Download finished"), QStringLiteral("Finished downloading ") + title);
}

void BackgroundDownloadService::updateProgressInStorage(const QString& id, const std::string& storageKey, double progress)
{
    bool present = false;
    auto list = readList(storageKey, &present);
    auto it = std::find_if(list.begin(), list.end(), [&](const DownloadModel& r) { return r.id == id.toStdString(); });
    // The comparison is with the stored value, so small steps add up until one is written: from a
    // stored 0.50, 0.505 is passed over and 0.52 is kept. A missing list reads as empty and ends
    // here too.
    if (it == list.end() || std::abs(it->progress - progress) <= 0.01)
        return;
    *it = it->copyWith(progress, std::nullopt, std::nullopt);
    writeList(storageKey, list);
}

void BackgroundDownloadService::updateIsPausedInStorage(const QString& id, bool paused)
{
    for (const std::string& key : activeKeys_) {
        bool present = false;
        auto list = readList(key, &present);
        auto it = std::find_if(list.begin(), list.end(), [&](const DownloadModel& r) { return r.id == id.toStdString(); });
        if (it == list.end())
            continue;
        *it = it->copyWith(std::nullopt, std::nullopt, paused);
        writeList(key, list);
        return;
    }
}

// The given record replaces a stored one with the same id as a whole, progress and completed flag
// included; a new id goes to the end.
void BackgroundDownloadService::ensureDownloadInStorage(DownloadModel record, const std::string& storageKey)
{
    bool present = false;
    auto list = readList(storageKey, &present);
    record.isPaused = false;
    auto it = std::find_if(list.begin(), list.end(), [&](const DownloadModel& r) { return r.id == record.id; });
    if (it != list.end())
        *it = record;
    else
        list.push_back(record);
    writeList(storageKey, list);
}

BackgroundServiceChannel::BackgroundServiceChannel(QString dataDirectory, std::shared_ptr<DesktopNotifier> notifier)
{
    (void)NetworkState::instance();  // created on this (the UI) thread before the worker subscribes
    // Created without a parent, because Qt does not move an object that has one to another thread;
    // deleteLater() on finished frees it instead.
    service_ = new BackgroundDownloadService(std::move(dataDirectory), std::move(notifier));
    service_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, service_, &QObject::deleteLater);
    connect(service_, &BackgroundDownloadService::message, this, &BackgroundServiceChannel::message, Qt::QueuedConnection);
    thread_.start();
    // Queued before send() can be called, so the worker has run onStart() by the time it handles
    // the first message.
    QMetaObject::invokeMethod(service_, &BackgroundDownloadService::onStart, Qt::QueuedConnection);
}

BackgroundServiceChannel::~BackgroundServiceChannel()
{
    // quit() ends the event loop after the current handler, and wait() blocks until the thread is
    // done, since a QThread must not be destroyed while running.
    thread_.quit();
    thread_.wait();
}

void BackgroundServiceChannel::send(const QString& method, const QVariantMap& arguments)
{
    // The closure holds its own copies, because the caller's references may be gone when the
    // worker runs it.
    QMetaObject::invokeMethod(service_, [service = service_, method, arguments] { service->receive(method, arguments); },
                              Qt::QueuedConnection);
}

}  // namespace quorvel
