/*
 * Shows one category's movies or series as posters, in two stages. prepare() takes the holder's
 * list, and a worker cuts, sorts and indexes it into a PreparedPosters; applyFilter() then turns
 * the typed text into row numbers of that list, and showRows() hands both to the model. A prepared
 * list is not changed once it is made, so the model, the controller and a running scan share it
 * through shared pointers. start() has to come first, as it sets the kind and connects the changes
 * that lead to a new preparation.
 */
#include "presentation/ondemand/PosterListController.h"

#include "helpers/KidsMode.h"
#include "helpers/ListSort.h"
#include "helpers/ParentalLock.h"
#include "logic/blocs/CatalogueBlocs.h"
#include "logic/blocs/ChannelsBloc.h"
#include "logic/cubits/LibraryCubits.h"
#include "logic/home/HomeRows.h"
#include "logic/library/OwnChannelList.h"
#include "main/MyApp.h"
#include "presentation/favourites/FavouriteController.h"
#include "presentation/shell/ContentRoutes.h"
#include "presentation/shell/PictureAddress.h"
#include "repository/models/json/JsonText.h"

#include <QtConcurrent/QtConcurrentRun>

namespace quorvel {

QVariant PosterListModel::data(const QModelIndex& index, int role) const
{
    if (!prepared_ || index.row() < 0 || index.row() >= rowCount())
        return {};
    // A row on screen is a place among the filtered rows; sourceRow() turns it into the index in
    // the prepared list.
    const size_t i = sourceRow(index.row());
    if (!prepared_->movies.empty()) {
        const ChannelMovie& movie = prepared_->movies[i];
        switch (role) {
        case NameRole: return json::toQString(movie.name());
        case ImageRole: return pictureAddress(json::toQString(movie.streamIcon()), base_);
        case RatingRole: return home::ratingChip(movie.rating());
        case AdultRole: return json::toQString(movie.isAdult());
        case IdRole: return json::toQString(movie.streamId());
        default: return {};
        }
    }
    const ChannelSerie& serie = prepared_->series[i];
    switch (role) {
    case NameRole: return json::toQString(serie.name());
    case ImageRole: return pictureAddress(json::toQString(serie.cover()), base_);
    case RatingRole: return QString();  // series cards carry no rating chip
    case AdultRole: return QString();
    case IdRole: return json::toQString(serie.seriesId());
    default: return {};
    }
}

QHash<int, QByteArray> PosterListModel::roleNames() const
{
    return {{NameRole, "name"}, {ImageRole, "image"}, {RatingRole, "rating"}, {AdultRole, "adult"}, {IdRole, "itemId"}};
}

void PosterListModel::show(std::shared_ptr<const PreparedPosters> prepared, std::vector<uint32_t> rows, bool all)
{
    // The comparison and the size are taken before the callback below moves `prepared` away. When
    // the same list comes back, only its rows differ.
    const bool same = prepared == prepared_;
    const size_t total = prepared ? prepared->size() : 0;
    showRows(same, total, std::move(rows), all, [&] {
        prepared_ = std::move(prepared);
        // The panel's base address is read once for a list and kept, not looked up for each
        // picture.
        base_ = panelBase();
    });
}

namespace {

QSet<QString> favouriteIds(bool movies)
{
    QSet<QString> ids;
    const auto& favourites = MyApp::instance().favoritesCubit().state();
    if (movies) {
        for (const auto& movie : favourites.movies)
            ids.insert(json::toQString(movie.streamId()));
    } else {
        for (const auto& serie : favourites.series)
            ids.insert(json::toQString(serie.seriesId()));
    }
    return ids;
}

}  // namespace

PosterListController::PosterListController(QObject* parent) : QObject(parent)
{
    connect(&watcher_, &QFutureWatcher<std::shared_ptr<const PreparedPosters>>::finished, this, [this] {
        const int generation = watcher_.property("generation").toInt();
        if (generation != generation_)
            return;  // a newer preparation is on its way
        // The new list is in place before applyFilter() runs, so text typed during loading is
        // applied to it. With no filter the rows are shown within that call, ahead of the shown
        // signal.
        prepared_ = watcher_.result();
        status_ = QStringLiteral("ready");
        emit statusChanged();
        applyFilter();
        emit shown();
    });
}

// Call this once for a controller: a second call would connect the same changes again. A kind
// other than "series" opens movies.
void PosterListController::start(const QVariantMap& arguments)
{
    movies_ = arguments.value(QStringLiteral("kind")).toString() != QLatin1String("series");
    categoryId_ = arguments.value(QStringLiteral("categoryId")).toString();
    title_ = arguments.value(QStringLiteral("title")).toString();
    auto& app = MyApp::instance();
    CatalogueBlocBase* bloc = movies_ ? static_cast<CatalogueBlocBase*>(&app.movieCatyBloc()) : &app.seriesCatyBloc();
    connect(bloc, &CatalogueBlocBase::stateChanged, this, &PosterListController::prepare);
    connect(&app.favoritesCubit(), &FavoritesCubit::stateChanged, this, [this] {
        // Favourites affect only the order, so a changed heart costs a new preparation just when
        // the list is sorted by them.
        if (ListSort::get(movies_ ? QStringLiteral("movies") : QStringLiteral("series")) == SortMode::favoritesFirst)
            prepare();
    });
    // Only the movie branch of prepare() drops adult items by kids mode, so a series list has no
    // need to follow the switch.
    if (movies_)
        connect(&KidsMode::instance(), &KidsMode::enabledChanged, this, &PosterListController::prepare);
    prepare();
}

template <class State>
bool PosterListController::holderReady(const State& state)
{
    // Still loading, or failed with nothing held: the screen says so and waits for the holder.
    const bool loading = state.status != CatalogueStatus::Success;
    // A failed holder that still has channels counts as ready, so its list stays usable.
    if (!loading && !(state.failed && state.channels.empty()))
        return true;
    status_ = loading ? QStringLiteral("loading") : QStringLiteral("failed");
    emit statusChanged();
    return false;
}

// The lock's word is "movie", whereas the sort order and the hidden groups are asked for with
// "movies"; "series" is the same for all three.
bool PosterListController::needsPin() const { return ParentalLock::isCategoryLocked(movies_ ? QStringLiteral("movie") : QStringLiteral("series"), categoryId_, title_); }

void PosterListController::prepare()
{
    auto& app = MyApp::instance();
    const SortMode mode = ListSort::get(movies_ ? QStringLiteral("movies") : QStringLiteral("series"));
    const QSet<QString> favourites = favouriteIds(movies_);
    const QString category = categoryId_;
    QFuture<std::shared_ptr<const PreparedPosters>> future;
    if (movies_) {
        const auto& state = app.movieCatyBloc().state();
        if (!holderReady(state))
            return;
        const bool hideAdult = KidsMode::hidesAdultItems();
        const HiddenGroups hidden = OwnChannelList::instance().hiddenGroups(QStringLiteral("movies"));
        // The list, sort order, favourites, kids mode and hidden groups are read before the worker
        // starts and captured by value, so it does not read the cubits or the holder while they
        // may change.
        future = QtConcurrent::run([all = state.channels, category, mode, favourites, hideAdult, hidden] {
            auto list = channelsOf(all, category, hidden);
            if (hideAdult)
                std::erase_if(list, [](const ChannelMovie& m) { return ParentalLock::isItemAdult(json::toQString(m.isAdult()), json::toQString(m.name())); });
            auto prepared = std::make_shared<PreparedPosters>();
            prepared->movies = SortBy::movies(std::move(list), mode, favourites);
            // The index is built after sorting because its matches are row numbers in this final
            // order. A movie without a name passes an empty one.
            prepared->names = NameIndex::build(prepared->movies, [](const ChannelMovie& m) { return m.name().value_or(std::string_view()); });
            return std::shared_ptr<const PreparedPosters>(std::move(prepared));
        });
    } else {
        const auto& state = app.seriesCatyBloc().state();
        if (!holderReady(state))
            return;
        const HiddenGroups hidden = OwnChannelList::instance().hiddenGroups(QStringLiteral("series"));
        future = QtConcurrent::run([all = state.channels, category, mode, favourites, hidden] {
            auto prepared = std::make_shared<PreparedPosters>();
            prepared->series = SortBy::series(channelsOf(all, category, hidden), mode, favourites);
            prepared->names = NameIndex::build(prepared->series, [](const ChannelSerie& s) { return s.name(); });
            return std::shared_ptr<const PreparedPosters>(std::move(prepared));
        });
    }
    watcher_.setProperty("generation", ++generation_);
    // A worker already running is not stopped, but the watcher now reports only the new future.
    watcher_.setFuture(future);
}

void PosterListController::setFilter(const QString& text)
{
    const QString filter = text.trimmed().toLower();
    // Spaces and capitals alone start no new scan: " Bat " after "bat" gives the same filter.
    if (filter == filter_)
        return;
    filter_ = filter;
    applyFilter();
}

void PosterListController::applyFilter()
{
    // Before the first list is ready the text just stays in filter_; the finished handler calls
    // here again.
    if (!prepared_)
        return;
    // The number rises before the test for an empty filter, so clearing the text also drops a
    // running scan: typing "a" starts scan 1, clearing makes it 2, and the answer to 1 is ignored.
    const int generation = ++filterGeneration_;
    if (filter_.isEmpty()) {
        showRows(prepared_, {}, true);
        return;
    }
    // The scan runs on a worker; a newer keystroke (or a new list) makes its answer stale.
    QtConcurrent::run([prepared = prepared_, filter = filter_] { return prepared->names.matches(filter); })
        .then(this, [this, generation, prepared = prepared_](std::vector<uint32_t> rows) {
            // Row numbers mean something only for the list they were found in, so the list must
            // still be the current one too. The continuation is bound to `this`, so it runs on the
            // controller's thread and may touch the model.
            if (generation == filterGeneration_ && prepared == prepared_)
                showRows(prepared, std::move(rows), false);
        });
}

void PosterListController::showRows(std::shared_ptr<const PreparedPosters> prepared, std::vector<uint32_t> rows, bool all)
{
    // The count is read before the model changes. filtered goes out each time, countChanged only
    // when the number differs: another filter with equally many matches sends just filtered.
    const int before = model_.rowCount();
    model_.show(std::move(prepared), std::move(rows), all);
    emit filtered();
    if (model_.rowCount() != before)
        emit countChanged();
}

// The new order is not passed in; prepare() reads it from ListSort.
void PosterListController::resort() { prepare(); }

// Only the holder is asked to load again; its stateChanged then leads to prepare().
void PosterListController::retry()
{
    auto& app = MyApp::instance();
    if (movies_)
        app.movieCatyBloc().getAllChannels();
    else
        app.seriesCatyBloc().getAllChannels();
}

void PosterListController::activate(int row)
{
    // The model's own list is used, not prepared_: after a reload with a filter typed, prepared_
    // is already the new list while the old rows stay on screen until the scan ends.
    const PreparedPosters* prepared = model_.prepared();
    if (!prepared || row < 0 || row >= model_.rowCount())
        return;
    const uint32_t i = model_.sourceRow(row);
    if (movies_) {
        const ChannelMovie& movie = prepared->movies[i];
        content::openMovieDetails(json::toQString(movie.streamId()), json::toQString(movie.name()));
    } else {
        const ChannelSerie& serie = prepared->series[i];
        content::openSerieDetails(json::toQString(serie.seriesId()), json::toQString(serie.name()));
    }
}

int PosterListController::columns(double width) { return FavouriteController::posterColumns(width); }

}  // namespace quorvel
