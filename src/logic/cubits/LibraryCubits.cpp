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
    auto list = changed(state_.lives, channel, add, [](const ChannelLive& c) { return std::string(c.streamId()); });
    co_await locale_.saveFavoriteLives(list);
    state_.lives = std::move(list);
    emit stateChanged();
}

QCoro::Task<void> FavoritesCubit::addMovie(ChannelMovie movie, bool add)
{
    auto list = changed(state_.movies, movie, add, [](const ChannelMovie& c) { return c.streamId(); });
    co_await locale_.saveFavoriteMovie(list);
    state_.movies = std::move(list);
    emit stateChanged();
}

QCoro::Task<void> FavoritesCubit::addSerie(ChannelSerie serie, bool add)
{
    auto list = changed(state_.series, serie, add, [](const ChannelSerie& c) { return std::string(c.seriesId()); });
    co_await locale_.saveFavoriteSerie(list);
    state_.series = std::move(list);
    emit stateChanged();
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
