#pragma once

// The home screen's rows, built from the catalogue lists and the personal library: plain data,
// so they can be made on a worker thread and tested without a screen.

#include "logic/cubits/LibraryCubits.h"
#include "logic/library/HiddenGroups.h"
#include "repository/models/CatalogueRecords.h"

#include <QString>
#include <QVector>

#include <cstdint>
#include <optional>

namespace quorvel {

enum class HomeCardKind { Live, Movie, Serie, Resume, Watched };

struct HomeCard {
    HomeCardKind kind = HomeCardKind::Movie;
    QString id;          // stream id, or series id for series
    QString title;
    QString image;
    QString ratingText;  // one decimal, the raw text when it does not parse, empty for none
    QString adultFlag;
    QString extension;   // a movie's container
    QString stream;      // continue-watching entries: the address to play
    double position = 0; // seconds, continue-watching entries
    double progress = 0; // 0..1
};

struct HomeRow {
    QString key;       // "catch_up", "recently_watched", "live_channels", "top_rated", ...
    QString icon;      // Material icon name
    QString arrowRoute;  // empty: no arrow
    QVector<HomeCard> cards;
};

namespace home {

constexpr size_t kRowLimit = 20;

// A rating text as a number; absent or unparsable is 0.
double ratingOf(std::optional<std::string_view> text);
// A rating chip's text: one decimal; the raw text when it does not parse; none for absent, "0"
// and "0.0".
QString ratingChip(std::optional<std::string_view> text);
// Seconds since 1970 from an "added" text; absent or unparsable is 0.
std::int64_t addedOf(std::optional<std::string_view> text);
// Added less than 8 whole days before `nowSeconds` (a time in the future counts as new).
bool isNewThisWeek(std::int64_t added, std::int64_t nowSeconds);

// The automatic refresh is due when the interval is a day or more and the last refresh is
// unknown or at least that many whole days old.
bool refreshDue(int intervalDays, std::optional<std::int64_t> lastRefreshSeconds, std::int64_t nowSeconds);

HomeRow continueWatching(const WatchingState& watching);
HomeRow recentlyWatched(const WatchingState& watching);
// The catalogue rows leave out the groups the profile hides.
HomeRow liveChannels(const LiveList& live, const HiddenGroups& hidden = {});
HomeRow topRated(const MovieList& movies, const HiddenGroups& hidden = {});
HomeRow newThisWeek(const MovieList& movies, std::int64_t nowSeconds, const HiddenGroups& hidden = {});
HomeRow newArrivals(const MovieList& movies, const HiddenGroups& hidden = {});
HomeRow topSeries(const SerieList& series, const HiddenGroups& hidden = {});
HomeRow favourites(const FavoritesState& favourites);

}  // namespace home
}  // namespace quorvel
