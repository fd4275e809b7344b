/*
 * Keeps the current and next programme of one channel as ready-made texts, and lists the recently
 * watched channels. The programme side is recomputed by refresh(), which runs when the stream id
 * changes, when the store updates that stream and on a 30-second timer. The recent list is
 * separate: it is read again on each call, and its own signal tells views when to ask.
 */
#include "presentation/live/LiveChannelInfo.h"

#include "helpers/Clock.h"
#include "helpers/RecentChannels.h"
#include "logic/live/EpgStore.h"
#include "presentation/shell/PictureAddress.h"

namespace quorvel {

LiveChannelInfo::LiveChannelInfo(QObject* parent) : QObject(parent)
{
    connect(&EpgStore::instance(), &EpgStore::updated, this, [this](const QString& id) {
        if (id == streamId_)
            refresh();
    });
    connect(&RecentChannels::instance(), &RecentChannels::versionChanged, this, &LiveChannelInfo::recentChanged);
    // Progress and the change from one programme to the next depend on the clock alone, without
    // any signal from the store, hence the timer.
    tick_.setInterval(30'000);
    connect(&tick_, &QTimer::timeout, this, &LiveChannelInfo::refresh);
    tick_.start();
}

void LiveChannelInfo::setStreamId(const QString& id)
{
    if (id == streamId_)
        return;
    streamId_ = id;
    EpgStore::instance().requestOne(id);
    refresh();
}

void LiveChannelInfo::refresh()
{
    const auto& programmes = EpgStore::instance().programmes(streamId_);
    const qint64 now = Clock::instance().nowMs() / 1000;
    const NowNext at = nowNext(programmes, now);
    // Cleared before the lookups, so that a gap in the guide shows nothing instead of the previous
    // programme.
    nowTitle_ = nowTime_ = nextTitle_ = nextTime_ = QString();
    nowProgress_ = 0;
    nowEndMs_ = 0;
    auto range = [](const EpgProgramme& p) { return clockTime(p.start) + QStringLiteral(" - ") + clockTime(p.end); };
    // nowNext() gives positions in programmes, negative for none. The two are tested separately,
    // so a next programme can show while nothing is on.
    if (at.now >= 0) {
        const EpgProgramme& p = programmes[size_t(at.now)];
        nowTitle_ = p.title.isEmpty() ? QStringLiteral("—") : p.title;
        nowTime_ = range(p);
        // The share already elapsed: 20 minutes into an 80-minute programme gives 0.25.
        nowProgress_ = double(now - p.start) / double(p.end - p.start);
        nowEndMs_ = double(p.end) * 1000.0;
    }
    if (at.next >= 0) {
        const EpgProgramme& p = programmes[size_t(at.next)];
        nextTitle_ = p.title.isEmpty() ? QStringLiteral("—") : p.title;
        nextTime_ = range(p);
    }
    emit changed();
}

QVariantList LiveChannelInfo::recent() const
{
    QVariantList list;
    for (const RecentChannel& channel : RecentChannels::read()) {
        // Entries without a stream id are left out of the list.
        if (channel.streamId.isEmpty())
            continue;
        const QString icon = channel.icon && !channel.icon->isEmpty() ? pictureAddress(*channel.icon) : QString();
        list.append(QVariantMap{{QStringLiteral("streamId"), channel.streamId}, {QStringLiteral("name"), channel.name}, {QStringLiteral("icon"), icon}});
    }
    return list;
}

}  // namespace quorvel
