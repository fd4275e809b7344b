/*
 * Turns the signed-in profile's stored favourites into three lists of maps for the screen and
 * opens the one the user picks. Any change of sign-in, favourites or catalogue runs rebuild, which
 * makes all three lists again from the cubit's state and signals once. Entries keep the order of
 * that state, because activate uses the screen's index directly on it.
 */
#include "presentation/favourites/FavouriteController.h"

#include "logic/blocs/AuthBloc.h"
#include "logic/blocs/CatalogueBlocs.h"
#include "logic/cubits/LibraryCubits.h"
#include "main/MyApp.h"
#include "presentation/shell/ContentRoutes.h"
#include "presentation/shell/PictureAddress.h"

#include <cmath>
#include <set>
#include <string>

namespace quorvel {

namespace {


// Which of the favourites' ids the loaded catalogue list still has; none while the list is not
// loaded (nothing can be called missing then). One pass over the list, no copies of its ids.
template <class Bloc, class Item, class IdOf>
std::optional<std::set<std::string, std::less<>>> stillListed(const Bloc& bloc, const std::vector<Item>& favourites, IdOf idOf)
{
    const auto& state = bloc.state();
    // No result differs from an empty set: without one, entry marks nothing as missing, while an
    // empty set would mark every favourite.
    if (favourites.empty() || state.status != CatalogueStatus::Success || state.failed || state.channels.empty())
        return std::nullopt;
    std::set<std::string, std::less<>> wanted;
    // An item without an id is looked up as the empty text here, in the loop below and in entry,
    // so the three must stay alike.
    for (const Item& item : favourites)
        wanted.emplace(std::string(idOf(item).value_or(std::string_view())));
    std::set<std::string, std::less<>> found;
    for (const auto& item : state.channels) {
        const std::string_view id = idOf(item).value_or(std::string_view());
        // The transparent std::less<> lets a string_view be looked up without building a
        // std::string for each catalogue item; only matches are copied into the result.
        if (wanted.find(id) != wanted.end())
            found.emplace(id);
    }
    return found;
}

template <class Item, class IdOf>
QVariantMap entry(const Item& item, const QString& image, const QString& base, IdOf idOf,
                  const std::optional<std::set<std::string, std::less<>>>& listed)
{
    const std::string_view id = idOf(item).value_or(std::string_view());
    // An icon stored as the text "null" counts as no picture.
    return {{QStringLiteral("name"), json::toQString(item.name())},
            {QStringLiteral("image"), image == QLatin1String("null") ? QString() : pictureAddress(image, base)},
            {QStringLiteral("missing"), listed && listed->find(id) == listed->end()}};
}

std::optional<std::string_view> liveId(const ChannelLive& c) { return c.streamId(); }
std::optional<std::string_view> movieId(const ChannelMovie& m) { return m.streamId(); }
std::optional<std::string_view> serieId(const ChannelSerie& s) { return s.seriesId(); }

}  // namespace

FavouriteController::FavouriteController(QObject* parent) : QObject(parent)
{
    auto& app = MyApp::instance();
    connect(&app.favoritesCubit(), &FavoritesCubit::stateChanged, this, &FavouriteController::rebuild);
    connect(&app.authBloc(), &AuthBloc::stateChanged, this, &FavouriteController::rebuild);
    for (CatalogueBlocBase* bloc : app.catalogueBlocs())
        connect(bloc, &CatalogueBlocBase::stateChanged, this, &FavouriteController::rebuild);
    // The signals report later changes only, so the state that already exists is read here.
    rebuild();
}

void FavouriteController::rebuild()
{
    auto& app = MyApp::instance();
    signedIn_ = app.authBloc().state().status == AuthStatus::Success;
    // Cleared before the sign-in check, so signing out leaves three empty lists.
    live_.clear();
    movies_.clear();
    series_.clear();
    if (signedIn_) {
        const FavoritesState& favourites = app.favoritesCubit().state();
        const QString base = panelBase();
        const auto liveListed = stillListed(app.liveCatyBloc(), favourites.lives, &liveId);
        for (const ChannelLive& channel : favourites.lives)
            live_.append(entry(channel, json::toQString(channel.streamIcon()), base, &liveId, liveListed));
        const auto moviesListed = stillListed(app.movieCatyBloc(), favourites.movies, &movieId);
        for (const ChannelMovie& movie : favourites.movies)
            movies_.append(entry(movie, json::toQString(movie.streamIcon()), base, &movieId, moviesListed));
        const auto seriesListed = stillListed(app.seriesCatyBloc(), favourites.series, &serieId);
        for (const ChannelSerie& serie : favourites.series)
            series_.append(entry(serie, json::toQString(serie.cover()), base, &serieId, seriesListed));
    }
    emit changed();
}

int FavouriteController::initialTab(const QVariantMap& arguments)
{
    const QVariant tab = arguments.value(QStringLiteral("tab"));
    const auto type = tab.typeId();
    // Only numeric types count: the text "1" or a bool gives tab 0.
    if (type != QMetaType::Int && type != QMetaType::LongLong && type != QMetaType::Double)
        return 0;
    const double value = tab.toDouble();
    // 2.0 passes and gives 2, while 1.5, -1 and 3 give 0. NaN differs from its own floor and
    // infinity is above 2, so neither reaches the cast to int.
    if (value != std::floor(value) || value < 0 || value > 2)
        return 0;
    return int(value);
}

int FavouriteController::liveColumns(double width)
{
    // Widest limit first, and each limit is exclusive: a width of 700 gives 3 columns, 701 gives 5
    // and 1500 gives 6.
    if (width > 2400) return 10;
    if (width > 1800) return 8;
    if (width > 1400) return 6;
    if (width > 700) return 5;
    return 3;
}

int FavouriteController::posterColumns(double width)
{
    // The same scheme with finer steps: 500 gives 3 columns, 550 gives 4 and 1000 gives 6.
    if (width > 2400) return 12;
    if (width > 2000) return 10;
    if (width > 1600) return 8;
    if (width > 1200) return 7;
    if (width > 900) return 6;
    if (width > 600) return 5;
    if (width > 500) return 4;
    return 3;
}

void FavouriteController::activate(int tab, int index)
{
    const FavoritesState& favourites = MyApp::instance().favoritesCubit().state();
    // A negative index must go before the casts to size_t below, which would turn it into a huge
    // number. An index past the end, or an unknown tab, falls through and does nothing.
    if (!signedIn_ || index < 0)
        return;
    if (tab == 0 && size_t(index) < favourites.lives.size()) {
        const ChannelLive& channel = favourites.lives[size_t(index)];
        content::playLiveChannel(json::toQString(channel.streamId()), json::toQString(channel.name()));
    } else if (tab == 1 && size_t(index) < favourites.movies.size()) {
        const ChannelMovie& movie = favourites.movies[size_t(index)];
        content::openMovieDetails(json::toQString(movie.streamId()), json::toQString(movie.name()));
    } else if (tab == 2 && size_t(index) < favourites.series.size()) {
        const ChannelSerie& serie = favourites.series[size_t(index)];
        content::openSerieDetails(json::toQString(serie.seriesId()), json::toQString(serie.name()));
    }
}

}  // namespace quorvel
