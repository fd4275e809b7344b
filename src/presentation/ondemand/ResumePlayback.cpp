/*
 * Plays an entry of the profile's watching list from a given second and records the progress under
 * that entry; it also finds such an entry by id and address. One function stores both the
 * checkpoints during play and the result at the end.
 */
#include "presentation/ondemand/ResumePlayback.h"

#include "core/ErrorZone.h"
#include "logic/cubits/LibraryCubits.h"
#include "main/MyApp.h"
#include "presentation/player/PlayerController.h"

namespace quorvel {

void playWatched(WatchKind kind, WatchingModel entry, double startSeconds)
{
    OnDemandPlay options;
    options.start = startSeconds;
    options.knownDuration = entry.durationStrm;
    options.image = QString::fromStdString(entry.image);
    const auto store = [kind, entry](const QVariant& result) {
        const auto progress = playerProgress(result);
        if (!progress)
            return;
        // The entry's own duration wins when it is above 0: with 5400 stored and 5398 reported,
        // 5400 is kept; with 0 stored, 5398 is used.
        recordProgress(MyApp::instance().watchingCubit(), kind, entry, QVariantList{progress->position, entry.durationStrm > 0 ? entry.durationStrm : progress->duration});
    };
    options.checkpoint = store;
    const QString url = QString::fromStdString(entry.stream);
    const QString title = QString::fromStdString(entry.title);
    std::function<void(const QVariant&)> storeResult = store;
    runDetached([](QString url, QString title, OnDemandPlay options, std::function<void(const QVariant&)> store) -> QCoro::Task<void> {
        store(co_await playOnDemand(url, title, std::move(options)));
    }(url, title, std::move(options), std::move(storeResult)));
}

std::optional<std::pair<WatchKind, WatchingModel>> findWatched(const QString& streamId, const QString& stream)
{
    const auto& state = MyApp::instance().watchingCubit().state();
    const std::string id = streamId.toStdString(), address = stream.toStdString();
    // Pointers spare copying the two lists. Movies are searched first, and the entry is returned
    // by value, so it stays valid when the cubit's state changes.
    for (const auto& [kind, list] : {std::pair{WatchKind::Movie, &state.movies}, std::pair{WatchKind::Episode, &state.series}})
        for (const WatchingModel& entry : *list)
            if (entry.streamId == id && entry.stream == address)
                return std::pair{kind, entry};
    return std::nullopt;
}

}  // namespace quorvel
