#pragma once

// The per-profile favourites and continue-watching lists in the "favorites" container. Each list
// is stored as one JSON text holding its elements joined by ", " in brackets, newest first.

#include "repository/models/CatalogueRecords.h"
#include "repository/models/WatchingModel.h"

#include <QCoro/QCoroTask>

#include <vector>

namespace quorvel {

namespace LibraryStore {
// The stored text form of a list of JSON elements.
std::string encode(const std::vector<ordered_json>& elements);
// Reads the text under `key` of the current profile's list; none when absent (or no profile).
std::optional<std::string> readText(const std::string& suffix);
// Writes the text; a stored value that cannot be read is first kept aside under
// "<key>.unreadable-<ms>" so that a save never silently replaces it.
QCoro::Task<bool> writeText(std::string suffix, std::string text, QString errorMessage);
}  // namespace LibraryStore

class FavoriteLocale {
public:
    QCoro::Task<LiveList> getFavLives() const;
    QCoro::Task<MovieList> getFavMovies() const;
    QCoro::Task<SerieList> getFavSeries() const;
    QCoro::Task<bool> saveFavoriteLives(std::vector<ChannelLive> list) const;
    QCoro::Task<bool> saveFavoriteMovie(std::vector<ChannelMovie> list) const;
    QCoro::Task<bool> saveFavoriteSerie(std::vector<ChannelSerie> list) const;
};

class WatchingLocale {
public:
    QCoro::Task<std::vector<WatchingModel>> getWatchingMovies() const;
    QCoro::Task<std::vector<WatchingModel>> getWatchingSeries() const;
    QCoro::Task<bool> saveWatchingMovie(std::vector<WatchingModel> list) const;
    QCoro::Task<bool> saveWatchSerie(std::vector<WatchingModel> list) const;
};

}  // namespace quorvel
