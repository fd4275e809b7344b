#pragma once

// Searching the three full catalogue lists by name: one name index per kind, built off the
// interface thread whenever a kind's list changes, and the matches of a query in list order,
// without the items the parental and kids rules hide, at most `limit` of them.

#include "helpers/NameIndex.h"
#include "logic/library/HiddenGroups.h"
#include "repository/models/CatalogueRecords.h"

#include <QObject>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

namespace quorvel {

enum class SearchKind { Live = 0, Movies = 1, Series = 2 };

struct SearchHit {
    SearchKind kind = SearchKind::Live;
    QString id;          // stream id, or series id
    QString categoryId;  // live channels: where the channel browser opens
    QString name;
    QString image;
    QString adultFlag;
};

// One kind's list together with the index of its names.
template <class List>
struct IndexedList {
    List list;
    NameIndex names;
};

namespace search {

constexpr int kResultLimit = 200;

// The query a typed text gives: trimmed and lower-cased.
QString queryOf(const QString& text);

// Whether an item is left out of the results (adult items the lock or kids mode hides). Series
// carry no adult flag and are judged by kids mode alone, by name.
using HideRule = std::function<bool(const QString& adultFlag, const QString& name)>;

QVector<SearchHit> liveHits(const IndexedList<LiveList>& live, const QString& query, const HideRule& hide, int limit = kResultLimit);
QVector<SearchHit> movieHits(const IndexedList<MovieList>& movies, const QString& query, const HideRule& hide, int limit = kResultLimit);
QVector<SearchHit> seriesHits(const IndexedList<SerieList>& series, const QString& query, const HideRule& hide, int limit = kResultLimit);
// The same without the items of the groups the profile hides.
QVector<SearchHit> liveHits(const IndexedList<LiveList>& live, const QString& query, const HideRule& hide, const HiddenGroups& groups,
                            int limit = kResultLimit);
QVector<SearchHit> movieHits(const IndexedList<MovieList>& movies, const QString& query, const HideRule& hide, const HiddenGroups& groups,
                             int limit = kResultLimit);
QVector<SearchHit> seriesHits(const IndexedList<SerieList>& series, const QString& query, const HideRule& hide, const HiddenGroups& groups,
                              int limit = kResultLimit);

IndexedList<LiveList> indexLive(LiveList list);
IndexedList<MovieList> indexMovies(MovieList list);
IndexedList<SerieList> indexSeries(SerieList list);

}  // namespace search
}  // namespace quorvel
