/*
 * Turns the catalogue lists, the watching state and the favourites into rows of display cards. The
 * ranked rows give each record a numeric key from its rating or added text, let topIndices pick
 * the best positions, and make cards for those alone; live channels keep list order, and the
 * watching rows filter entries by progress. The functions work on their arguments and share no
 * state, so rows can be built in any order.
 */
#include "logic/home/HomeRows.h"

#include "helpers/BingeQueue.h"
#include "helpers/ListSort.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <functional>

namespace quorvel::home {

namespace {

std::string_view withoutBlanks(std::string_view s)
{
    // The cast is needed because std::isspace is undefined for negative values, which bytes above
    // 127 in UTF-8 text become where char is signed.
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// Without withRating the chip text stays empty, which is how the rows ordered by date show no
// rating.
HomeCard movieCard(const ChannelMovie& movie, bool withRating)
{
    HomeCard card;
    card.kind = HomeCardKind::Movie;
    card.id = json::toQString(movie.streamId());
    card.title = json::toQString(movie.name());
    card.image = json::toQString(movie.streamIcon());
    card.adultFlag = json::toQString(movie.isAdult());
    card.extension = json::toQString(movie.containerExtension());
    if (withRating)
        card.ratingText = ratingChip(movie.rating());
    return card;
}

// The first `kRowLimit` indices of `size` items by `key`, largest first, leaving out keys <= 0
// when `positiveOnly`. A partial sort: a row of 20 from 100,000 movies costs one pass.
template <class Key>
std::vector<size_t> topIndices(size_t size, Key key, bool positiveOnly, const std::function<bool(size_t)>& left = {})
{
    using Value = decltype(key(size_t{}));
    // Holds key and index pairs, so a key is worked out once per item and not again in each
    // comparison. With positiveOnly, keys 7.5, 0 and 9.1 become (7.5, 0) and (9.1, 2), and the
    // result is the indices 2, 0.
    std::vector<std::pair<Value, size_t>> keyed;
    keyed.reserve(size);
    for (size_t i = 0; i < size; ++i) {
        // Hidden items go before the key is made, so they cost no parsing and take none of the
        // row's places.
        if (left && left(i))
            continue;
        const Value value = key(i);
        if (!positiveOnly || value > 0)
            keyed.emplace_back(value, i);
    }
    const size_t count = std::min(kRowLimit, keyed.size());
    // Items with equal keys come out in no fixed order, since a partial sort is not stable.
    std::partial_sort(keyed.begin(), keyed.begin() + qsizetype(count), keyed.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<size_t> indices;
    indices.reserve(count);
    for (size_t i = 0; i < count; ++i)
        indices.push_back(keyed[i].second);
    return indices;
}

// An item of a hidden group is left out (none to look at when nothing is hidden).
template <class List>
std::function<bool(size_t)> leftOut(const List& list, const HiddenGroups& hidden)
{
    // An empty function tests false in topIndices, which then makes no call per item.
    if (hidden.empty())
        return {};
    // The lambda refers to the list and the hidden set without copying them, so it must not
    // outlive either. Only the group is asked about; hidden single entries count in liveChannels
    // alone.
    return [&list, &hidden](size_t i) { return hidden.hides(std::optional<std::string_view>(list[i].categoryId())); };
}

HomeCard watchingCard(const WatchingModel& entry, HomeCardKind kind)
{
    HomeCard card;
    card.kind = kind;
    card.id = QString::fromStdString(entry.streamId);
    card.title = QString::fromStdString(entry.title);
    card.image = QString::fromStdString(entry.image);
    card.stream = QString::fromStdString(entry.stream);
    card.position = entry.sliderValue;
    card.progress = WatchingProgress::fraction(entry.durationStrm, entry.sliderValue);
    return card;
}

// Fills the given row with movies first, then series, each in stored order, under one limit for
// both. With a limit of 20, 15 kept movies leave room for 5 series.
template <class Keep>
HomeRow watchingRow(const WatchingState& watching, HomeRow row, HomeCardKind kind, size_t limit, Keep keep)
{
    for (const auto* list : {&watching.movies, &watching.series})
        for (const WatchingModel& entry : *list)
            if (size_t(row.cards.size()) < limit && keep(entry))
                row.cards.push_back(watchingCard(entry, kind));
    return row;
}

}  // namespace

double ratingOf(std::optional<std::string_view> value) { return SortBy::ratingNumber(value); }

QString ratingChip(std::optional<std::string_view> value)
{
    if (!value || *value == "0" || *value == "0.0")
        return {};
    // parseRating is used here and not ratingOf, because its empty result tells unreadable text
    // from a number: "8" becomes "8.0", while text that does not parse is shown as it is.
    if (const auto number = SortBy::parseRating(value))
        return QString::number(*number, 'f', 1);
    return json::toQString(value);
}

std::int64_t addedOf(std::optional<std::string_view> value)
{
    if (!value)
        return 0;
    // std::from_chars does not skip leading blanks, so they are cut off first.
    const std::string_view s = withoutBlanks(*value);
    std::int64_t seconds = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), seconds);
    // The whole text must be a number: "12abc" stops after 12 and gives 0, as does a value too
    // large for 64 bits.
    return error == std::errc() && end == s.data() + s.size() ? seconds : 0;
}

bool isNewThisWeek(std::int64_t added, std::int64_t nowSeconds)
{
    if (added <= 0)
        return false;
    constexpr std::int64_t kDay = 24 * 60 * 60;
    const std::int64_t elapsed = nowSeconds - added;
    // The division drops the part day: 691,199 seconds are 7 whole days and still new, 691,200 are
    // 8 and no longer are.
    return elapsed < 0 || elapsed / kDay < 8;
}

bool refreshDue(int intervalDays, std::optional<std::int64_t> lastRefreshSeconds, std::int64_t nowSeconds)
{
    if (intervalDays < 1)
        return false;
    if (!lastRefreshSeconds)
        return true;
    constexpr std::int64_t kDay = 24 * 60 * 60;
    // With an interval of 1, 86,399 seconds count as 0 days and 86,400 as 1, which is due. A last
    // refresh in the future gives zero or less, so it is not due.
    return (nowSeconds - *lastRefreshSeconds) / kDay >= intervalDays;
}

HomeRow continueWatching(const WatchingState& watching)
{
    // SIZE_MAX lifts the row limit, so no resumable entry is cut off.
    return watchingRow(watching, {QStringLiteral("catch_up"), QStringLiteral("history"), QStringLiteral("/catchup"), {}},
                       HomeCardKind::Resume, SIZE_MAX,
                       [](const WatchingModel& e) { return WatchingProgress::isResumable(e.durationStrm, e.sliderValue); });
}

HomeRow recentlyWatched(const WatchingState& watching)
{
    // The duration is tested first, so the division never meets zero. 5,700 of 6,000 seconds is
    // 0.95 and counts as watched.
    return watchingRow(watching, {QStringLiteral("recently_watched"), QStringLiteral("check_circle"), QString(), {}},
                       HomeCardKind::Watched, kRowLimit,
                       [](const WatchingModel& e) { return e.durationStrm > 0 && e.sliderValue / e.durationStrm >= 0.9; });
}

HomeRow liveChannels(const LiveList& live, const HiddenGroups& hidden)
{
    HomeRow row{QStringLiteral("live_channels"), QStringLiteral("live_tv"), QStringLiteral("/categories-live"), {}};
    // The loop ends at the twentieth card, so the rest of a long list is not visited; skipped
    // channels do not count towards the limit.
    for (size_t i = 0; i < live.size() && size_t(row.cards.size()) < kRowLimit; ++i) {
        if (hidden.hides(live[i].categoryId(), live[i].streamId()))
            continue;
        HomeCard card;
        card.kind = HomeCardKind::Live;
        card.id = json::toQString(live[i].streamId());
        card.title = json::toQString(live[i].name());
        card.image = json::toQString(live[i].streamIcon());
        row.cards.push_back(card);
    }
    return row;
}

HomeRow topRated(const MovieList& movies, const HiddenGroups& hidden)
{
    HomeRow row{QStringLiteral("top_rated"), QStringLiteral("star"), QString(), {}};
    // Movies whose rating is absent, unreadable or 0 are dropped, so the row can be short or
    // empty.
    for (size_t i : topIndices(movies.size(), [&](size_t i) { return ratingOf(movies[i].rating()); }, true, leftOut(movies, hidden)))
        row.cards.push_back(movieCard(movies[i], true));
    return row;
}

HomeRow newThisWeek(const MovieList& movies, std::int64_t nowSeconds, const HiddenGroups& hidden)
{
    HomeRow row{QStringLiteral("new_this_week"), QStringLiteral("fiber_new"), QString(), {}};
    const auto added = [&](size_t i) {
        const std::int64_t at = addedOf(movies[i].added());
        // Key 0 marks a movie that is not new, and topIndices drops it; one pass thus both filters
        // by age and orders by date.
        return isNewThisWeek(at, nowSeconds) ? at : std::int64_t(0);
    };
    for (size_t i : topIndices(movies.size(), added, true, leftOut(movies, hidden)))
        row.cards.push_back(movieCard(movies[i], false));
    return row;
}

HomeRow newArrivals(const MovieList& movies, const HiddenGroups& hidden)
{
    HomeRow row{QStringLiteral("new_arrivals"), QStringLiteral("new_releases"), QString(), {}};
    // Undated movies keep their key 0 and follow the dated ones, so a catalogue without dates
    // still fills this row.
    for (size_t i : topIndices(movies.size(), [&](size_t i) { return addedOf(movies[i].added()); }, false, leftOut(movies, hidden)))
        row.cards.push_back(movieCard(movies[i], false));
    return row;
}

HomeRow topSeries(const SerieList& series, const HiddenGroups& hidden)
{
    HomeRow row{QStringLiteral("top_series"), QStringLiteral("tv"), QString(), {}};
    const auto rating = [&](size_t i) { return ratingOf(series[i].rating()); };
    for (size_t i : topIndices(series.size(), rating, true, leftOut(series, hidden))) {
        HomeCard card;
        card.kind = HomeCardKind::Serie;
        card.id = json::toQString(series[i].seriesId());
        card.title = json::toQString(series[i].name());
        card.image = json::toQString(series[i].cover());
        card.ratingText = ratingChip(series[i].rating());
        row.cards.push_back(card);
    }
    return row;
}

HomeRow favourites(const FavoritesState& favourites)
{
    HomeRow row{QStringLiteral("favorites"), QStringLiteral("favorite"), QStringLiteral("/favourite"), {}};
    // Favourites keep their stored order, with no limit and no hidden groups applied.
    for (const ChannelMovie& movie : favourites.movies)
        row.cards.push_back(movieCard(movie, true));
    return row;
}

}  // namespace quorvel::home
