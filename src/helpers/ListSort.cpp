/*
 * Orders live, movie and series lists by a chosen mode, and stores that choice for each kind of
 * list. One table ties the enum values to their names in the settings and their menu keys. The
 * three public sorters pass small accessors to a single template, which sorts keys paired with
 * list positions and then moves the records into that order. Its sorts are stable, so records with
 * equal keys keep their incoming order.
 */
#include "helpers/ListSort.h"

#include "helpers/SettingsStore.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace quorvel {

const std::vector<SortModeInfo>& sortModes()
{
    // The second column is what ends up in the settings: if one of these names is changed, choices
    // saved under the old name fall back to the default order.
    static const std::vector<SortModeInfo> modes{
        {SortMode::defaultOrder, "defaultOrder", "sort_default"},
        {SortMode::alphabetical, "alphabetical", "sort_az"},
        {SortMode::alphabeticalDesc, "alphabeticalDesc", "sort_za"},
        {SortMode::favoritesFirst, "favoritesFirst", "sort_favorites_first"},
        {SortMode::ratingDesc, "ratingDesc", "sort_rating"},
    };
    return modes;
}

std::vector<SortMode> sortModesFor(const QString& kind)
{
    std::vector<SortMode> modes{SortMode::defaultOrder, SortMode::alphabetical, SortMode::alphabeticalDesc, SortMode::favoritesFirst};
    if (kind != QLatin1String("live"))
        modes.push_back(SortMode::ratingDesc);
    return modes;
}

SortMode ListSort::get(const QString& kind)
{
    // A missing name and one that is not in the table both end as defaultOrder.
    const auto stored = SettingsStore::readText("list_sort_" + kind.toStdString());
    if (stored)
        for (const auto& info : sortModes())
            if (*stored == info.storedName)
                return info.mode;
    return SortMode::defaultOrder;
}

void ListSort::set(const QString& kind, SortMode mode)
{
    for (const auto& info : sortModes())
        if (info.mode == mode)
            SettingsStore::write("list_sort_" + kind.toStdString(), std::string(info.storedName));
}

int SortBy::compareNames(std::optional<std::string_view> a, std::optional<std::string_view> b)
{
    // A missing name is compared as an empty one, so it comes before all non-empty names.
    const QString left = QString::fromUtf8(a.value_or(std::string_view()).data(), qsizetype(a.value_or(std::string_view()).size())).toLower();
    const QString right = QString::fromUtf8(b.value_or(std::string_view()).data(), qsizetype(b.value_or(std::string_view()).size())).toLower();
    return QString::compare(left, right, Qt::CaseSensitive);
}

double SortBy::ratingNumber(std::optional<std::string_view> text) { return parseRating(text).value_or(0); }

std::optional<double> SortBy::parseRating(std::optional<std::string_view> text)
{
    if (!text)
        return std::nullopt;
    std::string_view digits = *text;
    // from_chars skips no blanks and rejects a leading "+", so both have to be removed before it
    // runs.
    while (!digits.empty() && digits.front() == ' ')
        digits.remove_prefix(1);
    while (!digits.empty() && digits.back() == ' ')
        digits.remove_suffix(1);
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The number must use up the whole text: "7.5/10" stops at the slash and gives none.
    // from_chars also accepts "inf" and "nan", which isfinite turns away; a NaN would break the
    // strict ordering that the rating sort relies on.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

namespace {

// The accessors return optional string views. The keys hold converted copies and positions instead
// of those views, so the records can be moved afterwards without disturbing the keys.
template <class Record, class NameOf, class IdOf, class RatingOf>
std::vector<Record> sorted(std::vector<Record> list, SortMode mode, const QSet<QString>& favourites, NameOf nameOf, IdOf idOf,
                           RatingOf ratingOf, bool hasRating)
{
    // Names are lower-cased once, not at every comparison.
    auto keyed = [&] {
        std::vector<std::pair<QString, size_t>> keys;
        keys.reserve(list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            const auto name = nameOf(list[i]).value_or(std::string_view());
            keys.emplace_back(QString::fromUtf8(name.data(), qsizetype(name.size())).toLower(), i);
        }
        return keys;
    };
    // Each position may occur only once in the order, since its record is moved out of the list; a
    // repeated one would yield an emptied record.
    auto reorder = [&](const std::vector<size_t>& order) {
        std::vector<Record> result;
        result.reserve(order.size());
        for (size_t i : order)
            result.push_back(std::move(list[i]));
        return result;
    };
    std::vector<size_t> order;
    switch (mode) {
    case SortMode::defaultOrder:
        return list;
    case SortMode::alphabetical:
    case SortMode::alphabeticalDesc:
    case SortMode::favoritesFirst: {
        auto keys = keyed();
        // The flags are indexed by original position, the second half of a key, so they stay valid
        // while the keys change places. Looking favourites up here costs one set lookup per record
        // instead of several per comparison.
        std::vector<char> favourite(list.size(), 0);
        if (mode == SortMode::favoritesFirst)
            for (size_t i = 0; i < list.size(); ++i) {
                const auto id = idOf(list[i]).value_or(std::string_view());
                favourite[i] = favourites.contains(QString::fromUtf8(id.data(), qsizetype(id.size())));
            }
        std::stable_sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
            // Favourites carry 1 and go first; when both sides have the same flag, the names
            // decide, from A to Z within each group.
            if (mode == SortMode::favoritesFirst && favourite[a.second] != favourite[b.second])
                return favourite[a.second] > favourite[b.second];
            const int c = QString::compare(a.first, b.first, Qt::CaseSensitive);
            // Descending order flips the test rather than reversing an ascending result, so equal
            // names keep their incoming order here too. Equal names give false both ways, which
            // stable_sort requires.
            return mode == SortMode::alphabeticalDesc ? c > 0 : c < 0;
        });
        for (const auto& key : keys)
            order.push_back(key.second);
        return reorder(order);
    }
    case SortMode::ratingDesc: {
        // A list without ratings comes back in its incoming order if this mode is asked for
        // anyway.
        if (!hasRating)
            return list;
        std::vector<std::pair<double, size_t>> keys;
        // Ratings that are missing or do not parse count as 0 and fall behind the positive ones:
        // "7", none, "8.1" becomes "8.1", "7", none.
        for (size_t i = 0; i < list.size(); ++i)
            keys.emplace_back(SortBy::ratingNumber(ratingOf(list[i])), i);
        std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& key : keys)
            order.push_back(key.second);
        return reorder(order);
    }
    }
    return list;
}

// Wraps plain text in an optional so that accessors for fields that are always present fit the
// value_or calls in the template.
std::optional<std::string_view> some(std::string_view text) { return text; }

}  // namespace

std::vector<ChannelLive> SortBy::live(std::vector<ChannelLive> list, SortMode mode, const QSet<QString>& favouriteIds)
{
    // The last accessor only fills the template's parameter; with hasRating false it is never
    // called.
    return sorted(std::move(list), mode, favouriteIds, [](const ChannelLive& c) { return some(c.name()); },
                  [](const ChannelLive& c) { return some(c.streamId()); }, [](const ChannelLive&) { return std::optional<std::string_view>(); }, false);
}

std::vector<ChannelMovie> SortBy::movies(std::vector<ChannelMovie> list, SortMode mode, const QSet<QString>& favouriteIds)
{
    return sorted(std::move(list), mode, favouriteIds, [](const ChannelMovie& c) { return c.name(); }, [](const ChannelMovie& c) { return c.streamId(); },
                  [](const ChannelMovie& c) { return c.rating(); }, true);
}

std::vector<ChannelSerie> SortBy::series(std::vector<ChannelSerie> list, SortMode mode, const QSet<QString>& favouriteIds)
{
    return sorted(std::move(list), mode, favouriteIds, [](const ChannelSerie& c) { return some(c.name()); },
                  [](const ChannelSerie& c) { return some(c.seriesId()); }, [](const ChannelSerie& c) { return some(c.rating()); }, true);
}

}  // namespace quorvel
