/*
 * Fills the demo's favourites once from the loaded catalogue. seedWhenLoaded() creates a single
 * watcher that runs check() on each catalogue state change. When all three lists are ready,
 * check() either leaves existing favourites alone or starts seed(), and the watcher is then
 * deleted.
 */
#include "main/DemoLibrary.h"

#include "core/ErrorZone.h"
#include "helpers/SettingsStore.h"
#include "logic/blocs/CatalogueBlocs.h"
#include "logic/cubits/LibraryCubits.h"
#include "main/MyApp.h"

#include <QCoreApplication>
#include <QPointer>

namespace quorvel {

namespace {

template <class Bloc>
bool loaded(const Bloc& bloc)
{
    // An empty list does not count as loaded, so the watcher goes on waiting.
    return bloc.state().status == CatalogueStatus::Success && !bloc.state().channels.empty();
}

// The favourites are added oldest first, so the first catalogue entries end up in front.
QCoro::Task<void> seed(QPointer<DemoLibrary> watcher)
{
    auto& app = MyApp::instance();
    // The lists are copied because the loops below suspend, and the blocs may change state
    // meanwhile.
    const LiveList live = app.liveCatyBloc().state().channels;
    const MovieList movies = app.movieCatyBloc().state().channels;
    const SerieList series = app.seriesCatyBloc().state().channels;
    // Written before the first addition, so an interrupted seeding is not repeated at the next
    // start.
    SettingsStore::write(DemoLibrary::kSeededKey, true);
    // With ten channels i runs 3, 2, 1, 0; with none the body is skipped.
    for (size_t i = std::min<size_t>(DemoLibrary::kPerKind, live.size()); i-- > 0;)
        co_await app.favoritesCubit().addLive(live[i], true);
    for (size_t i = std::min<size_t>(DemoLibrary::kPerKind, movies.size()); i-- > 0;)
        co_await app.favoritesCubit().addMovie(movies[i], true);
    for (size_t i = std::min<size_t>(DemoLibrary::kPerKind, series.size()); i-- > 0;)
        co_await app.favoritesCubit().addSerie(series[i], true);
    if (watcher)
        watcher->deleteLater();
}

}  // namespace

void DemoLibrary::seedWhenLoaded()
{
    if (SettingsStore::readBool(kSeededKey, false))
        return;
    static QPointer<DemoLibrary> watcher;
    if (watcher)
        return;
    watcher = new DemoLibrary(QCoreApplication::instance());
    auto& app = MyApp::instance();
    for (CatalogueBlocBase* bloc : app.catalogueBlocs())
        connect(bloc, &CatalogueBlocBase::stateChanged, watcher, &DemoLibrary::check);
    // The lists may have loaded before the connections were made, and then no signal would follow.
    watcher->check();
}

void DemoLibrary::check()
{
    auto& app = MyApp::instance();
    if (seeding_ || !loaded(app.liveCatyBloc()) || !loaded(app.movieCatyBloc()) || !loaded(app.seriesCatyBloc()))
        return;
    seeding_ = true;
    const FavoritesState& current = app.favoritesCubit().state();
    if (!current.lives.empty() || !current.movies.empty() || !current.series.empty()) {
        // The user has favourites of their own: nothing to show off.
        SettingsStore::write(kSeededKey, true);
        deleteLater();
        return;
    }
    QPointer<quorvel::DemoLibrary> watcher = this;
    runDetached(seed(std::move(watcher)));
}

}  // namespace quorvel
