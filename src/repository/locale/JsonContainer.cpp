/*
 * Serves keys from a JSON object in memory and saves that object through a writer thread. Each
 * change serialises the whole object on the calling thread and leaves the bytes in pending_;
 * writerLoop() takes them, writes the file and resolves the promises that wait for it. mutex_
 * guards that handover and the outcome, but not data_, so reads and changes of one container have
 * to come from one thread or be ordered by the caller.
 */
#include "repository/locale/JsonContainer.h"

namespace quorvel {

namespace {
QByteArray serialise(const ordered_json& data)
{
    // Invalid UTF-8 in a string is written as the replacement character; the default handler would
    // throw and stop the whole container from being saved.
    const std::string text = data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

QFuture<bool> finished(bool value)
{
    QPromise<bool> promise;
    promise.start();
    promise.addResult(value);
    promise.finish();
    return promise.future();
}
}  // namespace

JsonContainer::JsonContainer(const QString& directory, const QString& name)
    : name_(name), file_(directory, name)
{
    auto loaded = file_.load();
    data_ = std::move(loaded.data);
    loadNotes_ = loaded.notes;
    // Started last, when the file has been read and the members the loop uses are ready.
    writer_ = std::thread([this] { writerLoop(); });
}

JsonContainer::~JsonContainer()
{
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so the writer cannot miss it between testing its condition and
        // falling asleep.
        stop_ = true;
    }
    wake_.notify_all();
    writer_.join();
}

std::optional<ordered_json> JsonContainer::read(const std::string& key) const
{
    auto it = data_.find(key);
    if (it == data_.end())
        return std::nullopt;
    return *it;
}

bool JsonContainer::contains(const std::string& key) const { return data_.contains(key); }

std::vector<std::string> JsonContainer::keys() const
{
    std::vector<std::string> result;
    for (auto it = data_.begin(); it != data_.end(); ++it)
        result.push_back(it.key());
    return result;
}

QFuture<bool> JsonContainer::write(const std::string& key, ordered_json value)
{
    data_[key] = std::move(value);
    return scheduleSnapshot();
}

QFuture<bool> JsonContainer::remove(const std::string& key)
{
    data_.erase(key);
    return scheduleSnapshot();
}

QFuture<bool> JsonContainer::flush()
{
    std::lock_guard lock(mutex_);
    // Nothing waits and nothing is being written, so the last outcome is the answer; it is true if
    // there has been no write yet.
    if (!pending_ && !writing_)
        return finished(lastOk_);
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    if (pending_)
        pendingPromises_.push_back(promise);  // resolved by the write still to come
    else
        writeWaiters_.push_back(promise);  // resolved by the write in progress: nothing to rewrite
    wake_.notify_all();
    return promise->future();
}

QString JsonContainer::lastWriteError() const
{
    std::lock_guard lock(mutex_);
    return lastError_;
}

QFuture<bool> JsonContainer::scheduleSnapshot()
{
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QByteArray bytes = serialise(data_);
    {
        std::lock_guard lock(mutex_);
        // A newer snapshot replaces one not yet taken, while the promises pile up: three quick
        // changes may cost one file write, which then resolves all three.
        pending_ = std::move(bytes);
        pendingPromises_.push_back(promise);
    }
    wake_.notify_all();
    return promise->future();
}

void JsonContainer::writerLoop()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || pending_.has_value(); });
        // Pending bytes come before stop_, so the last snapshot is still written when the
        // container is destroyed.
        if (!pending_) {
            if (stop_)
                return;
            continue;
        }
        QByteArray bytes = std::move(*pending_);
        pending_.reset();
        // Taken under the same lock as the bytes, so these promises belong to exactly this
        // content.
        auto promises = std::move(pendingPromises_);
        pendingPromises_.clear();
        writing_ = true;
        // The lock is released during the disk write, so callers can queue the next snapshot
        // meanwhile.
        lock.unlock();

        QString error;
        const bool ok = file_.write(bytes, &error);

        lock.lock();
        writing_ = false;
        lastOk_ = ok;
        lastError_ = ok ? QString() : error;
        // Waiters learn the outcome only once the error text above can be read.
        for (auto& waiter : writeWaiters_)
            promises.push_back(std::move(waiter));
        writeWaiters_.clear();
        for (auto& promise : promises) {
            promise->addResult(ok);
            promise->finish();
        }
    }
}

}  // namespace quorvel
