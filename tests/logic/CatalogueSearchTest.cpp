/*
 * Checks the catalogue search without any screen or network: JSON is parsed into a list, indexed
 * by kind, and searched with a query, a hide rule and a limit. The cases cover how typed text is
 * normalised and matched, the order and number of hits, and what the hide rule is given.
 */
#include "logic/search/CatalogueSearch.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

QStringList namesOf(const QVector<SearchHit>& hits)
{
    QStringList names;
    for (const SearchHit& hit : hits)
        names << hit.name;
    return names;
}

// A hide rule gets the adult flag and the name, and returns true to leave the item out.
bool hideNothing(const QString&, const QString&) { return false; }

}  // namespace

TEST(CatalogueSearch, TheTypedTextIsTrimmedAndMatchedAnywhereInTheNameIgnoringCase)
{
    // "N e w s" must not match "news": spaces inside a name count, and only the ends of the typed
    // text are trimmed.
    const auto live = search::indexLive(LiveList::parse(
        R"([{"name":"World News","stream_id":1},{"name":"NEWSROOM","stream_id":2},{"name":"N e w s","stream_id":3},
            {"name":"ÉLAN Sport","stream_id":4},{"name":"élan","stream_id":5},{"name":"Elan","stream_id":6},
            {"name":"НОЧНОЙ ЭФИР","stream_id":7},{"name":"قناة القاهرة","stream_id":8},{"name":12345,"stream_id":9}])"));
    EXPECT_EQ(search::queryOf(QStringLiteral("  News ")), QStringLiteral("news"));
    const std::pair<const char*, QStringList> cases[] = {
        {"  News ", {"World News", "NEWSROOM"}},
        {"élan", {"ÉLAN Sport", "élan"}},  // case folded, accents kept: "Elan" is another word
        {"ночн", {"НОЧНОЙ ЭФИР"}},
        {"القاهرة", {"قناة القاهرة"}},
        {"234", {"12345"}},  // a name the panel sent as a number
        {"   ", {}},        // nothing typed: no results (the screen shows its hint)
        {"zzz", {}},
    };
    for (const auto& [typed, expected] : cases)
        EXPECT_EQ(namesOf(search::liveHits(live, search::queryOf(QString::fromUtf8(typed)), &hideNothing)), expected) << typed;
}

TEST(CatalogueSearch, ResultsKeepCatalogueOrderUpToTheLimit)
{
    std::string json = "[";
    for (int i = 0; i < 500; ++i)
        json += (i ? "," : "") + std::string(R"({"name":"Movie )") + std::to_string(i) + R"(","stream_id":")" + std::to_string(i) + R"("})";
    // The added item has no name; it must neither break the indexing nor appear among the hits.
    const auto movies = search::indexMovies(MovieList::parse(json + R"(,{"stream_id":"no-name"}])"));
    // Queries passed directly are written in lower case, the form queryOf() produces.
    const QVector<SearchHit> hits = search::movieHits(movies, QStringLiteral("movie"), &hideNothing);
    ASSERT_EQ(hits.size(), search::kResultLimit);
    EXPECT_EQ(hits.front().name, QStringLiteral("Movie 0"));
    // All 500 names match, so ending at "Movie 199" shows the cut after the first 200 in catalogue
    // order.
    EXPECT_EQ(hits.back().name, QStringLiteral("Movie 199"));
    EXPECT_EQ(hits.back().id, QStringLiteral("199"));
    EXPECT_EQ(hits.back().kind, SearchKind::Movies);
}

// The hide rule sees each item's adult flag and name; hidden items do not use up the limit.
TEST(CatalogueSearch, HiddenItemsAreLeftOutAndSeriesAreJudgedByName)
{
    const auto live = search::indexLive(LiveList::parse(
        R"([{"name":"Night Club","is_adult":"1","stream_id":1,"category_id":"7"},{"name":"Night News","is_adult":"0","stream_id":2,"category_id":"3"}])"));
    const auto series = search::indexSeries(SerieList::parse(R"([{"name":"XXX Nights","series_id":5},{"name":"Nightly","series_id":6}])"));
    QStringList seenFlags;
    const search::HideRule hideAdultFlag = [&](const QString& flag, const QString& name) {
        seenFlags << flag + QLatin1Char(':') + name;
        return flag == QLatin1String("1") || name.startsWith(QLatin1String("XXX"));
    };
    // With a limit of 1, the hidden "Night Club" comes first, yet "Night News" still fills the
    // single place.
    const QVector<SearchHit> liveHits = search::liveHits(live, QStringLiteral("night"), hideAdultFlag, 1);
    EXPECT_EQ(namesOf(liveHits), QStringList{QStringLiteral("Night News")});
    EXPECT_EQ(liveHits.front().categoryId, QStringLiteral("3"));
    // The recorded calls show the flag reaching the rule as the panel's own text, in catalogue
    // order.
    EXPECT_EQ(seenFlags, (QStringList{QStringLiteral("1:Night Club"), QStringLiteral("0:Night News")}));
    seenFlags.clear();
    // With an empty flag the rule can go by the name alone, so the "XXX" prefix is what removes
    // the first series.
    EXPECT_EQ(namesOf(search::seriesHits(series, QStringLiteral("night"), hideAdultFlag)), QStringList{QStringLiteral("Nightly")});
    EXPECT_EQ(seenFlags, (QStringList{QStringLiteral(":XXX Nights"), QStringLiteral(":Nightly")})) << "series carry no adult flag";
}
