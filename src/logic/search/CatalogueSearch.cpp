#include "logic/search/CatalogueSearch.h"

namespace quorvel::search {

namespace {

QString textOf(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }
QString textOf(std::optional<std::string_view> text) { return text ? textOf(*text) : QString(); }

template <class List, class MakeHit>
QVector<SearchHit> hitsOf(const IndexedList<List>& indexed, const QString& query, int limit, MakeHit makeHit)
{
    QVector<SearchHit> hits;
    if (query.isEmpty())
        return hits;
    indexed.names.forEachMatch(query, [&](uint32_t position) {
        if (position < indexed.list.size()) {
            if (auto hit = makeHit(indexed.list[position]))
                hits.append(std::move(*hit));
        }
        return hits.size() < limit;
    });
    return hits;
}

}  // namespace

QString queryOf(const QString& text) { return text.trimmed().toLower(); }

QVector<SearchHit> liveHits(const IndexedList<LiveList>& live, const QString& query, const HideRule& hide, int limit)
{
    return hitsOf(live, query, limit, [&](const ChannelLive& channel) -> std::optional<SearchHit> {
        SearchHit hit{SearchKind::Live, textOf(channel.streamId()), textOf(channel.categoryId()), textOf(channel.name()),
                      textOf(channel.streamIcon()), textOf(channel.isAdult())};
        if (hide && hide(hit.adultFlag, hit.name))
            return std::nullopt;
        return hit;
    });
}

QVector<SearchHit> movieHits(const IndexedList<MovieList>& movies, const QString& query, const HideRule& hide, int limit)
{
    return hitsOf(movies, query, limit, [&](const ChannelMovie& movie) -> std::optional<SearchHit> {
        SearchHit hit{SearchKind::Movies, textOf(movie.streamId()), textOf(movie.categoryId()), textOf(movie.name()),
                      textOf(movie.streamIcon()), textOf(movie.isAdult())};
        if (hide && hide(hit.adultFlag, hit.name))
            return std::nullopt;
        return hit;
    });
}

QVector<SearchHit> seriesHits(const IndexedList<SerieList>& series, const QString& query, const HideRule& hide, int limit)
{
    return hitsOf(series, query, limit, [&](const ChannelSerie& serie) -> std::optional<SearchHit> {
        SearchHit hit{SearchKind::Series, textOf(serie.seriesId()), textOf(serie.categoryId()), textOf(serie.name()),
                      textOf(serie.cover()), QString()};
        if (hide && hide(QString(), hit.name))
            return std::nullopt;
        return hit;
    });
}

IndexedList<LiveList> indexLive(LiveList list)
{
    NameIndex names = NameIndex::build(list, [](const ChannelLive& c) { return c.name(); });
    return {std::move(list), std::move(names)};
}

IndexedList<MovieList> indexMovies(MovieList list)
{
    NameIndex names = NameIndex::build(list, [](const ChannelMovie& m) { return m.name().value_or(std::string_view()); });
    return {std::move(list), std::move(names)};
}

IndexedList<SerieList> indexSeries(SerieList list)
{
    NameIndex names = NameIndex::build(list, [](const ChannelSerie& s) { return s.name(); });
    return {std::move(list), std::move(names)};
}

}  // namespace quorvel::search
