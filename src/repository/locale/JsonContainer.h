#pragma once

#include "repository/locale/ContainerFile.h"

#include <QFuture>
#include <QPromise>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quorvel {

// One persistent key-value container: loaded whole when opened, read from memory, written back
// as one JSON object on its own writer thread. Writes update memory at once; the returned
// future completes when the file on disk holds that write (true) or could not be written
// (false). Writes are serialised; bursts are coalesced into one file write of the latest state.
class JsonContainer {
public:
    JsonContainer(const QString& directory, const QString& name);
    ~JsonContainer();  // waits for pending writes

    JsonContainer(const JsonContainer&) = delete;
    JsonContainer& operator=(const JsonContainer&) = delete;

    const QString& name() const { return name_; }
    const ContainerFile& file() const { return file_; }
    QStringList loadNotes() const { return loadNotes_; }

    std::optional<ordered_json> read(const std::string& key) const;
    bool contains(const std::string& key) const;
    std::vector<std::string> keys() const;

    QFuture<bool> write(const std::string& key, ordered_json value);
    QFuture<bool> remove(const std::string& key);
    // Completes when everything written so far is on disk.
    QFuture<bool> flush();

    // The error text of the last failed file write, empty when the last one succeeded.
    QString lastWriteError() const;

private:
    QFuture<bool> scheduleSnapshot();
    void writerLoop();

    QString name_;
    ContainerFile file_;
    ordered_json data_;
    QStringList loadNotes_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<QByteArray> pending_;
    std::vector<std::shared_ptr<QPromise<bool>>> pendingPromises_;
    std::vector<std::shared_ptr<QPromise<bool>>> writeWaiters_;  // flushes that arrived during a write
    bool writing_ = false;
    bool lastOk_ = true;
    QString lastError_;
    bool stop_ = false;
    std::thread writer_;
};

}  // namespace quorvel
