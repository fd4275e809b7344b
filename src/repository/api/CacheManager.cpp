#include "repository/api/CacheManager.h"

#include "repository/api/CacheKey.h"
#include "repository/locale/DataDirectory.h"

#include <QCoro/QCoroSignal>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <atomic>

namespace quorvel {

namespace {
std::atomic<bool> bypassFlag{false};
std::atomic<qint64> boundBytes{0};
}

qint64 CacheManager::memoryBound()
{
    const qint64 bound = boundBytes;
    return bound > 0 ? bound : kMaxTotalBytes;
}

void CacheManager::setMemoryBound(qint64 bytes) { boundBytes = bytes; }

void CacheWorker::scan()
{
    QHash<QString, QByteArray> entries;
    QDir().mkpath(directory_);
    // The newest answers first, as many as the memory bound holds; older ones go.
    const QFileInfoList files = QDir(directory_).entryInfoList({QStringLiteral("*.cache")}, QDir::Files, QDir::Time);
    qint64 total = 0;
    for (const QFileInfo& info : files) {
        if (total + info.size() > CacheManager::memoryBound()) {
            QFile::remove(info.filePath());
            continue;
        }
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        total += info.size();
        // The key line, then the body read once into a buffer of its size: large answers are
        // neither copied nor grown while they are read.
        const QByteArray keyLine = file.readLine(64 * 1024);
        if (!keyLine.endsWith('\n'))
            continue;
        QByteArray body(file.size() - file.pos(), Qt::Uninitialized);
        if (file.read(body.data(), body.size()) != body.size())
            continue;
        entries.insert(QString::fromUtf8(keyLine.chopped(1)), body);
    }
    emit scanned(entries);
}

// The new answer replaces the old file only once it is wholly on disk: a program closed (or a
// machine switched off) mid-write leaves the previous answer, never a cut-off one.
void CacheWorker::write(const QString& key, const QByteArray& body)
{
    QSaveFile file(QDir(directory_).filePath(cacheFileName(key)));
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(key.toUtf8());
    file.write("\n");
    file.write(body);
    file.commit();
}

void CacheWorker::remove(const QString& key) { QFile::remove(QDir(directory_).filePath(cacheFileName(key))); }

void CacheWorker::clear()
{
    QDirIterator it(directory_, {QStringLiteral("*.cache")}, QDir::Files);
    while (it.hasNext())
        QFile::remove(it.next());
}

CacheManager& CacheManager::instance()
{
    static CacheManager manager;
    return manager;
}

CacheManager::~CacheManager() { shutdown(); }

QCoro::Task<bool> CacheManager::init()
{
    start();
    co_return co_await loaded();
}

QCoro::Task<bool> CacheManager::init(QString directory, int timeoutMs)
{
    start(std::move(directory));
    co_return co_await loaded(timeoutMs);
}

void CacheManager::start(QString directory)
{
    if (worker_ || ready_)
        return;
    if (directory.isEmpty())
        directory = QDir(DataDirectory::path()).filePath(QStringLiteral("api_cache"));
    auto* worker = new CacheWorker(directory);
    worker->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, worker, &QObject::deleteLater);
    connect(worker, &CacheWorker::scanned, this, [this, worker](const QHash<QString, QByteArray>& found) {
        if (worker_ != worker)  // given up on (memory-only) before its report came
            return;
        // Answers written since the start are newer than their files; answers forgotten since
        // stay forgotten.
        if (!clearedBeforeLoad_)
            for (auto it = found.begin(); it != found.end(); ++it)
                if (!entries_.contains(it.key()) && !forgottenBeforeLoad_.contains(it.key()))
                    entries_.insert(it.key(), it.value());
        forgottenBeforeLoad_.clear();
        clearedBeforeLoad_ = false;
        ready_ = true;
        emit workerReady();
    });
    thread_.start();
    worker_ = worker;
    // Finish the files while the application still runs its loop.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &CacheManager::shutdown, Qt::UniqueConnection);
    // The worker reads the files first, then carries out the writes sent after this, in order.
    QMetaObject::invokeMethod(worker, &CacheWorker::scan, Qt::QueuedConnection);
}

QCoro::Task<bool> CacheManager::loaded(int timeoutMs)
{
    if (ready_ || !worker_)
        co_return ready_;
    // No time at all means no wait: the report cannot have come yet.
    std::optional<std::tuple<>> reported;
    if (timeoutMs > 0)
        reported = co_await qCoro(this, &CacheManager::workerReady, std::chrono::milliseconds(timeoutMs));
    if (!reported.has_value() && !ready_ && worker_) {
        // Memory-only from here on: nothing more loaded, nothing written.
        QMetaObject::invokeMethod(worker_, &QObject::deleteLater, Qt::QueuedConnection);
        worker_ = nullptr;
        thread_.quit();
        forgottenBeforeLoad_.clear();
        clearedBeforeLoad_ = false;
        emit workerReady();  // whoever else waits stops waiting
    }
    co_return ready_;
}

std::optional<QByteArray> CacheManager::read(const QString& key) const
{
    const auto it = entries_.constFind(key);
    if (it == entries_.constEnd())
        return std::nullopt;
    return *it;
}

void CacheManager::write(const QString& key, const QByteArray& body)
{
    entries_.insert(key, body);
    written_.removeAll(key);
    written_.append(key);
    if (worker_)
        QMetaObject::invokeMethod(worker_, [worker = worker_.data(), key, body] { worker->write(key, body); }, Qt::QueuedConnection);
    // Within the memory bound: the answers written longest ago go first (never this one).
    qint64 total = bytes();
    while (total > memoryBound() && entries_.size() > 1) {
        QString oldest;
        for (const QString& candidate : std::as_const(written_))
            if (candidate != key) {
                oldest = candidate;
                break;
            }
        if (oldest.isEmpty())  // loaded at start, never written since: any other one
            for (auto it = entries_.cbegin(); it != entries_.cend() && oldest.isEmpty(); ++it)
                if (it.key() != key)
                    oldest = it.key();
        total -= entries_.value(oldest).size();
        forget(oldest);
    }
}

void CacheManager::forget(const QString& key)
{
    entries_.remove(key);
    written_.removeAll(key);
    if (worker_ && !ready_)
        forgottenBeforeLoad_.insert(key);
    if (worker_)
        QMetaObject::invokeMethod(worker_, [worker = worker_.data(), key] { worker->remove(key); }, Qt::QueuedConnection);
}

qint64 CacheManager::bytes() const
{
    qint64 total = 0;
    for (const QByteArray& body : entries_)
        total += body.size();
    return total;
}

void CacheManager::clear()
{
    entries_.clear();
    written_.clear();
    if (worker_ && !ready_)
        clearedBeforeLoad_ = true;
    if (worker_)
        QMetaObject::invokeMethod(worker_, [worker = worker_.data()] { worker->clear(); }, Qt::QueuedConnection);
}

void CacheManager::setBypass(bool on) { bypassFlag = on; }
bool CacheManager::bypass() { return bypassFlag; }

void CacheManager::shutdown()
{
    if (thread_.isRunning()) {
        // Quit from inside the worker, behind the writes already sent to it, so none is dropped.
        if (worker_)
            QMetaObject::invokeMethod(worker_, [thread = &thread_] { thread->quit(); }, Qt::QueuedConnection);
        else
            thread_.quit();
        if (!thread_.wait(5000)) {  // a worker that no longer runs its loop (late in process exit)
            thread_.quit();
            thread_.wait(2000);
        }
    }
    worker_ = nullptr;
    ready_ = false;
    entries_.clear();
    written_.clear();
    forgottenBeforeLoad_.clear();
    clearedBeforeLoad_ = false;
    bypassFlag = false;
}

}  // namespace quorvel
