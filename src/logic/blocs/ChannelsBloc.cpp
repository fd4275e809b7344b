/*
 * Picks one category's records out of a full list that is already in memory, for live channels,
 * movies and series alike. Each channelsOf overload hands derive the accessors of its record type,
 * and derive does the filtering, hiding and ordering into a new vector. ChannelsBloc wraps this
 * for listeners: it announces an empty loading state first and the derived list second.
 */
#include "logic/blocs/ChannelsBloc.h"

#include <algorithm>
#include <charconv>

namespace quorvel {

qint64 sortNumber(std::optional<std::string_view> text)
{
    // Absent and empty text must be caught here, because front() below needs at least one
    // character.
    if (!text || text->empty())
        return 0;
    std::string_view digits = *text;
    // from_chars does not accept a leading plus sign, so one is dropped: "+15" gives 15.
    if (digits.front() == '+')
        digits.remove_prefix(1);
    qint64 value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text has to be consumed: "120" gives 120, while "120x", " 120" and a number too
    // large for qint64 all give 0.
    return ec == std::errc() && end == digits.data() + digits.size() ? value : 0;
}

namespace {

template <class Record, class List, class CategoryOf, class IdOf, class NumberOf>
std::vector<Record> derive(const List& all, const QString& categoryId, const HiddenGroups& hidden, CategoryOf categoryOf, IdOf idOf,
                           NumberOf numberOf)
{
    if (categoryId == QLatin1String("all")) {
        if (hidden.empty())
            return all.records();
        std::vector<Record> shown;
        shown.reserve(all.size());
        for (const Record& record : all)
            if (!hidden.hides(categoryOf(record), idOf(record)))
                shown.push_back(record);
        return shown;
    }
    if (categoryId == QLatin1String("recently_added")) {
        // The sort number is parsed once per record instead of in every comparison, and the sort
        // moves small pairs rather than whole records.
        std::vector<std::pair<qint64, const Record*>> keyed;
        keyed.reserve(all.size());
        for (const Record& record : all)
            if (!hidden.hides(categoryOf(record), idOf(record)))
                keyed.emplace_back(numberOf(record), &record);
        // Largest number first. Being stable, the sort keeps the list's order between equal
        // numbers: 0, 50, 90, 0 becomes 90, 50, 0, 0 with the two zeros in their old order.
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::vector<Record> result;
        for (size_t i = 0; i < keyed.size() && i < size_t(kRecentlyAddedCount); ++i)
            result.push_back(*keyed[i].second);
        return result;
    }
    const std::string wanted = categoryId.toStdString();
    std::vector<Record> result;
    // The category is withheld from hides, so a hidden group opened by its own id still shows its
    // records; just the record's own id is put to the test.
    for (const Record& record : all)
        if (categoryOf(record) == wanted && !hidden.hides(std::nullopt, idOf(record)))
            result.push_back(record);
    return result;
}

}  // namespace

std::vector<ChannelLive> channelsOf(const LiveList& all, const QString& categoryId, const HiddenGroups& hidden)
{
    return derive<ChannelLive>(all, categoryId, hidden, [](const ChannelLive& c) { return std::optional<std::string_view>(c.categoryId()); },
                               [](const ChannelLive& c) { return std::optional<std::string_view>(c.streamId()); },
                               [](const ChannelLive& c) { return sortNumber(c.added()); });
}

std::vector<ChannelMovie> channelsOf(const MovieList& all, const QString& categoryId, const HiddenGroups& hidden)
{
    return derive<ChannelMovie>(all, categoryId, hidden, [](const ChannelMovie& c) { return c.categoryId(); },
                                [](const ChannelMovie& c) { return c.streamId(); }, [](const ChannelMovie& c) { return sortNumber(c.added()); });
}

std::vector<ChannelSerie> channelsOf(const SerieList& all, const QString& categoryId, const HiddenGroups& hidden)
{
    // Series are ordered by their id instead of an added time, so "recently_added" means the
    // highest series ids here.
    return derive<ChannelSerie>(all, categoryId, hidden, [](const ChannelSerie& c) { return std::optional<std::string_view>(c.categoryId()); },
                                [](const ChannelSerie& c) { return std::optional<std::string_view>(c.seriesId()); },
                                [](const ChannelSerie& c) { return sortNumber(c.seriesId()); });
}

void ChannelsBloc::getChannels(const QString& categoryId, TypeCategory type, const LiveList& lives, const MovieList& movies,
                               const SerieList& series)
{
    state_ = ChannelsState{};
    emit stateChanged();
    ChannelsState next;
    switch (type) {
    case TypeCategory::live:
        next.kind = ChannelsState::Kind::Live;
        next.lives = channelsOf(lives, categoryId);
        break;
    case TypeCategory::movies:
        next.kind = ChannelsState::Kind::Movie;
        next.movies = channelsOf(movies, categoryId);
        break;
    case TypeCategory::series:
        next.kind = ChannelsState::Kind::Series;
        next.series = channelsOf(series, categoryId);
        break;
    default:
        // Another type ends with the empty loading state and no second signal.
        return;
    }
    state_ = std::move(next);
    emit stateChanged();
}

}  // namespace quorvel
