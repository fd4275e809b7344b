/*
 * Runs the home screen: it starts the loading of library and catalogue, builds the rows and opens
 * what the user activates. start either asks for the refresh screen or requests the categories,
 * after which onCatalogue asks for the full lists. Changes of catalogue, library, sign-in or
 * hidden groups lead to scheduleRebuild, which merges them into one rebuild. That copies the
 * inputs, builds the rows on a worker and publishes them only if no newer rebuild has begun.
 * built_ keeps the typed rows behind the maps in rows_, so openCard can work from the two indexes.
 */
#include "presentation/home/HomeController.h"

#include "core/ErrorZone.h"
#include "core/StallProbe.h"
#include "helpers/Clock.h"
#include "helpers/DebugLog.h"
#include "helpers/RecentChannels.h"
#include "logic/blocs/AuthBloc.h"
#include "logic/blocs/CatalogueBlocs.h"
#include "logic/cubits/DownloadCubit.h"
#include "logic/library/OwnChannelList.h"
#include "main/DemoLibrary.h"
#include "main/DemoMode.h"
#include "main/MyApp.h"
#include "presentation/ondemand/ResumePlayback.h"
#include "presentation/shell/ContentRoutes.h"
#include "presentation/shell/PictureAddress.h"
#include "presentation/shell/Shell.h"
#include "presentation/shell/Navigator.h"
#include "repository/api/ServerSession.h"
#include "repository/locale/LocaleApi.h"

#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoro/QCoroFuture>

#include <algorithm>

namespace quorvel {

namespace {

// Whole seconds, the unit that the refresh check and RowInputs::now share; the integer division
// drops the milliseconds.
std::int64_t nowSeconds() { return Clock::instance().nowMs() / 1000; }

// The date is taken by value so that the coroutine owns it while suspended; a reference could
// outlive the caller's variable.
QCoro::Task<void> storeRefreshDate(QDateTime when) { co_await LocaleApi::saveLastRefreshDate(when); }

// The last live channel record, when it names a channel and its stream (a missing logo is empty).
struct LastChannelRecord {
    QString name, streamId, categoryId, logo;
};

std::optional<LastChannelRecord> readLastChannel()
{
    const auto record = LastChannel::read();
    if (!record || !record->is_object())
        return std::nullopt;
    // A key that is absent or holds something other than a string reads as empty, so get is never
    // called on the wrong type.
    const auto text = [&](const char* key) {
        const auto it = record->find(key);
        return it != record->end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
    };
    LastChannelRecord channel{text("channelName"), text("streamId"), text("catyId"), text("streamIcon")};
    // Playing needs both the name and the stream id. An empty category or logo is accepted and
    // handled by the callers.
    if (channel.name.isEmpty() || channel.streamId.isEmpty())
        return std::nullopt;
    return channel;
}

QVariantMap cardMap(const HomeCard& card, const QString& base)
{
    // Indexed by the number of card.kind, so the order here must follow the enumerators of
    // HomeCardKind, and a new kind needs an entry here as well.
    static const char* kinds[] = {"live", "movie", "serie", "resume", "watched"};
    return {{QStringLiteral("kind"), QString::fromLatin1(kinds[int(card.kind)])},
            {QStringLiteral("id"), card.id},
            {QStringLiteral("title"), card.title},
            {QStringLiteral("image"), pictureAddress(card.image, base)},
            {QStringLiteral("rating"), card.ratingText},
            {QStringLiteral("adult"), card.adultFlag},
            {QStringLiteral("progress"), card.progress}};
}

// What the rows are built from, copied on the interface thread (the records share their text).
struct RowInputs {
    LiveList live;
    MovieList movies;
    SerieList series;
    bool signedIn = false;
    WatchingState watching;
    FavoritesState favourites;
    std::int64_t now = 0;
    HiddenGroups hiddenLive, hiddenMovies, hiddenSeries;
};

QVector<HomeRow> buildRows(const RowInputs& in)
{
    // Runs on a worker thread, so it must take everything from its inputs and touch neither the
    // blocs nor the controller. The order of appending is the order of the rows on the screen.
    QVector<HomeRow> rows{home::continueWatching(in.watching), home::recentlyWatched(in.watching)};
    if (in.signedIn)
        rows << home::liveChannels(in.live, in.hiddenLive);
    rows << home::topRated(in.movies, in.hiddenMovies) << home::newThisWeek(in.movies, in.now, in.hiddenMovies)
         << home::newArrivals(in.movies, in.hiddenMovies) << home::topSeries(in.series, in.hiddenSeries) << home::favourites(in.favourites);
    // A row with nothing to show takes no space.
    rows.removeIf([](const HomeRow& row) { return row.cards.isEmpty(); });
    return rows;
}

template <class Bloc>
QString shapeOf(const Bloc& bloc)
{
    // A status numbered 2 with 150 channels gives "2/150". A change inside the list that keeps its
    // length gives the same text.
    return QString::number(int(bloc.state().status)) + QLatin1Char('/') + QString::number(bloc.state().channels.size());
}

}  // namespace

HomeController::HomeController(QObject* parent) : QObject(parent)
{
    auto& app = MyApp::instance();
    // Nothing is loaded or built here; the connections only wait for changes, and start sets the
    // work going.
    for (CatalogueBlocBase* bloc : app.catalogueBlocs())
        connect(bloc, &CatalogueBlocBase::stateChanged, this, &HomeController::onCatalogue);
    connect(&app.authBloc(), &AuthBloc::stateChanged, this, &HomeController::scheduleRebuild);
    connect(&app.watchingCubit(), &WatchingCubit::stateChanged, this, &HomeController::scheduleRebuild);
    connect(&app.favoritesCubit(), &FavoritesCubit::stateChanged, this, &HomeController::scheduleRebuild);
    connect(&RecentChannels::instance(), &RecentChannels::versionChanged, this, &HomeController::lastChannelChanged);
    connect(&ServerSession::instance(), &ServerSession::changed, this, &HomeController::serverChanged);
    connect(&OwnChannelList::instance(), &OwnChannelList::hiddenChanged, this, &HomeController::scheduleRebuild);
}

QString HomeController::serverName() const
{
    const auto& server = ServerSession::instance().server();
    return server && server->name ? QString::fromStdString(*server->name) : QStringLiteral("Quorvel Hub");
}

QString HomeController::serverLogo() const
{
    const auto& server = ServerSession::instance().server();
    return server && server->icon ? QString::fromStdString(*server->icon) : QString();
}

QStringList HomeController::offers() const
{
    QStringList pictures;
    const auto& server = ServerSession::instance().server();
    if (server && server->offers)
        for (const auto& [key, value] : *server->offers) {
            // Only web addresses can be shown; a price or a note in the map is left out.
            const QString picture = QString::fromStdString(value).trimmed();
            const QUrl url(picture);
            // "12.99" has no scheme and "https:/a.png" has no host, so both are left out.
            if (!picture.isEmpty() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")) && !url.host().isEmpty())
                pictures << picture;
        }
    return pictures;
}

QVariantMap HomeController::lastChannel() const
{
    const auto channel = readLastChannel();
    if (!channel)
        return {};
    return {{QStringLiteral("name"), channel->name}, {QStringLiteral("logo"), pictureAddress(channel->logo, panelBase())}};
}

void HomeController::start(const QVariantMap& arguments)
{
    auto& app = MyApp::instance();
    if (StallProbe* probe = StallProbe::instance())
        probe->restart();
    if (DemoMode::instance().isRunning())
        DemoLibrary::seedWhenLoaded();
    // A refresh asked for by the route skips the date check and the loading below. The library is
    // then loaded by refreshClosed, once the refresh screen is done.
    if (arguments.value(QStringLiteral("refresh")).toBool()) {
        // With this off, onCatalogue no longer requests full lists of its own accord, so it does
        // not load them alongside the refresh.
        autoLoading_ = false;
        emit refreshRequested();
        // The rebuild ends in rowsChanged, which is also the notifier of autoLoading, so the
        // screen learns of the new flag through it.
        scheduleRebuild();
        return;
    }
    const auto last = LocaleApi::getLastRefreshDate();
    // With no stored date, refreshDue receives an empty optional and decides that case itself.
    const bool due = home::refreshDue(LocaleApi::getAutoRefreshInterval(),
                                      last ? std::optional<std::int64_t>(last->toSecsSinceEpoch()) : std::nullopt, nowSeconds());
    // Not awaited: the rest of the start goes on, and the cubits' state signals bring the library
    // into the rows later.
    runDetached(loadLibrary());
    if (due) {
        QDateTime when = QDateTime::fromSecsSinceEpoch(nowSeconds());
        // The date is stored when the refresh is requested, not when it ends.
        runDetached(storeRefreshDate(std::move(when)));
        autoLoading_ = false;
        emit refreshRequested();
    } else {
        // Only the categories are requested here. The first success of each bloc makes onCatalogue
        // ask for its full list.
        app.liveCatyBloc().getCategories();
        app.movieCatyBloc().getCategories();
        app.seriesCatyBloc().getCategories();
    }
    scheduleRebuild();
}

QCoro::Task<void> HomeController::loadLibrary()
{
    auto& app = MyApp::instance();
    // One after the other: each load starts when the one before it has finished.
    co_await app.favoritesCubit().initialData();
    co_await app.watchingCubit().initialData();
    co_await app.downloadCubit().loadDownloads();
}

void HomeController::refreshClosed()
{
    runDetached(loadLibrary());
    scheduleRebuild();
}

void HomeController::onCatalogue()
{
    auto& app = MyApp::instance();
    // The first success of each holder asks once for its full list, while loading is automatic.
    const auto once = [this](auto& bloc, bool& requested) {
        if (autoLoading_ && !requested && bloc.state().status == CatalogueStatus::Success) {
            // Set before the call, so a state emitted from within getAllChannels, which comes back
            // into onCatalogue, cannot request the list again. The flags are not reset, so each
            // kind is requested this way at most once per controller.
            requested = true;
            bloc.getAllChannels();
        }
    };
    once(app.liveCatyBloc(), liveRequested_);
    once(app.movieCatyBloc(), moviesRequested_);
    once(app.seriesCatyBloc(), seriesRequested_);
    // Rows follow a change of kind or of list length, not every emitted state.
    const QString shape = shapeOf(app.liveCatyBloc()) + QLatin1Char(';') + shapeOf(app.movieCatyBloc()) + QLatin1Char(';') +
                          shapeOf(app.seriesCatyBloc());
    // While a list loads, a bloc may emit many states; those with the same three statuses and
    // lengths stop here.
    if (shape != builtShape_) {
        builtShape_ = shape;
        scheduleRebuild();
    }
}

void HomeController::scheduleRebuild()
{
    // If the favourites, the watching state and a catalogue list all change before the queued call
    // runs, the last two return here and one rebuild covers the three.
    if (rebuildQueued_)
        return;
    rebuildQueued_ = true;
    // Changes that arrive together make one rebuild.
    QMetaObject::invokeMethod(this, [this] {
        // Cleared before the rebuild starts, so a change that arrives while the worker runs queues
        // another one instead of being lost. Having this as the context object drops the queued
        // call if the controller is destroyed first.
        rebuildQueued_ = false;
        runDetached(rebuild());
    }, Qt::QueuedConnection);
}

QCoro::Task<void> HomeController::rebuild()
{
    auto& app = MyApp::instance();
    // Numbers this run, so that after the wait it can tell whether a later one has started.
    const int generation = ++generation_;
    RowInputs inputs;
    const auto successList = [](const auto& bloc) {
        // A list that is not in its success state is replaced by an empty one, so its rows are
        // left out instead of showing a partial or old list.
        return bloc.state().status == CatalogueStatus::Success ? bloc.state().channels : std::decay_t<decltype(bloc.state().channels)>();
    };
    // Rows made once every list is in are the catalogue's rows, whichever of them the catalogue
    // fills (a playlist has no ratings, so no top-rated rows).
    const auto loaded = [](const auto& bloc) { return bloc.state().status == CatalogueStatus::Success; };
    // Taken together with the lists, before the wait, so it describes the data the rows are made
    // from and not the state when they are ready.
    const bool allLoaded = loaded(app.liveCatyBloc()) && loaded(app.movieCatyBloc()) && loaded(app.seriesCatyBloc());
    inputs.live = successList(app.liveCatyBloc());
    inputs.movies = successList(app.movieCatyBloc());
    inputs.series = successList(app.seriesCatyBloc());
    inputs.signedIn = app.authBloc().state().status == AuthStatus::Success;
    inputs.watching = app.watchingCubit().state();
    inputs.favourites = app.favoritesCubit().state();
    inputs.now = nowSeconds();
    auto& own = OwnChannelList::instance();
    inputs.hiddenLive = own.hiddenGroups(QStringLiteral("live"));
    inputs.hiddenMovies = own.hiddenGroups(QStringLiteral("movies"));
    inputs.hiddenSeries = own.hiddenGroups(QStringLiteral("series"));
    // The controller may be destroyed while the worker runs. The worker owns its inputs and does
    // not need it, but the code after the wait does.
    QPointer<HomeController> self(this);
    QFuture<QVector<HomeRow>> future = QtConcurrent::run([inputs = std::move(inputs)] { return buildRows(inputs); });
    QVector<HomeRow> rows = co_await future;
    // self is tested first, as generation_ belongs to the controller and cannot be read once that
    // is gone. If run 2 starts while run 1 waits, run 1 holds 1, finds 2 and drops its rows, so
    // old rows never replace newer ones.
    if (!self || generation != generation_)
        co_return;
    QVariantList list;
    const QString base = panelBase();
    for (const HomeRow& row : rows) {
        QVariantList cards;
        for (const HomeCard& card : row.cards)
            cards << cardMap(card, base);
        list << QVariantMap{{QStringLiteral("key"), row.key},
                            {QStringLiteral("icon"), row.icon},
                            {QStringLiteral("arrowRoute"), row.arrowRoute},
                            {QStringLiteral("cards"), cards}};
    }
    // Moved only after the loop above has read the rows. Both members change together before the
    // signal, so an index into rows_ names the same card in built_.
    built_ = std::move(rows);
    rows_ = std::move(list);
    // A rebuild made while one of the lists is still loading leaves this false, and framePainted
    // keeps waiting.
    catalogueRowsShown_ = allLoaded && !built_.isEmpty();
    emit rowsChanged();
}

void HomeController::openCard(int rowIndex, int cardIndex)
{
    // The indexes come from the screen and may be older than the current rows, so one that no
    // longer fits is ignored.
    if (rowIndex < 0 || rowIndex >= built_.size() || cardIndex < 0 || cardIndex >= built_[rowIndex].cards.size())
        return;
    // A copy, so the card stays valid even if built_ is replaced while it is being opened.
    const HomeCard card = built_[rowIndex].cards[cardIndex];
    switch (card.kind) {
    case HomeCardKind::Live:
        content::playLiveChannel(card.id, card.title);
        break;
    case HomeCardKind::Resume:
    case HomeCardKind::Watched: {
        // Watched to the end: from the start again. Either way the new position is kept.
        const double start = card.kind == HomeCardKind::Resume ? card.position : 0;
        // The card carries only an id and a stream; the record to play is looked up now, and
        // nothing opens when it is no longer found.
        if (const auto watched = findWatched(card.id, card.stream))
            playWatched(watched->first, watched->second, start);
        break;
    }
    case HomeCardKind::Movie:
        content::openMovieDetails(card.id, card.title);
        break;
    case HomeCardKind::Serie:
        content::openSerieDetails(card.id, card.title);
        break;
    }
}

void HomeController::openLastChannel()
{
    const auto channel = readLastChannel();
    // The channel is added to the recent ones only if playing was accepted.
    if (!channel || !content::playLiveChannel(channel->streamId, channel->name))
        return;
    // A record without a category is filed under "all".
    RecentChannels::instance().push({channel->streamId, channel->categoryId.isEmpty() ? QStringLiteral("all") : channel->categoryId,
                                     channel->name, channel->logo});
}

void HomeController::openRoute(const QString& route) { Navigator::instance().push(route); }

bool HomeController::framePainted()
{
    // Static, so a second controller in the same process does not log again.
    static bool logged = false;
    if (!catalogueRowsShown_)
        return false;
    if (!logged) {
        logged = true;
        const StallProbe* probe = StallProbe::instance();
        // The stall figures are added only when a probe exists; otherwise the plain line is
        // logged.
        debugLine(lcUi(), QStringLiteral("Home: catalogue rows painted") +
                              (probe ? QStringLiteral(" (longest interface-thread stall since the home screen started: %1 ms, ended %2 ms after start-up began)")
                                             .arg(probe->longestMs(), 0, 'f', 1)
                                             .arg(probe->longestEndedAtMs(), 0, 'f', 0)
                                       : QString()));
    }
    return true;
}

}  // namespace quorvel
