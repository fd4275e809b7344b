#include "logic/live/EpgStore.h"

#include "core/ErrorZone.h"
#include "helpers/Clock.h"
#include "helpers/DebugLog.h"
#include "logic/guide/GuideService.h"
#include "repository/api/IpTvApi.h"
#include "repository/guide/GuideStore.h"
#include "repository/locale/LocaleApi.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace quorvel {

EpgStore& EpgStore::instance()
{
    static EpgStore store;
    return store;
}

bool EpgStore::fresh(const Entry& entry, qint64 nowMs) const
{
    if (entry.programmes.empty())
        return nowMs - entry.fetchedMs < kEmptyRetryMs;
    return entry.programmes.back().end * 1000 > nowMs;
}

void EpgStore::checkOwner()
{
    // Another profile may be another provider, whose stream ids mean other channels.
    const auto user = LocaleApi::getUser();
    QString owner;
    if (user && user->serverInfo && user->serverInfo->serverUrl() && user->userInfo)
        owner = QString::fromStdString(*user->serverInfo->serverUrl()) + QLatin1Char('|') + QString::fromStdString(user->userInfo->username());
    if (owner == owner_)
        return;
    owner_ = owner;
    cache_.clear();
    queue_.clear();
    inFlight_.clear();  // what still runs belongs to the old generation and is ignored
    ++generation_;
}

void EpgStore::request(const QStringList& streamIds)
{
    checkOwner();
    const qint64 now = Clock::instance().nowMs();
    QStringList queue;
    for (const QString& id : streamIds) {
        if (id.isEmpty() || inFlight_.contains(id))
            continue;
        const auto cached = cache_.constFind(id);
        if (cached != cache_.cend() && fresh(*cached, now))
            continue;
        if (!queue.contains(id))
            queue.append(id);
    }
    queue_ = std::move(queue);
    pump();
}

void EpgStore::requestOne(const QString& streamId)
{
    checkOwner();
    const auto cached = cache_.constFind(streamId);
    if (streamId.isEmpty() || inFlight_.contains(streamId) || (cached != cache_.cend() && fresh(*cached, Clock::instance().nowMs())))
        return;
    queue_.removeAll(streamId);
    queue_.prepend(streamId);
    pump();
}

EpgStore::Status EpgStore::status(const QString& streamId) const
{
    if (inFlight_.contains(streamId) || queue_.contains(streamId))
        return Status::Loading;
    return cache_.contains(streamId) ? Status::Ready : Status::Unknown;
}

const std::vector<EpgProgramme>& EpgStore::programmes(const QString& streamId) const
{
    static const std::vector<EpgProgramme> none;
    const auto found = cache_.constFind(streamId);
    return found == cache_.cend() ? none : found->programmes;
}

void EpgStore::pump()
{
    while (inFlight_.size() < kParallel && !queue_.isEmpty()) {
        const QString id = queue_.takeFirst();
        inFlight_.insert(id);
        peak_ = std::max(peak_, int(inFlight_.size()));
        ++started_;
        runDetached(fetch(id, generation_));
    }
}

namespace {

// A channel's programmes from the profile's full guide, around `now`: the past the archive may
// reach and the days ahead. None when the guide does not describe the channel.
std::optional<std::vector<EpgProgramme>> storedProgrammes(const QString& path, const QString& streamId, qint64 now)
{
    const guide::GuideStore store(path);
    if (!store.isOpen() || !store.describes(streamId))
        return std::nullopt;
    std::vector<EpgProgramme> list;
    for (const guide::StoredProgramme& p : store.programmes(streamId, now - EpgStore::kGuidePastSeconds, now + EpgStore::kGuideAheadSeconds)) {
        // Two guides may describe one channel: the first to give a start keeps it, and one that
        // runs into the next is cut where the next begins.
        if (!list.empty() && p.start <= list.back().start)
            continue;
        if (!list.empty() && list.back().end > p.start)
            list.back().end = p.start;
        list.push_back({p.start, p.stop, p.title, p.description, p.subTitle, p.category, p.icon, p.season, p.episode});
    }
    return list;
}

}  // namespace

QCoro::Task<void> EpgStore::fetch(QString streamId, quint64 generation)
{
    // The full guide first, read on a worker; the panel's short guide for what it does not describe.
    const QString path = GuideService::storePath();
    const qint64 now = Clock::instance().nowMs() / 1000;
    QFuture<std::optional<std::vector<EpgProgramme>>> reading = QtConcurrent::run(storedProgrammes, path, streamId, now);
    std::optional<std::vector<EpgProgramme>> stored = co_await reading;
    if (generation != generation_)
        co_return;
    if (stored) {
        cache_.insert(streamId, Entry{std::move(*stored), Clock::instance().nowMs()});
        inFlight_.remove(streamId);
        emit updated(streamId);
        pump();
        co_return;
    }
    const EpgList list = co_await IpTvApi::instance().getEPGbyStreamId(streamId);
    if (generation != generation_)
        co_return;
    const auto user = LocaleApi::getUser();
    const QTimeZone zone = user ? panelZone(*user) : QTimeZone::systemTimeZone();
    Entry entry{programmesOf(list, zone), Clock::instance().nowMs()};
    if (entry.programmes.empty() && !list.empty())
        debugLine(lcLogic(), QStringLiteral("EPG for ") + streamId + QStringLiteral(": no programme with usable times"));
    cache_.insert(streamId, std::move(entry));
    inFlight_.remove(streamId);
    emit updated(streamId);
    pump();
}

void EpgStore::reload()
{
    // What screens asked for is fetched again, now from the new guide.
    QStringList again = cache_.keys();
    for (const QString& id : std::as_const(inFlight_))
        again.append(id);
    for (const QString& id : std::as_const(queue_))
        if (!again.contains(id))
            again.append(id);
    cache_.clear();
    queue_.clear();
    inFlight_.clear();
    ++generation_;
    queue_ = std::move(again);
    pump();
    for (const QString& id : std::as_const(queue_))
        emit updated(id);
}

void EpgStore::resetForTests()
{
    cache_.clear();
    queue_.clear();
    inFlight_.clear();
    owner_.clear();
    ++generation_;
    peak_ = 0;
    started_ = 0;
}

}  // namespace quorvel
