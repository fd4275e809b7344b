#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QCoro/QCoroTask>

namespace quorvel {

// Writes and reads the cache files; lives on its own thread and shares nothing with the UI
// thread but copied messages.
class CacheWorker : public QObject {
    Q_OBJECT
public:
    explicit CacheWorker(QString directory) : directory_(std::move(directory)) {}

public slots:
    void scan();
    void write(const QString& key, const QByteArray& body);
    void remove(const QString& key);
    void clear();

signals:
    void scanned(const QHash<QString, QByteArray>& entries);

private:
    QString directory_;
};

// The response cache: an in-memory map from cache key to answer body, mirrored to one file per
// entry by the worker. Entries never expire; a new network answer for the same key replaces one.
class CacheManager : public QObject {
    Q_OBJECT
public:
    static constexpr int kWorkerReportTimeoutMs = 15000;
    // The kept answers live in memory: together they stay below this (the oldest go first).
    static constexpr qint64 kMaxTotalBytes = 768LL * 1024 * 1024;
    static qint64 memoryBound();
    // Tests use a smaller bound; 0 restores the program's.
    static void setMemoryBound(qint64 bytes);

    static CacheManager& instance();
    ~CacheManager() override;

    // Starts the worker on "<data dir>/api_cache" (or `directory`), which reads the kept answers
    // behind the caller's back; writes and removals made meanwhile are kept, and win over the
    // files read.
    void start(QString directory = QString());
    // Waits until the kept answers are in memory. A worker that does not report in time leaves
    // a memory-only cache: false then (and when none was started).
    QCoro::Task<bool> loaded(int timeoutMs = kWorkerReportTimeoutMs);
    bool isLoaded() const { return ready_ || !worker_; }
    // start() and loaded() together.
    QCoro::Task<bool> init();
    QCoro::Task<bool> init(QString directory, int timeoutMs = kWorkerReportTimeoutMs);
    bool hasWorker() const { return worker_ != nullptr; }

    bool hasData(const QString& key) const { return entries_.contains(key); }
    std::optional<QByteArray> read(const QString& key) const;
    void write(const QString& key, const QByteArray& body);
    // Forgets one kept answer and deletes its file.
    void remove(const QString& key) { forget(key); }
    int size() const { return int(entries_.size()); }
    // The bytes the kept answers take.
    qint64 bytes() const;
    // Forgets every kept answer and deletes its file; the next requests go to the network.
    void clear();

    // While set, no request is answered from the cache (answers are still stored).
    static void setBypass(bool on);
    static bool bypass();

    // Stops the worker and forgets every entry (tests start over).
    void shutdown();

signals:
    void workerReady();

private:
    CacheManager() = default;
    void forget(const QString& key);

    QHash<QString, QByteArray> entries_;
    QStringList written_;  // keys in the order they were last written
    QSet<QString> forgottenBeforeLoad_;  // removed while the files were still being read
    bool clearedBeforeLoad_ = false;
    QThread thread_;
    QPointer<CacheWorker> worker_;
    bool ready_ = false;
};

}  // namespace quorvel
