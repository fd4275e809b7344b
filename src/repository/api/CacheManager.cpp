#include "repository/api/CacheManager.h"

#include "repository/api/CacheKey.h"
#include "repository/locale/DataDirectory.h"

#include <QCoro/QCoroSignal>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSaveFile>

#include <atomic>

namespace quorvel {

namespace {
std::atomic<bool> bypassFlag{false};
}

void CacheWorker::scan()
{
    QHash<QString, QByteArray> entries;
    QDir().mkpath(directory_);
    QDirIterator it(directory_, {QStringLiteral("*.cache")}, QDir::Files);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray content = file.readAll();
        const qsizetype newline = content.indexOf('\n');
        if (newline < 0)
            continue;
        entries.insert(QString::fromUtf8(content.left(newline)), content.mid(newline + 1));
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
    co_return co_await init(QDir(DataDirectory::path()).filePath(QStringLiteral("api_cache")));
}

QCoro::Task<bool> CacheManager::init(QString directory, int timeoutMs)
{
    if (worker_)
        co_return ready_;
    auto* worker = new CacheWorker(directory);
    worker->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, worker, &QObject::deleteLater);
    connect(worker, &CacheWorker::scanned, this, [this](const QHash<QString, QByteArray>& found) {
        for (auto it = found.begin(); it != found.end(); ++it)
            if (!entries_.contains(it.key()))
                entries_.insert(it.key(), it.value());
        ready_ = true;
        emit workerReady();
    });
    thread_.start();
    worker_ = worker;
    // Finish the files while the application still runs its loop.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &CacheManager::shutdown, Qt::UniqueConnection);
    QMetaObject::invokeMethod(worker, &CacheWorker::scan, Qt::QueuedConnection);
    // No time at all means no wait: the report cannot have come yet.
    std::optional<std::tuple<>> reported;
    if (timeoutMs > 0)
        reported = co_await qCoro(this, &CacheManager::workerReady, std::chrono::milliseconds(timeoutMs));
    if (!reported.has_value() && !ready_) {
        // Memory-only from here on: nothing loaded, nothing written.
        QMetaObject::invokeMethod(worker, &QObject::deleteLater, Qt::QueuedConnection);
        worker_ = nullptr;
        thread_.quit();
        co_return false;
    }
    co_return true;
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
    if (worker_ && ready_)
        QMetaObject::invokeMethod(worker_, [worker = worker_.data(), key, body] { worker->write(key, body); }, Qt::QueuedConnection);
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
    if (worker_ && ready_)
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
    bypassFlag = false;
}

}  // namespace quorvel
