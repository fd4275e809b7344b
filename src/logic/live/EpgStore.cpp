#include "logic/live/EpgStore.h"

#include "core/ErrorZone.h"
#include "helpers/Clock.h"
#include "helpers/DebugLog.h"
#include "repository/api/IpTvApi.h"
#include "repository/locale/LocaleApi.h"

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

QCoro::Task<void> EpgStore::fetch(QString streamId, quint64 generation)
{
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
