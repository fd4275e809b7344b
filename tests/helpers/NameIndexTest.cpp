/*
 * Builds an index over six parsed movies and checks which list positions a query returns.
 */
#include "helpers/NameIndex.h"
#include "repository/models/CatalogueRecords.h"

#include <gtest/gtest.h>

using namespace quorvel;

TEST(NameIndex, ContainsIgnoringCaseAcrossScripts)
{
    const MovieList movies = MovieList::parse(
        R"([{"name":"Été Indien"},{"name":"ТЁМНАЯ НОЧЬ"},{"name":"Ocean's 11"},{"name":"İstanbul"},{"name":"plain"},{}])");
    // A missing name becomes an empty one instead of being skipped, so the numbers in the index
    // stay equal to positions in the list: the nameless sixth movie keeps 5, which the empty query
    // also returns.
    const NameIndex index = NameIndex::build(movies, [](const ChannelMovie& m) { return m.name().value_or(std::string_view()); });
    ASSERT_EQ(index.size(), 6u);
    const std::pair<const char*, std::vector<uint32_t>> cases[] = {
        {"été", {0}},
        {"ÉTÉ", {0}},
        {"ночь", {1}},
        {"тёмная", {1}},
        {"11", {2}},
        {"'s 1", {2}},
        {"istanbul", {}},  // İ lower-cases to i + a combining dot, as Unicode says
        {"i̇stanbul", {3}},
        {"n", {0, 2, 3, 4}},
        {"zzz", {}},
        {"", {0, 1, 2, 3, 4, 5}},
    };
    for (const auto& [query, expected] : cases)
        EXPECT_EQ(index.matches(QString::fromUtf8(query)), expected) << query;
}
