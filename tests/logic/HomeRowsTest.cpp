/*
 * Checks the functions that turn a movie list or a watching state into rows of cards, and the rule
 * for when an automatic refresh is due. Movie lists are written as JSON text and parsed, while
 * watching states are put together directly from structs. Functions that depend on the current
 * time take it as an argument and are given the fixed kNow, so the results do not change with the
 * day the tests run.
 */
#include "logic/home/HomeRows.h"

#include <gtest/gtest.h>

#include <string>

using namespace quorvel;

namespace {

constexpr std::int64_t kNow = 1'800'000'000;
constexpr std::int64_t kDay = 24 * 60 * 60;

// Keeps the order of the cards, so one comparison checks both which cards a row has and how they
// are sorted.
QStringList ids(const HomeRow& row)
{
    QStringList out;
    for (const HomeCard& card : row.cards)
        out << card.id;
    return out;
}

// Position and duration share one unit, so their quotient is the progress: 50 of 100 is 0.5.
WatchingModel watched(const char* id, double position, double duration)
{
    WatchingModel entry;
    entry.streamId = id;
    entry.title = std::string("Title ") + id;
    entry.stream = std::string("http://panel/movie/") + id + ".mp4";
    entry.sliderValue = position;
    entry.durationStrm = duration;
    return entry;
}

}  // namespace

TEST(HomeRows, RatingsAndDatesAreReadLeniently)
{
    struct Case {
        std::optional<std::string_view> text;
        double rating;
        const char* chip;
    };
    // Spaces around a number are ignored and the chip is rounded to one decimal, so 7.26 shows as
    // 7.3. A zero gives no chip, while text that is no number rates 0 but is still shown as it
    // stands.
    const Case cases[] = {{"7.26", 7.26, "7.3"}, {" 8 ", 8, "8.0"}, {"0", 0, ""}, {"0.0", 0, ""},
                          {"n/a", 0, "n/a"},   {std::nullopt, 0, ""}, {"", 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? std::string(*c.text) : std::string("(absent)"));
        EXPECT_DOUBLE_EQ(home::ratingOf(c.text), c.rating);
        EXPECT_EQ(home::ratingChip(c.text), QString::fromLatin1(c.chip));
    }
    EXPECT_EQ(home::addedOf("1700000000"), 1700000000);
    // Leading digits do not count on their own: the whole text has to be a number, otherwise the
    // date is 0, as for a missing one.
    EXPECT_EQ(home::addedOf("17x"), 0);
    EXPECT_EQ(home::addedOf(std::nullopt), 0);

    // New this week: fewer than 8 whole days ago, or in the future; never without a date.
    EXPECT_TRUE(home::isNewThisWeek(kNow - (8 * kDay - 3600), kNow));  // 7 days 23 hours
    // Exactly 8 days is the first age that is too old; one hour less is still 7 whole days.
    EXPECT_FALSE(home::isNewThisWeek(kNow - 8 * kDay, kNow));
    EXPECT_TRUE(home::isNewThisWeek(kNow + kDay, kNow));
    EXPECT_FALSE(home::isNewThisWeek(0, kNow));
}

TEST(HomeRows, MovieRowsKeepTheBestTwentyInOrder)
{
    std::string json = "[";
    for (int i = 0; i < 60; ++i) {
        if (i)
            json += ',';
        // Ratings 0..5.9 with "0" and "0.0" among them; every third movie added in the last week.
        const std::string rating = i == 0 ? "0" : i == 1 ? "0.0" : std::to_string(i / 10) + "." + std::to_string(i % 10);
        // Every third movie is i hours old, 57 at most; the others are at least 31 days old. A
        // lower id is therefore newer within each group.
        const std::int64_t added = i % 3 == 0 ? kNow - i * 3600 : kNow - (30 + i) * kDay;
        json += R"({"stream_id":)" + std::to_string(i) + R"(,"name":"M)" + std::to_string(i) + R"(","rating":")" + rating +
                R"(","added":")" + std::to_string(added) + R"("})";
    }
    json += "]";
    const MovieList movies = MovieList::parse(json);
    ASSERT_EQ(movies.size(), 60u);

    const HomeRow top = home::topRated(movies);
    // 58 of the 60 movies are rated above 0, so the 20 here is the row's limit and not a shortage
    // of movies.
    ASSERT_EQ(top.cards.size(), 20);
    EXPECT_EQ(top.cards.front().id, QStringLiteral("59"));
    EXPECT_EQ(top.cards.front().ratingText, QStringLiteral("5.9"));
    for (int i = 1; i < top.cards.size(); ++i)
        EXPECT_GE(top.cards[i - 1].ratingText.toDouble(), top.cards[i].ratingText.toDouble());

    const HomeRow fresh = home::newThisWeek(movies, kNow);
    ASSERT_EQ(fresh.cards.size(), 20);  // 20 of the 60 were added this week
    EXPECT_EQ(fresh.cards.front().id, QStringLiteral("0"));  // the newest first
    for (const HomeCard& card : fresh.cards) {
        EXPECT_EQ(card.id.toInt() % 3, 0) << "only this week's movies";
        EXPECT_TRUE(card.ratingText.isEmpty()) << "no rating on this row";
    }
    EXPECT_EQ(ids(home::newArrivals(movies)).mid(0, 3), (QStringList{"0", "3", "6"}));

    // A movie rated "0" or "0.0" is never top rated.
    const MovieList unrated = MovieList::parse(R"([{"stream_id":"1","rating":"0"},{"stream_id":"2","rating":"0.0"},{"stream_id":"3"}])");
    EXPECT_TRUE(home::topRated(unrated).cards.isEmpty());
}

TEST(HomeRows, ContinueAndRecentlyWatchedSplitAtNinetyPercent)
{
    WatchingState state;
    // 90 of 100 already counts as watched. One percent is too little for either row, and an entry
    // of length 0 has no progress to sort it by, so both are left out.
    state.movies = {watched("half", 50, 100), watched("ninety", 90, 100), watched("one", 1, 100), watched("nolength", 30, 0)};
    state.series = {watched("episode", 20, 100), watched("done", 99, 100)};
    const HomeRow resume = home::continueWatching(state);
    EXPECT_EQ(ids(resume), (QStringList{"half", "episode"}));  // movies, then series
    EXPECT_DOUBLE_EQ(resume.cards.front().progress, 0.5);
    EXPECT_DOUBLE_EQ(resume.cards.front().position, 50);
    EXPECT_EQ(resume.arrowRoute, QStringLiteral("/catchup"));
    EXPECT_EQ(ids(home::recentlyWatched(state)), (QStringList{"ninety", "done"}));
}

TEST(HomeRows, TheAutomaticRefreshIsDueAfterWholeDays)
{
    struct Case {
        int interval;
        std::optional<std::int64_t> ago;  // seconds since the last refresh; none: never
        bool due;
    };
    // An interval of 0 or less switches the refresh off, even if none ever ran. With 3 days, 71
    // hours are only two whole days and not yet due; a positive interval with no earlier refresh
    // is due at once.
    const Case cases[] = {
        {1, kDay, true},  {1, kDay + 5, true}, {0, 100 * kDay, false}, {-2, std::nullopt, false},
        {3, 3 * kDay - 3600, false},            {3, 3 * kDay, true},    {3, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        const std::optional<std::int64_t> last = c.ago ? std::optional<std::int64_t>(kNow - *c.ago) : std::nullopt;
        EXPECT_EQ(home::refreshDue(c.interval, last, kNow), c.due);
    }
}
