/*
 * Finds catalogue entries by name and turns them into SearchHit values of one shape for channels,
 * movies and series. The index functions pair a list with a NameIndex built from it; the hits
 * functions all end in hitsOf(), which takes the matches, filters them and converts them with the
 * function it is given. Matches are positions in the list, so list and index must stay together
 * and the list must not be reordered.
 */
#include "logic/search/CatalogueSearch.h"

namespace quorvel::search {

namespace {

// The matches in list order, without the hidden ones (judged by the hit's adult flag and name),
// at most `limit` of them.
template <class List, class ToHit>
QVector<SearchHit> hitsOf(const IndexedList<List>& indexed, const QString& query, const HideRule& hide, const HiddenGroups& groups, int limit,
                          ToHit toHit)
{
    QVector<SearchHit> hits;
    if (query.isEmpty())
        return hits;
    indexed.names.forEachMatch(query, [&](uint32_t position) {
        if (position < indexed.list.size()) {
            SearchHit hit = toHit(indexed.list[position]);
            // An empty hide rule hides nothing. Hidden entries are not appended, so they do not
            // use up the limit.
            if ((!hide || !hide(hit.adultFlag, hit.name)) && !groups.hides(hit.categoryId, hit.id))
                hits.append(std::move(hit));
        }
        return hits.size() < limit;
    });
    return hits;
}

// Live channels and movies carry the same fields.
template <SearchKind kind, class Stream>
SearchHit streamHit(const Stream& stream)
{
    return {kind, json::toQString(stream.streamId()), json::toQString(stream.categoryId()), json::toQString(stream.name()),
            json::toQString(stream.streamIcon()), json::toQString(stream.isAdult())};
}

// Series carry no adult flag.
SearchHit serieHit(const ChannelSerie& serie)
{
    // The adult flag stays empty, which leaves a hide rule just the name to judge by.
    return {SearchKind::Series, json::toQString(serie.seriesId()), json::toQString(serie.categoryId()), json::toQString(serie.name()),
            json::toQString(serie.cover()), QString()};
}

}  // namespace

// A text of blanks becomes empty, and for that hitsOf() returns nothing. The hits functions do not
// trim or lower the query themselves, so it should have passed through here first.
QString queryOf(const QString& text) { return text.trimmed().toLower(); }

QVector<SearchHit> liveHits(const IndexedList<LiveList>& live, const QString& query, const HideRule& hide, int limit)
{
    // A default-built HiddenGroups lets both overloads share one path.
    return liveHits(live, query, hide, HiddenGroups(), limit);
}

QVector<SearchHit> movieHits(const IndexedList<MovieList>& movies, const QString& query, const HideRule& hide, int limit)
{
    return movieHits(movies, query, hide, HiddenGroups(), limit);
}

QVector<SearchHit> seriesHits(const IndexedList<SerieList>& series, const QString& query, const HideRule& hide, int limit)
{
    return seriesHits(series, query, hide, HiddenGroups(), limit);
}

QVector<SearchHit> liveHits(const IndexedList<LiveList>& live, const QString& query, const HideRule& hide, const HiddenGroups& groups, int limit)
{
    return hitsOf(live, query, hide, groups, limit, &streamHit<SearchKind::Live, ChannelLive>);
}

QVector<SearchHit> movieHits(const IndexedList<MovieList>& movies, const QString& query, const HideRule& hide, const HiddenGroups& groups, int limit)
{
    return hitsOf(movies, query, hide, groups, limit, &streamHit<SearchKind::Movies, ChannelMovie>);
}

QVector<SearchHit> seriesHits(const IndexedList<SerieList>& series, const QString& query, const HideRule& hide, const HiddenGroups& groups, int limit)
{
    return hitsOf(series, query, hide, groups, limit, &serieHit);
}

IndexedList<LiveList> indexLive(LiveList list)
{
    // The index must be built before the list is moved into the result; after the move there would
    // be nothing dependable left to read.
    NameIndex names = NameIndex::build(list, [](const ChannelLive& c) { return c.name(); });
    return {std::move(list), std::move(names)};
}

IndexedList<MovieList> indexMovies(MovieList list)
{
    // A movie's name may be missing; it is then given to the index as an empty text.
    NameIndex names = NameIndex::build(list, [](const ChannelMovie& m) { return m.name().value_or(std::string_view()); });
    return {std::move(list), std::move(names)};
}

IndexedList<SerieList> indexSeries(SerieList list)
{
    // Series are indexed by name alone, so the cover and category play no part in a match.
    NameIndex names = NameIndex::build(list, [](const ChannelSerie& s) { return s.name(); });
    return {std::move(list), std::move(names)};
}

}  // namespace quorvel::search
