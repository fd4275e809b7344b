#include "logic/cubits/LibraryCubits.h"

#include <algorithm>

namespace quorvel {

namespace {
template <class Record, class IdOf>
std::vector<Record> changed(const std::vector<Record>& list, const Record& item, bool add, IdOf idOf)
{
    std::vector<Record> result;
    if (add) {
        result.reserve(list.size() + 1);
        result.push_back(item);
        result.insert(result.end(), list.begin(), list.end());
        return result;
    }
    const auto id = idOf(item);
    for (const auto& element : list)
        if (idOf(element) != id)
            result.push_back(element);
    return result;
}

std::vector<WatchingModel> toFront(const std::vector<WatchingModel>& list, const WatchingModel& entry)
{
    std::vector<WatchingModel> result{entry};
    for (const auto& element : list)
        if (element.streamId != entry.streamId)
            result.push_back(element);
    return result;
}
}  // namespace

FavoritesCubit::FavoritesCubit(FavoriteLocale& locale, QObject* parent) : QObject(parent), locale_(locale) {}

QCoro::Task<void> FavoritesCubit::initialData()
{
    const SerieList series = co_await locale_.getFavSeries();
    const MovieList movies = co_await locale_.getFavMovies();
    const LiveList lives = co_await locale_.getFavLives();
    state_ = {movies.records(), series.records(), lives.records()};
    emit stateChanged();
}

QCoro::Task<void> FavoritesCubit::addLive(ChannelLive channel, bool add)
{
    // Changed before the write is awaited (see the note on WatchingCubit below): two changes in
    // quick succession both stay.
    state_.lives = changed(state_.lives, channel, add, [](const ChannelLive& c) { return std::string(c.streamId()); });
    emit stateChanged();
    auto list = state_.lives;
    co_await locale_.saveFavoriteLives(std::move(list));
}

QCoro::Task<void> FavoritesCubit::addMovie(ChannelMovie movie, bool add)
{
    // Changed before the write is awaited (see the note on WatchingCubit below): two changes in
    // quick succession both stay.
    state_.movies = changed(state_.movies, movie, add, [](const ChannelMovie& c) { return c.streamId(); });
    emit stateChanged();
    auto list = state_.movies;
    co_await locale_.saveFavoriteMovie(std::move(list));
}

QCoro::Task<void> FavoritesCubit::addSerie(ChannelSerie serie, bool add)
{
    // Changed before the write is awaited (see the note on WatchingCubit below): two changes in
    // quick succession both stay.
    state_.series = changed(state_.series, serie, add, [](const ChannelSerie& c) { return std::string(c.seriesId()); });
    emit stateChanged();
    auto list = state_.series;
    co_await locale_.saveFavoriteSerie(std::move(list));
}

WatchingCubit::WatchingCubit(WatchingLocale& locale, QObject* parent) : QObject(parent), locale_(locale) {}

QCoro::Task<void> WatchingCubit::initialData()
{
    auto movies = co_await locale_.getWatchingMovies();
    auto series = co_await locale_.getWatchingSeries();
    state_ = {std::move(movies), std::move(series)};
    emit stateChanged();
}

QCoro::Task<void> WatchingCubit::addMovie(WatchingModel entry)
{
    // The list changes before the write is awaited, so two entries stored in quick succession
    // (a player's last checkpoint and its close) both end up in it; the store writes in order.
    state_.movies = toFront(state_.movies, entry);
    emit stateChanged();
    co_await locale_.saveWatchingMovie(state_.movies);
}

QCoro::Task<void> WatchingCubit::addSerie(WatchingModel entry)
{
    // The list changes before the write is awaited, so two entries stored in quick succession
    // (a player's last checkpoint and its close) both end up in it; the store writes in order.
    state_.series = toFront(state_.series, entry);
    emit stateChanged();
    co_await locale_.saveWatchSerie(state_.series);
}

}  // namespace quorvel
