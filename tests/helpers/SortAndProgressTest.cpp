/*
 * Checks the list sorting, the queue of upcoming episodes and the arithmetic behind resuming
 * playback. Sort modes are stored as text under one settings key per kind of list, and SortBy
 * applies a mode to records parsed from JSON. BingeQueue is a process-wide singleton, so its test
 * carries one queue through a sequence in which every step depends on the one before.
 */
#include "helpers/BingeQueue.h"
#include "helpers/ListSort.h"
#include "helpers/SettingsStore.h"
#include "support/TempDataDir.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {
template <class Records>
std::vector<std::string> names(const Records& records)
{
    std::vector<std::string> result;
    for (const auto& r : records) {
        // Wrapping the result in an optional lets one template serve records whether name()
        // returns a plain or an optional value. A missing name becomes "-", which keeps that
        // record visible in the expected lists.
        const auto name = std::optional<std::string_view>(r.name());
        result.emplace_back(name ? std::string(*name) : std::string("-"));
    }
    return result;
}
}  // namespace

TEST(ListSort, ModesAreKeptPerKindAndUnknownNamesMeanDefault)
{
    test::TempDataDir data;
    data.openContainers();
    EXPECT_EQ(ListSort::get(QStringLiteral("movies")), SortMode::defaultOrder);
    ListSort::set(QStringLiteral("movies"), SortMode::ratingDesc);
    EXPECT_EQ(ListSort::get(QStringLiteral("movies")), SortMode::ratingDesc);
    EXPECT_EQ(SettingsStore::readText("list_sort_movies"), std::string("ratingDesc"));
    EXPECT_EQ(ListSort::get(QStringLiteral("series")), SortMode::defaultOrder);
    // Goes past ListSort to store a mode name that it does not know; reading it back must give the
    // default order.
    SettingsStore::write("list_sort_series", std::string("byMood"));
    EXPECT_EQ(ListSort::get(QStringLiteral("series")), SortMode::defaultOrder);
    EXPECT_EQ(sortModesFor(QStringLiteral("live")).size(), 4u);
    EXPECT_EQ(sortModesFor(QStringLiteral("movies")).size(), 5u);
}

TEST(SortBy, NamesFavouritesAndRatings)
{
    // The ratings cover the forms the parser has to take: numeric text, empty text, text that is
    // no number, and a bare JSON number. The last film has no name.
    const auto movies = MovieList::parse(R"([{"name":"cherry","stream_id":"3","rating":"8.5"},{"name":"Banana","stream_id":"2","rating":""},
        {"name":"apple","stream_id":"1","rating":"n/a"},{"name":"Été","stream_id":"4","rating":"9"},{"stream_id":"5","rating":9.5}])");
    const std::vector<ChannelMovie> list = movies.records();
    EXPECT_EQ(names(SortBy::movies(list, SortMode::defaultOrder, {})), (std::vector<std::string>{"cherry", "Banana", "apple", "Été", "-"}));
    // The nameless film sorts first, and letter case does not count: "Banana" stands between
    // "apple" and "cherry".
    EXPECT_EQ(names(SortBy::movies(list, SortMode::alphabetical, {})), (std::vector<std::string>{"-", "apple", "Banana", "cherry", "Été"}));
    EXPECT_EQ(names(SortBy::movies(list, SortMode::alphabeticalDesc, {})), (std::vector<std::string>{"Été", "cherry", "Banana", "apple", "-"}));
    // The favourites are ids, and their order here does not matter: ids 3 and 2 come out as
    // Banana, cherry. Both groups are alphabetical in themselves.
    EXPECT_EQ(names(SortBy::movies(list, SortMode::favoritesFirst, {QStringLiteral("3"), QStringLiteral("2")})),
              (std::vector<std::string>{"Banana", "cherry", "-", "apple", "Été"}));
    EXPECT_EQ(names(SortBy::movies(list, SortMode::favoritesFirst, {})), names(SortBy::movies(list, SortMode::alphabetical, {})));
    const auto byRating = names(SortBy::movies(list, SortMode::ratingDesc, {}));
    // Only the first three places are fixed, by 9.5, 9 and 8.5. The order of the two films without
    // a usable rating is left open.
    EXPECT_EQ(std::vector<std::string>(byRating.begin(), byRating.begin() + 3), (std::vector<std::string>{"-", "Été", "cherry"}));

    const auto live = LiveList::parse(R"([{"name":"b","stream_id":"1"},{"name":"a","stream_id":"2"}])");
    EXPECT_EQ(names(SortBy::live(live.records(), SortMode::ratingDesc, {})), (std::vector<std::string>{"b", "a"}));  // no rating for live
    const auto series = SerieList::parse(R"([{"name":"x","series_id":"1","rating":"7"},{"name":"y","series_id":"2","rating":"8"}])");
    EXPECT_EQ(names(SortBy::series(series.records(), SortMode::ratingDesc, {})), (std::vector<std::string>{"y", "x"}));
}

TEST(BingeQueue, QueueAdvancesAndClears)
{
    auto& queue = BingeQueue::instance();
    QSignalSpy versions(&queue, &BingeQueue::versionChanged);
    // Index 7 lies beyond the three items and is pulled back to the last one, 2, which has no
    // successor.
    queue.setQueue({{QStringLiteral("u1"), QStringLiteral("E1"), std::nullopt}, {QStringLiteral("u2"), QStringLiteral("E2"), QStringLiteral("i")},
                    {QStringLiteral("u3"), QString(), std::nullopt}},
                   7);
    EXPECT_EQ(queue.index(), 2);  // clamped
    EXPECT_FALSE(queue.nextUp().has_value());
    queue.setQueue(queue.items(), 0);
    EXPECT_EQ(queue.nextUp()->url, QStringLiteral("u2"));
    EXPECT_EQ(queue.advance()->title, QStringLiteral("E2"));
    EXPECT_EQ(queue.advance()->url, QStringLiteral("u3"));
    EXPECT_FALSE(queue.advance().has_value());  // the end clears the queue
    EXPECT_TRUE(queue.items().empty());
    EXPECT_FALSE(queue.advance().has_value());
    // Two setQueue calls, two advances and the advance that clears the queue make 5. Advancing the
    // already empty queue must not signal a change.
    EXPECT_EQ(versions.count(), 5);
    queue.setQueue({}, 3);
    EXPECT_EQ(queue.index(), 0);
}

TEST(WatchingProgress, FractionsAndResumeWindow)
{
    // Each row is duration, position, expected fraction and whether resuming is offered. A
    // duration of zero or less gives 0, and the fraction is held between 0 and 1, so 150 of 100 is
    // 1.0. Resuming starts at 2 % inclusive and ends before 90 %: 2 and 89.9 of 100 qualify, 1.9
    // and 90 do not.
    const std::tuple<double, double, double, bool> cases[] = {
        {0, 10, 0, false}, {-5, 10, 0, false}, {100, 50, 0.5, true}, {100, 150, 1.0, false}, {100, -3, 0, false},
        {100, 2, 0.02, true}, {100, 1.9, 0.019, false}, {100, 89.9, 0.899, true}, {100, 90, 0.9, false},
    };
    for (const auto& [duration, position, fraction, resumable] : cases) {
        EXPECT_NEAR(WatchingProgress::fraction(duration, position), fraction, 1e-9) << duration << " " << position;
        EXPECT_EQ(WatchingProgress::isResumable(duration, position), resumable) << duration << " " << position;
    }
}
