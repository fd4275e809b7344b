// The profile's own channel list: the order and hidden set are keyed by the provider's ids, so they
// hold when the provider reshuffles or renames; what the provider adds appears where it puts it;
// what vanished keeps its place for 30 days and is forgotten after; a stored list that is
// damaged is read as far as it is sound. Stored per profile in the personal library. A hidden
// group leaves the lists, the home rows and search.
#include "helpers/Clock.h"
#include "logic/blocs/ChannelsBloc.h"
#include "logic/home/HomeRows.h"
#include "logic/library/HiddenGroups.h"
#include "logic/library/OwnChannelList.h"
#include "logic/library/OwnLiveOrder.h"
#include "logic/library/OwnOrder.h"
#include "logic/search/CatalogueSearch.h"
#include "repository/models/json/JsonText.h"
#include "repository/locale/LocaleApi.h"
#include "repository/locale/ProfileKey.h"
#include "repository/locale/Storage.h"
#include "repository/models/UserModel.h"
#include "support/TempDataDir.h"

#include <QJsonDocument>
#include <QCoro/QCoroTask>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

QStringList ids(const char* spaced) { return QString::fromLatin1(spaced).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

constexpr qint64 kDay = 24LL * 60 * 60 * 1000;

}  // namespace

TEST(OwnOrder, TheUsersOrderHoldsAcrossTheProvidersReshuffles)
{
    OwnOrder own;
    const QStringList provider = ids("a b c d e");
    EXPECT_EQ(own.arrange(provider), provider) << "no choice: the provider's order";
    // e to the front, b one on, c hidden.
    ASSERT_TRUE(own.move(QStringLiteral("e"), -4, provider, 0));
    ASSERT_TRUE(own.move(QStringLiteral("b"), 1, provider, 0));
    own.setHidden(QStringLiteral("c"), true, 0);
    EXPECT_EQ(own.arrange(provider), ids("e a c b d"));
    EXPECT_EQ(own.visible(provider), ids("e a b d"));
    EXPECT_FALSE(own.move(QStringLiteral("e"), -1, provider, 0)) << "already first";
    EXPECT_FALSE(own.move(QStringLiteral("x"), 1, provider, 0)) << "unknown";

    struct Case {
        const char* name;
        const char* provider;
        const char* arranged;
    } cases[] = {
        {"reshuffled", "d c b a e", "e a c b d"},
        {"a new group goes before its neighbour at the provider", "a n b c d e", "e a c n b d"},
        {"new at the provider's start", "n a b c d e", "e n a c b d"},
        {"two new at the provider's end keep its order", "a b c d e n m", "e a c b d n m"},
        {"one gone", "a b d e", "e a b d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(own.arrange(ids(c.provider)), ids(c.arranged));
    }

    // A move while a group is gone keeps that group's place for its return.
    ASSERT_TRUE(own.move(QStringLiteral("d"), -3, ids("a b d e"), 0));
    EXPECT_EQ(own.arrange(ids("a b d e")), ids("d e a b"));
    EXPECT_EQ(own.arrange(provider), ids("d e a c b"));

    own.restoreOrder();
    EXPECT_EQ(own.arrange(provider), provider);
    EXPECT_EQ(own.visible(provider), ids("a b d e")) << "hiding is not the order";
}

TEST(OwnOrder, AVanishedGroupIsForgottenAfterThirtyDays)
{
    OwnOrder own;
    const qint64 start = 1'800'000'000'000;
    own.setHidden(QStringLiteral("gone"), true, start);
    own.setHidden(QStringLiteral("kept"), true, start);
    ASSERT_TRUE(own.move(QStringLiteral("gone"), 2, ids("gone kept x y"), start));
    // Seen while it is there; missing from a list; an empty list (a failed load) says nothing.
    own.noteSeen(ids("x y kept"), start + 20 * kDay);
    EXPECT_FALSE(own.noteSeen({}, start + 40 * kDay));
    EXPECT_TRUE(own.isHidden(QStringLiteral("gone")));
    EXPECT_EQ(own.arrange(ids("gone kept x y")), ids("kept x gone y")) << "back within 30 days: its place and its choice";
    own.noteSeen(ids("x y kept"), start + 29 * kDay);
    EXPECT_TRUE(own.isHidden(QStringLiteral("gone")));
    EXPECT_TRUE(own.noteSeen(ids("x y kept"), start + 31 * kDay));
    EXPECT_FALSE(own.isHidden(QStringLiteral("gone")));
    EXPECT_TRUE(own.isHidden(QStringLiteral("kept"))) << "seen on days 20, 29 and 31";
    EXPECT_EQ(own.arrange(ids("y gone kept x")), ids("gone kept x y"))
        << "a group that comes back after that is new again: where the provider puts it";
    EXPECT_TRUE(own.noteSeen(ids("x y"), start + 62 * kDay)) << "kept was last seen on day 31";
    EXPECT_FALSE(own.isHidden(QStringLiteral("kept")));
}

TEST(OwnOrder, AStoredListIsReadAsFarAsItIsSound)
{
    OwnOrder own;
    own.setHidden(QStringLiteral("7"), true, 1000);
    ASSERT_TRUE(own.move(QStringLiteral("9"), -1, ids("7 8 9"), 1000));
    EXPECT_EQ(OwnOrder::fromJson(own.toJson()), own);

    struct Case {
        const char* name;
        const char* json;
        const char* arranged;  // of "1 2 3"
        const char* visible;
    } cases[] = {
        {"numbers where ids are texts", R"({"order":[3,"2",null],"hidden":[1,"3"]})", "1 2 3", "1 2"},
        {"the order read", R"({"order":["3","1"],"hidden":["1"]})", "2 3 1", "2 3"},
        {"an id twice", R"({"order":["3","3","1"],"hidden":[]})", "2 3 1", "2 3 1"},
        {"not lists at all", R"({"order":"3 2 1","hidden":{"1":true},"last_seen":[1]})", "1 2 3", "1 2 3"},
        {"empty ids", R"({"order":["",""],"hidden":[""]})", "1 2 3", "1 2 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OwnOrder read = OwnOrder::fromJson(QJsonDocument::fromJson(c.json).object());
        EXPECT_EQ(read.arrange(ids("1 2 3")), ids(c.arranged));
        EXPECT_EQ(read.visible(ids("1 2 3")), ids(c.visible));
    }
}

// Kept per profile in the personal library: another profile has its own, and a restart reads
// what was chosen.
TEST(OwnChannelList, EachProfileKeepsItsOwnChoices)
{
    test::TempDataDir data;
    data.openContainers();
    auto signIn = [](const char* name) {
        const UserModel user = UserModel::parse(std::string(R"({"user_info":{"username":")") + name +
                                                R"(","password":"p"},"server_info":{"server_url":"http://127.0.0.1:1"},"server_id":"1"})");
        ASSERT_TRUE(QCoro::waitFor(LocaleApi::saveUser(user)));
    };
    auto& own = OwnChannelList::instance();
    const QStringList provider = ids("10 20 30");
    signIn("anna");
    own.setGroupHidden(QStringLiteral("live"), QStringLiteral("20"), true);
    ASSERT_TRUE(own.moveGroup(QStringLiteral("movies"), QStringLiteral("30"), -2, provider));
    EXPECT_EQ(own.groups(QStringLiteral("live"), provider, false), ids("10 30"));
    EXPECT_EQ(own.groups(QStringLiteral("movies"), provider, false), ids("30 10 20"));
    EXPECT_EQ(own.groups(QStringLiteral("series"), provider, false), provider);

    signIn("ben");
    EXPECT_EQ(own.groups(QStringLiteral("live"), provider, false), provider);
    EXPECT_EQ(own.hiddenGroupCount(QStringLiteral("live")), 0);
    EXPECT_TRUE(own.hiddenGroups(QStringLiteral("live")).empty());

    signIn("anna");
    EXPECT_EQ(own.groups(QStringLiteral("live"), provider, false), ids("10 30"));
    EXPECT_EQ(own.groups(QStringLiteral("live"), provider, true), provider);
    EXPECT_TRUE(own.hasOwnGroupOrder(QStringLiteral("movies")));
    own.restoreGroupOrder(QStringLiteral("movies"));
    EXPECT_EQ(own.groups(QStringLiteral("movies"), provider, false), provider);

    // The profile removed (its stored library goes) and signed in again: nothing is kept in
    // memory to be written back.
    Storage::container(QString::fromLatin1(Storage::kFavorites)).remove(currentProfileKey("channel-list"));
    EXPECT_EQ(own.groups(QStringLiteral("live"), provider, false), provider);
    own.setGroupHidden(QStringLiteral("live"), QStringLiteral("30"), true);
    EXPECT_EQ(own.groups(QStringLiteral("live"), provider, false), ids("10 20"));
}

// A hidden group's items leave "all", "recently added", the home rows and search (where they do
// not use up the result limit), whether the panel sends its ids as numbers or texts; opened by
// its own id the group still lists them.
TEST(HiddenGroups, LeaveTheListsTheRowsAndSearch)
{
    const LiveList live = LiveList::parse(R"([
        {"name":"Sport 1","stream_id":1,"category_id":2,"added":"300"},
        {"name":"News 1","stream_id":2,"category_id":"1","added":"100"},
        {"name":"Sport 2","stream_id":3,"category_id":"2","added":"200"},
        {"name":"News 2","stream_id":4,"category_id":1,"added":"50"}])");
    const MovieList movies = MovieList::parse(R"([
        {"name":"Match","stream_id":10,"category_id":2,"rating":"9","added":"900"},
        {"name":"Drama","stream_id":11,"category_id":"3","rating":"7","added":"800"}])");
    const SerieList series = SerieList::parse(R"([
        {"name":"League","series_id":20,"category_id":"2","rating":"8"},
        {"name":"Family","series_id":21,"category_id":4,"rating":"6"}])");
    const HiddenGroups hidden(QStringList{QStringLiteral("2")});
    const auto names = [](const auto& records) {
        QStringList out;
        for (const auto& r : records)
            out << json::toQString(r.name());
        return out;
    };
    const auto titles = [](const HomeRow& row) {
        QStringList out;
        for (const HomeCard& card : row.cards)
            out << card.title;
        return out;
    };
    EXPECT_EQ(names(channelsOf(live, QStringLiteral("all"), hidden)), (QStringList{QStringLiteral("News 1"), QStringLiteral("News 2")}));
    EXPECT_EQ(names(channelsOf(live, QStringLiteral("recently_added"), hidden)), (QStringList{QStringLiteral("News 1"), QStringLiteral("News 2")}));
    EXPECT_EQ(names(channelsOf(live, QStringLiteral("2"), hidden)), (QStringList{QStringLiteral("Sport 1"), QStringLiteral("Sport 2")}));
    EXPECT_EQ(names(channelsOf(live, QStringLiteral("all"))).size(), 4) << "nothing hidden";
    EXPECT_EQ(names(channelsOf(series, QStringLiteral("all"), hidden)), QStringList{QStringLiteral("Family")});

    EXPECT_EQ(titles(home::liveChannels(live, hidden)), (QStringList{QStringLiteral("News 1"), QStringLiteral("News 2")}));
    EXPECT_EQ(titles(home::topRated(movies, hidden)), QStringList{QStringLiteral("Drama")});
    EXPECT_EQ(titles(home::newArrivals(movies, hidden)), QStringList{QStringLiteral("Drama")});
    EXPECT_EQ(titles(home::topSeries(series, hidden)), QStringList{QStringLiteral("Family")});
    EXPECT_EQ(titles(home::topRated(movies)).size(), 2);

    const auto indexed = search::indexLive(live);
    const QVector<SearchHit> hits = search::liveHits(indexed, QStringLiteral("s"), {}, hidden, 1);
    ASSERT_EQ(hits.size(), 1) << "hidden items do not use up the limit";
    EXPECT_EQ(hits.front().name, QStringLiteral("News 1"));
    EXPECT_EQ(search::liveHits(indexed, QStringLiteral("sport"), {}, hidden).size(), 0);
    EXPECT_EQ(search::liveHits(indexed, QStringLiteral("sport"), {}).size(), 2);
}

// A channel hidden in its group leaves that group, "all", the rows and search, wherever it
// stands; the rest of its group stays.
TEST(HiddenChannels, LeaveTheirGroupTheListsTheRowsAndSearch)
{
    const LiveList live = LiveList::parse(R"([
        {"name":"Sport 1","stream_id":1,"category_id":2,"added":"300"},
        {"name":"News 1","stream_id":"2","category_id":"1","added":"100"},
        {"name":"Sport 2","stream_id":3,"category_id":"2","added":"200"}])");
    const HiddenGroups hidden({}, QStringList{QStringLiteral("1")});
    const auto names = [](const auto& records) {
        QStringList out;
        for (const auto& r : records)
            out << json::toQString(r.name());
        return out;
    };
    EXPECT_EQ(names(channelsOf(live, QStringLiteral("2"), hidden)), QStringList{QStringLiteral("Sport 2")});
    EXPECT_EQ(names(channelsOf(live, QStringLiteral("all"), hidden)), (QStringList{QStringLiteral("News 1"), QStringLiteral("Sport 2")}));
    EXPECT_EQ(names(channelsOf(live, QStringLiteral("recently_added"), hidden)), (QStringList{QStringLiteral("Sport 2"), QStringLiteral("News 1")}));
    EXPECT_EQ(home::liveChannels(live, hidden).cards.size(), 2);
    EXPECT_TRUE(search::liveHits(search::indexLive(live), QStringLiteral("sport 1"), {}, hidden).isEmpty());
    EXPECT_EQ(search::liveHits(search::indexLive(live), QStringLiteral("sport"), {}, hidden).size(), 1);
}

// The own list: groups in the profile's order, each group's channels in its own, channels of a
// group the provider does not list at the end; numbers count that order from 1, a channel the
// provider lists twice once.
TEST(OwnLiveOrder, GroupsThenChannelsInTheProfilesOrderNumberedFromOne)
{
    const LiveList live = LiveList::parse(R"([
        {"name":"A1","stream_id":1,"category_id":"a"},
        {"name":"B1","stream_id":2,"category_id":"b"},
        {"name":"A2","stream_id":3,"category_id":"a"},
        {"name":"X1","stream_id":4,"category_id":"x"},
        {"name":"B2","stream_id":5,"category_id":"b"},
        {"name":"A3","stream_id":6,"category_id":"a"},
        {"name":"A1 again","stream_id":1,"category_id":"a"}])");
    OwnOrder aChannels;
    ASSERT_TRUE(aChannels.move(QStringLiteral("6"), -2, ids("1 3 6"), 0));
    const QHash<QString, OwnOrder> choices{{QStringLiteral("a"), aChannels}};
    const auto names = [](const std::vector<ChannelLive>& records) {
        QStringList out;
        for (const auto& r : records)
            out << json::toQString(r.name());
        return out;
    };
    const auto arranged = inOwnOrder(live.records(), ids("b a"), choices);
    EXPECT_EQ(names(arranged), ids("B1 B2 A3 A1 A2 X1")) << "a group in an order of its own lists a channel once";
    const QHash<QString, int> numbers = ownNumbers(arranged);
    EXPECT_EQ(numbers.value(QStringLiteral("2")), 1);
    EXPECT_EQ(numbers.value(QStringLiteral("6")), 3);
    EXPECT_EQ(numbers.value(QStringLiteral("1")), 4);
    EXPECT_EQ(numbers.value(QStringLiteral("4")), 6);
    EXPECT_EQ(numbers.size(), 6);

    // A group with no choices keeps the provider's order of its channels.
    EXPECT_EQ(names(inOwnOrder(channelsOf(live, QStringLiteral("b")), OwnOrder())), ids("B1 B2"));
}

// A group's channels: hidden and moved per profile, read again after a restart, forgotten 30
// days after the provider last sent them (stream ids count over the whole list, so a channel the
// provider moves to another group is still seen); numbering by the own list is the profile's.
TEST(OwnChannelList, ChannelChoicesPerGroupHoldAndAreForgottenWhenGone)
{
    test::TempDataDir data;
    data.openContainers();
    const UserModel user = UserModel::parse(R"({"user_info":{"username":"cara","password":"p"},"server_info":{"server_url":"http://127.0.0.1:1"},"server_id":"1"})");
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::saveUser(user)));
    auto& own = OwnChannelList::instance();
    own.reload();
    const QStringList group = ids("1 3 6");
    ManualClock clock;
    Clock::setInstance(&clock);
    clock.setNowMs(100 * kDay);
    own.setChannelHidden(QStringLiteral("a"), QStringLiteral("3"), true);
    ASSERT_TRUE(own.moveChannel(QStringLiteral("a"), QStringLiteral("6"), -5, group));
    EXPECT_FALSE(own.moveChannel(QStringLiteral("a"), QStringLiteral("6"), -1, group)) << "already first";
    EXPECT_FALSE(own.moveChannel(QStringLiteral("a"), QStringLiteral("9"), 1, group)) << "not in the group";
    own.setOwnNumbers(true);
    EXPECT_EQ(own.channelChoices(QStringLiteral("a")).visible(group), ids("6 1"));
    EXPECT_TRUE(own.hiddenGroups(QStringLiteral("live")).hides(QStringLiteral("b"), QStringLiteral("3")));
    EXPECT_FALSE(own.hiddenGroups(QStringLiteral("movies")).hides(QStringLiteral("b"), QStringLiteral("3")));

    OwnChannelList::setShowHidden(true);
    EXPECT_TRUE(own.hiddenGroups(QStringLiteral("live")).empty()) << "shown all the same";
    EXPECT_TRUE(own.hiddenChoices(QStringLiteral("live")).hides(QString(), QStringLiteral("3")));
    OwnChannelList::setShowHidden(false);

    // As after a restart: read from the library.
    own.reload();
    EXPECT_EQ(own.channelChoices(QStringLiteral("a")).visible(group), ids("6 1"));
    EXPECT_TRUE(own.ownNumbers());
    EXPECT_TRUE(own.hasOwnChannelOrder());

    // Channel 3 moved by the provider to group "b": still seen. Channel 6 gone for 31 days:
    // forgotten, and the order without it is the provider's again.
    clock.setNowMs(120 * kDay);
    own.noteChannels(ids("1 3 2"));
    clock.setNowMs(131 * kDay);
    own.noteChannels(ids("1 3 2"));
    EXPECT_TRUE(own.channelChoices(QStringLiteral("a")).isHidden(QStringLiteral("3")));
    EXPECT_EQ(own.channelChoices(QStringLiteral("a")).arrange(ids("1 3")), ids("1 3"));
    own.noteChannels({});
    EXPECT_TRUE(own.channelChoices(QStringLiteral("a")).isHidden(QStringLiteral("3"))) << "an empty list says nothing";

    own.setChannelHidden(QStringLiteral("a"), QStringLiteral("3"), false);
    own.restoreChannelOrder(QStringLiteral("a"));
    EXPECT_TRUE(own.channelChoices(QStringLiteral("a")).empty());
    EXPECT_FALSE(own.hasOwnChannelOrder());
    Clock::setInstance(nullptr);
}
