/*
 * Shows one season of a series as a list of episodes, and plays or downloads a chosen one. start()
 * takes over the details left by the series screen, and rebuild() derives the rows from them, the
 * selected season and the stored progress. rebuild() runs again whenever the season, the watching
 * state or the download state changes. play() and download() take an index into rows_, which has
 * the same order as the list given to the view. During playback the shared BingeQueue tells which
 * episode the progress belongs to.
 */
#include "presentation/ondemand/SeasonsController.h"

#include "core/ErrorZone.h"
#include "logic/cubits/DownloadCubit.h"
#include "logic/cubits/LibraryCubits.h"
#include "logic/ondemand/WatchRecording.h"
#include "logic/ondemand/SeasonEpisodes.h"
#include "main/MyApp.h"
#include "presentation/ondemand/DetailsCommon.h"
#include "presentation/ondemand/SerieDetailsController.h"
#include "presentation/player/PlayerController.h"
#include "presentation/shell/PictureAddress.h"
#include "presentation/shell/Shell.h"
#include "repository/locale/LocaleApi.h"

namespace quorvel {

namespace {

// The id and the address together identify a stored entry, so both are taken from the row
// unchanged. An empty episode title falls back to the row's title.
WatchingModel entryFor(const EpisodeRow& row)
{
    WatchingModel entry;
    entry.streamId = row.id.toStdString();
    entry.image = row.image.toStdString();
    entry.title = row.episodeTitle.isEmpty() ? row.title.toStdString() : row.episodeTitle.toStdString();
    entry.stream = row.url.toStdString();
    return entry;
}

}  // namespace

SeasonsController::SeasonsController(QObject* parent) : QObject(parent)
{
    auto& app = MyApp::instance();
    connect(&app.watchingCubit(), &WatchingCubit::stateChanged, this, &SeasonsController::rebuild);
    connect(&app.downloadCubit(), &DownloadCubit::stateChanged, this, &SeasonsController::rebuild);
}

QString SeasonsController::serverLogo() const { return details::serverLogo(); }

void SeasonsController::start(const QVariantMap& arguments)
{
    // Null when nothing was handed over for this id: the screen then keeps the title it was opened
    // with, and rebuild() yields an empty list.
    details_ = SerieDetailsController::handedOver(arguments.value(QStringLiteral("seriesId")).toString());
    name_ = arguments.value(QStringLiteral("title")).toString();
    if (details_) {
        if (details_->info) {
            backdrops_ = details::pictures(details_->info->backdropPath);
            if (const QString own = presentText(details_->info->at(0)); !own.isEmpty())
                name_ = own;
        }
        for (const QString& key : seasonKeys(*details_))
            seasons_.append(key);
    }
    emit loaded();
    rebuild();
}

void SeasonsController::select(int index)
{
    // Keeps selected_ a valid index: with three seasons 0 to 2 are accepted, and choosing the
    // current one again causes no redraw.
    if (index == selected_ || index < 0 || index >= seasons_.size())
        return;
    selected_ = index;
    rebuild();
}

void SeasonsController::rebuild()
{
    // Cleared first, so that without details, a user or a season the list ends up empty instead of
    // keeping the previous rows.
    rows_.clear();
    const auto user = LocaleApi::getUser();
    // selected_ starts at 0, so a series without seasons fails the last test (0 < 0) and at() is
    // not reached.
    if (details_ && user && selected_ < seasons_.size())
        rows_ = episodeRows(*details_, seasons_.at(selected_), MyApp::instance().watchingCubit().state().series, *user,
                            Shell::instance().tr(QStringLiteral("episode")));
    QVariantList list;
    for (const EpisodeRow& row : rows_) {
        const char* mark = row.mark == EpisodeRow::Mark::Watched ? "watched" : row.mark == EpisodeRow::Mark::InProgress ? "progress" : "";
        // An episode without an address is still listed, with playable false; play() and
        // download() refuse the same rows.
        list.append(QVariantMap{{QStringLiteral("id"), row.id},
                                {QStringLiteral("title"), row.title},
                                {QStringLiteral("plot"), row.plot},
                                {QStringLiteral("image"), row.image.isEmpty() ? QString() : pictureAddress(row.image)},
                                {QStringLiteral("duration"), row.durationText},
                                {QStringLiteral("mark"), QString::fromLatin1(mark)},
                                {QStringLiteral("progress"), row.progress},
                                {QStringLiteral("downloaded"), !row.id.isEmpty() && details::isDownloaded(row.id)},
                                {QStringLiteral("playable"), !row.url.isEmpty()}});
    }
    episodes_ = std::move(list);
    // This signal also announces `selected`, so it is needed after select() even if the new
    // season's list is the same.
    emit episodesChanged();
}

void SeasonsController::play(int index)
{
    if (index < 0 || index >= int(rows_.size()) || rows_[size_t(index)].url.isEmpty())
        return;
    // The queue holds the playable episodes of the season; each queue position maps back to
    // its row, so progress goes to the episode that was actually playing.
    SeasonQueue queue = bingeQueueFor(rows_, index);
    for (BingeItem& item : queue.items)
        if (item.image && !item.image->isEmpty())
            item.image = pictureAddress(*item.image);
    // queue.start counts queue positions, not rows, so it can differ from index once an unplayable
    // row comes earlier. The picture has to be read before the items are moved into the shared
    // queue below.
    const QString firstImage = queue.start >= 0 && queue.start < int(queue.items.size()) ? queue.items[size_t(queue.start)].image.value_or(QString()) : QString();
    BingeQueue::instance().setQueue(std::move(queue.items), queue.start);
    // Playback works on its own copy of the rows: recording progress changes the watching state,
    // which makes rebuild() clear and refill rows_ while the episode is still playing.
    std::vector<EpisodeRow> queued = std::move(queue.episodes);

    const EpisodeRow& row = rows_[size_t(index)];
    OnDemandPlay options;
    // A stored position under one second counts as none: 0.4 leaves the start unset, 95 resumes at
    // 95 seconds.
    if (row.resumeAt && *row.resumeAt >= 1)
        options.start = row.resumeAt;
    options.knownDuration = row.durationSeconds;
    options.image = firstImage;
    // Captures the rows by value and not the controller, so it does not depend on this screen
    // still existing. The queue index is read at each call because playback may have moved on to
    // another episode.
    options.checkpoint = [queued](const QVariant& progress) {
        const int at = BingeQueue::instance().index();
        if (at >= 0 && at < int(queued.size()))
            recordProgress(MyApp::instance().watchingCubit(), WatchKind::Episode, entryFor(queued[size_t(at)]), progress);
    };
    const QString title = row.episodeTitle.isEmpty() ? row.title : row.episodeTitle;
    // The lambda captures nothing and takes all it needs as parameters. Those are stored in the
    // coroutine's frame, whereas captures would die with the temporary lambda at the end of this
    // statement, while the player is still open.
    runDetached([](QString url, QString title, OnDemandPlay options, std::vector<EpisodeRow> queued) -> QCoro::Task<void> {
        const QVariant result = co_await playOnDemand(url, title, std::move(options));
        // Read before clear() empties the queue, so the closing position goes to the episode
        // playing last and not to the one first chosen.
        const int at = BingeQueue::instance().index();
        BingeQueue::instance().clear();
        if (at >= 0 && at < int(queued.size()))
            recordProgress(MyApp::instance().watchingCubit(), WatchKind::Episode, entryFor(queued[size_t(at)]), result);
    }(row.url, title, std::move(options), std::move(queued)));
}

void SeasonsController::download(int index)
{
    if (index < 0 || index >= int(rows_.size()) || rows_[size_t(index)].url.isEmpty())
        return;
    const EpisodeRow& row = rows_[size_t(index)];
    details::startDownload(row.id, row.image, row.episodeTitle, QStringLiteral("series"), row.url);
}

}  // namespace quorvel
