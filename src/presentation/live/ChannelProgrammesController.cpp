/*
 * Turns one channel's programmes from the shared EpgStore into cards, and plays or records one on
 * request. Setting the stream id requests that channel from the store and rebuilds the cards at
 * once; afterwards the store's update signal for the same id and changes to the recordings list
 * trigger further rebuilds. A rebuild replaces cards, current index and status together, then
 * emits one signal for them.
 */
#include "presentation/live/ChannelProgrammesController.h"

#include "helpers/Clock.h"
#include "logic/live/EpgStore.h"
#include "logic/recording/RecordingService.h"
#include "presentation/live/ProgrammeCards.h"

namespace quorvel {

ChannelProgrammesController::ChannelProgrammesController(QObject* parent) : QObject(parent)
{
    connect(&EpgStore::instance(), &EpgStore::updated, this, [this](const QString& id) {
        if (id == streamId_)
            refresh();
    });
    connect(&RecordingService::instance(), &RecordingService::listChanged, this, &ChannelProgrammesController::refresh);
}

void ChannelProgrammesController::setStreamId(const QString& id)
{
    // Setting the same id again neither requests the programmes a second time nor rebuilds the
    // cards.
    if (id == streamId_)
        return;
    streamId_ = id;
    // Has to be set before refresh(), which uses it to decide which ended programmes stay.
    archiveDays_ = live::archiveDaysOf(id);
    EpgStore::instance().requestOne(id);
    refresh();
}

void ChannelProgrammesController::refresh()
{
    auto& store = EpgStore::instance();
    const auto& programmes = store.programmes(streamId_);
    const qint64 now = Clock::instance().nowMs() / 1000;
    programmes_.clear();
    nowIndex_ = -1;
    for (size_t i = 0; i < programmes.size(); ++i) {
        const EpgProgramme& p = programmes[i];
        // Past programmes only while the archive keeps them; without an archive, from the one on now.
        if (p.end <= now && !inArchive(p, archiveDays_, now))
            continue;
        // The start is inclusive and the end exclusive, so where one programme ends as the next
        // begins only the later one is marked. The size before the append is the position this
        // card is about to take.
        if (p.start <= now && now < p.end)
            nowIndex_ = int(programmes_.size());
        // The card is given i, the position in the store's list, because play() and record() look
        // programmes up there. With two ended programmes skipped, the first card sits at 0 in
        // programmes_ but is made with index 2.
        QVariantMap card = live::programmeCard(p, int(i), now, archiveDays_);
        live::markRecording(card, streamId_, p, now);
        programmes_.append(card);
    }
    // Tested before the store is asked, so that a sheet without a channel reads "none" and not
    // "loading".
    if (streamId_.isEmpty())
        status_ = QStringLiteral("none");
    else if (store.status(streamId_) != EpgStore::Status::Ready)
        status_ = QStringLiteral("loading");
    else
        status_ = programmes_.isEmpty() ? QStringLiteral("none") : QStringLiteral("ready");
    emit changed();
}

bool ChannelProgrammesController::play(int index)
{
    const auto& programmes = EpgStore::instance().programmes(streamId_);
    if (index < 0 || size_t(index) >= programmes.size())
        return false;
    return live::playArchived(streamId_, programmes[size_t(index)], archiveDays_);
}

QString ChannelProgrammesController::record(int index)
{
    const auto& programmes = EpgStore::instance().programmes(streamId_);
    if (index < 0 || size_t(index) >= programmes.size())
        return {};
    // The cards change with the service's list.
    return live::recordProgramme(streamId_, channelName_, programmes[size_t(index)]);
}

}  // namespace quorvel
