/*
 * Checks how catalogue lists are derived, loaded, cached and refreshed, partly on parsed JSON
 * alone and partly against a demo panel. The fixture opens a temporary data store, restarts the
 * cache and saves a user whose server address is the panel, so the blocs' requests arrive there
 * and can be counted. The refresh tests hand four blocs to a controller, open it, wait on signals
 * or polled state and compare rows, lists and request counts. Cache, session and directory base
 * are process-wide, so set-up and tear-down have to reset them.
 */
#include "logic/blocs/CatalogueBlocs.h"
#include "logic/blocs/ChannelsBloc.h"
#include "logic/controllers/RefreshController.h"
#include "repository/api/BaseApi.h"
#include "helpers/Timers.h"
#include "repository/api/CacheKey.h"
#include "repository/api/CacheManager.h"
#include "repository/api/IpTvApi.h"
#include "repository/api/ServerSession.h"
#include "repository/locale/LocaleApi.h"
#include "support/DemoPanel.h"
#include "support/TempDataDir.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest/QTest>
#include "support/Wait.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// Each entry of added is pasted in as raw JSON, so a caller chooses between a quoted date, a bare
// number and null. Categories cycle through 0, 1 and 2 by index: c4 gets 4 % 3 = 1.
LiveList liveWithAdded(const std::vector<std::string>& added)
{
    std::string json = "[";
    for (size_t i = 0; i < added.size(); ++i)
        json += (i ? "," : "") + std::string(R"({"name":"c)") + std::to_string(i) + R"(","category_id":")" + std::to_string(i % 3) +
                R"(","added":)" + added[i] + "}";
    return LiveList::parse(json + "]");
}

template <class Records>
std::vector<std::string> namesOf(const Records& records)
{
    std::vector<std::string> names;
    for (const auto& r : records)
        names.emplace_back(std::string(r.name()));
    return names;
}

class CatalogueStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data_.openContainers();
        // The cache instance outlives a single test, so whatever an earlier one left open is shut
        // down before init() starts it again.
        CacheManager::instance().shutdown();
        ASSERT_TRUE(QCoro::waitFor(CacheManager::instance().init()));
        BaseApi::setDirectoryBase(panel_.base());
        QString id = QStringLiteral("1");
        ASSERT_TRUE(QCoro::waitFor(LocaleApi::saveServerID(std::move(id))));
        const auto user = UserModel::parse(
            json::dump({{"user_info", {{"username", "demo"}, {"password", "demo"}}}, {"server_info", {{"server_url", panel_.base().toStdString()}}}, {"server_id", "1"}}));
        ASSERT_TRUE(QCoro::waitFor(LocaleApi::saveUser(user)));
    }
    void TearDown() override
    {
        CacheManager::instance().shutdown();
        ServerSession::instance().clear();
        BaseApi::setDirectoryBase(QString());
    }
    // Counts the panel's requests for one action. The name must be followed by an ampersand or end
    // the target, so that get_series does not also count get_series_categories.
    int apiRequests(const QString& action) const
    {
        int n = 0;
        for (const auto& r : panel_.requests()) {
            const QString target = r.toObject().value(QStringLiteral("target")).toString();
            n += target.contains(QStringLiteral("action=") + action + QLatin1Char('&')) || target.endsWith(QStringLiteral("action=") + action);
        }
        return n;
    }

    test::TempDataDir data_;
    test::DemoPanel panel_;
};

}  // namespace

TEST(ChannelsBloc, DerivesAllRecentAndCategoryLists)
{
    const LiveList live = liveWithAdded({"\"100\"", "\"300\"", "null", "\"200\"", "\"x\"", "50", "\"400\"", "\"250\"", "\"10\"", "\"350\""});
    EXPECT_EQ(channelsOf(live, QStringLiteral("all")).size(), 10u);
    // Dates sort downwards whether quoted or bare: 400, 350, 300, 250, 200, 100, 50, 10. The null
    // of c2 and the non-numeric x of c4 go to the end, in their list order.
    EXPECT_EQ(namesOf(channelsOf(live, QStringLiteral("recently_added"))),
              (std::vector<std::string>{"c6", "c9", "c1", "c7", "c3", "c0", "c5", "c8", "c2", "c4"}));
    EXPECT_EQ(namesOf(channelsOf(live, QStringLiteral("1"))), (std::vector<std::string>{"c1", "c4", "c7"}));
    EXPECT_TRUE(channelsOf(live, QStringLiteral("nope")).empty());

    std::string many = "[";
    for (int i = 0; i < 50; ++i)
        many += (i ? "," : "") + std::string(R"({"name":"m)") + std::to_string(i) + R"(","added":")" + std::to_string(i) + "\"}";
    const MovieList movies = MovieList::parse(many + R"(,{"name":"no date"}])");
    const auto recent = channelsOf(movies, QStringLiteral("recently_added"));
    // 51 films go in and 30 come out, m49 down to m20. The one without a date does not make it
    // into the limit.
    ASSERT_EQ(recent.size(), 30u);
    EXPECT_EQ(recent.front().name(), "m49");
    EXPECT_EQ(recent.back().name(), "m20");

    const SerieList series = SerieList::parse(R"([{"name":"a","series_id":"5"},{"name":"b","series_id":9},{"name":"c"}])");
    // These series carry no added value; series_id orders them, 9 before 5, with the string and
    // the number compared alike and the record without an id last.
    EXPECT_EQ(namesOf(channelsOf(series, QStringLiteral("recently_added"))), (std::vector<std::string>{"b", "a", "c"}));

    ChannelsBloc bloc;
    std::vector<ChannelsState::Kind> kinds;
    QObject::connect(&bloc, &ChannelsBloc::stateChanged, [&] { kinds.push_back(bloc.state().kind); });
    bloc.getChannels(QStringLiteral("2"), TypeCategory::live, live, movies, series);
    // Both states are there as soon as getChannels returns, so no wait is needed. Category 2 holds
    // c2, c5 and c8, which gives the three lives below.
    EXPECT_EQ(kinds, (std::vector<ChannelsState::Kind>{ChannelsState::Kind::Loading, ChannelsState::Kind::Live}));
    EXPECT_EQ(bloc.state().lives.size(), 3u);
}

TEST_F(CatalogueStateTest, KindHoldersKeepTheOtherHalfOfTheirState)
{
    MovieCatyBloc movies;
    // Each state is packed into one number, categories * 1000 + channels, so 8300 reads as 8
    // categories and 300 films.
    std::vector<std::pair<CatalogueStatus, size_t>> seen;
    QObject::connect(&movies, &CatalogueBlocBase::stateChanged,
                     [&] { seen.emplace_back(movies.state().status, movies.state().categories.size() * 1000 + movies.state().channels.size()); });
    movies.getCategories();
    movies.getAllChannels();
    // Two loads give three states here: one Loading, then one Success per answer. The categories
    // are expected first, hence 8000 before 8300.
    ASSERT_TRUE(test::waitUntil([&] { return seen.size() == size_t(3); }));
    EXPECT_EQ(seen[0].first, CatalogueStatus::Loading);
    EXPECT_EQ(seen[1], std::make_pair(CatalogueStatus::Success, size_t(8000)));
    EXPECT_EQ(seen[2], std::make_pair(CatalogueStatus::Success, size_t(8300)));
    movies.getCategories();  // the held movies stay
    ASSERT_TRUE(test::waitUntil([&] { return seen.size() == size_t(5); }));
    EXPECT_EQ(seen[4], std::make_pair(CatalogueStatus::Success, size_t(8300)));
}

TEST_F(CatalogueStateTest, TheRefreshChainReloadsEverythingFromTheNetworkThenCloses)
{
    AuthBloc auth;
    LiveCatyBloc live;
    MovieCatyBloc movies;
    SeriesCatyBloc series;
    // A first load fills the cache.
    live.getAllChannels();
    ASSERT_TRUE(test::waitUntil([&] { return live.state().channels.size() == size_t(400); }));
    EXPECT_EQ(apiRequests(QStringLiteral("get_live_streams")), 1);

    RefreshController refresh(auth, live, movies, series);
    QSignalSpy finished(&refresh, &RefreshController::finished);
    refresh.open();
    // The bypass is on as soon as open() returns; without it the live list could come from the
    // cache and its request count below would stay at 1.
    EXPECT_TRUE(CacheManager::bypass());
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_TRUE(refresh.liveRow().done && refresh.moviesRow().done && refresh.seriesRow().done);
    EXPECT_FALSE(refresh.liveRow().loading);
    refresh.close();
    EXPECT_FALSE(CacheManager::bypass());

    // Every list came from the network again, the cached one included.
    EXPECT_EQ(apiRequests(QStringLiteral("get_live_streams")), 2);
    for (const char* action : {"get_live_categories", "get_vod_categories", "get_vod_streams", "get_series_categories", "get_series"})
        EXPECT_EQ(apiRequests(QString::fromLatin1(action)), 1) << action;
    EXPECT_EQ(series.state().channels.size(), 40u);
    EXPECT_TRUE(ServerSession::instance().server().has_value());  // the record was fetched again
}

// The refresh screen may close (and its controller go) before the directory answers: the
// answer then changes nothing and nothing is touched that is gone.
TEST_F(CatalogueStateTest, ARefreshLeftBeforeTheDirectoryAnswersEndsQuietly)
{
    AuthBloc auth;
    LiveCatyBloc live;
    MovieCatyBloc movies;
    SeriesCatyBloc series;
    const int before = apiRequests(QStringLiteral("get_live_categories"));
    // Counts panel requests whose target lacks player_api.php, which is how a directory look-up is
    // told from a catalogue call. It measures requests received, not replies delivered.
    const auto directoryAnswers = [&] {
        int n = 0;
        for (const auto& r : panel_.requests())
            n += !r.toObject().value(QStringLiteral("target")).toString().contains(QStringLiteral("player_api.php"));
        return n;
    };
    const int directoryBefore = directoryAnswers();
    {
        RefreshController refresh(auth, live, movies, series);
        // The block ends without close(), so destroying the controller has to be enough to switch
        // the bypass off.
        refresh.open();
    }
    EXPECT_FALSE(CacheManager::bypass()) << "the cache is used again";
    // The directory's answer arrives for a controller that is gone.
    ASSERT_TRUE(test::waitUntil([&] { return directoryAnswers() > directoryBefore; }));
    // Runs the events already queued, so a late callback gets its turn before the count is
    // compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(apiRequests(QStringLiteral("get_live_categories")), before) << "no chain was started";
}

TEST_F(CatalogueStateTest, AHostChangeSignsInAgainAndRestartsTheChain)
{
    AuthBloc auth;
    LiveCatyBloc live;
    MovieCatyBloc movies;
    SeriesCatyBloc series;
    RefreshController refresh(auth, live, movies, series);
    QSignalSpy finished(&refresh, &RefreshController::finished);
    QSignalSpy failed(&refresh, &RefreshController::signInFailed);
    refresh.open();
    ASSERT_TRUE(test::waitUntil([&] { return ServerSession::instance().server().has_value(); }, 10000));

    refresh.changeHost(QStringLiteral("0"));  // nothing listens there
    // A host that cannot be reached must raise signInFailed and leave the switching flag off, so
    // that another change can be tried.
    ASSERT_TRUE(failed.wait(20000));
    EXPECT_FALSE(refresh.hostSwitching());

    refresh.changeHost(QStringLiteral("1"));
    EXPECT_TRUE(refresh.hostSwitching());
    // The flag drops before the restarted chain is through, and finished follows later.
    // QSignalSpy::wait counts only signals raised while it waits, so the two waits must stay in
    // this order.
    ASSERT_TRUE(test::waitUntil([&] { return !refresh.hostSwitching(); }, 20000));
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_GE(apiRequests(QStringLiteral("get_live_categories")), 2);
    refresh.close();
}

// A refresh in which one kind's list cannot be had (an HTML page, a connection cut mid-answer, a
// server error): the list held before stays, so does its cached answer; the kind says it failed,
// the screen stays open instead of closing by itself, and a retry loads that kind alone.
TEST_F(CatalogueStateTest, AKindThatFailsDuringARefreshKeepsItsListAndCanBeRetried)
{
    for (const char* fault : {"html", "drop=3000", "status=502"}) {
        SCOPED_TRACE(fault);
        // The first movie list arrives; the next one fails once; later ones arrive again.
        const QString server = panel_.base() + QStringLiteral("/fault/") + QString::fromLatin1(fault) +
                               QStringLiteral(",action=get_vod_streams,after=1,times=1");
        const auto user = UserModel::parse(
            json::dump({{"user_info", {{"username", "demo"}, {"password", "demo"}}}, {"server_info", {{"server_url", server.toStdString()}}}, {"server_id", "1"}}));
        ASSERT_TRUE(QCoro::waitFor(LocaleApi::saveUser(user)));
        AuthBloc auth;
        LiveCatyBloc live;
        MovieCatyBloc movies;
        SeriesCatyBloc series;
        movies.getAllChannels();
        ASSERT_TRUE(test::waitUntil([&] { return movies.state().channels.size() == size_t(300); }));
        EXPECT_FALSE(movies.state().failed);
        // The key is built from the address of the film request, so the cached answer can be read
        // directly and compared after the failure.
        const QString key = cacheKeyFor(*IpTvApi::requestAddress(user, QStringLiteral("get_vod_streams"), {}, {}, true));
        const auto cachedBefore = CacheManager::instance().read(key);
        ASSERT_TRUE(cachedBefore.has_value());

        // Time is driven by hand from here, so the closing delay can be tested without waiting.
        // The timers are installed before the controller exists and declared first, so they
        // outlive it.
        ManualTimers timers;
        TimerSource::setInstance(&timers);
        RefreshController refresh(auth, live, movies, series);
        QSignalSpy finished(&refresh, &RefreshController::finished);
        refresh.open();
        ASSERT_TRUE(test::waitUntil([&] { return refresh.seriesRow().done; }, 20000));
        EXPECT_TRUE(refresh.moviesRow().failed);
        EXPECT_FALSE(refresh.liveRow().failed);
        EXPECT_FALSE(refresh.seriesRow().failed);
        EXPECT_EQ(movies.state().channels.size(), 300u) << "the movies shown before stay";
        EXPECT_TRUE(movies.state().failed);
        EXPECT_EQ(CacheManager::instance().read(key), cachedBefore) << "the broken answer replaced the cached one";
        timers.advance(RefreshController::kCloseDelayMs * 2);
        EXPECT_EQ(finished.count(), 0) << "a refresh with a failed kind closed by itself";

        const int liveRequests = apiRequests(QStringLiteral("get_live_streams"));
        refresh.retry(RefreshController::Kind::Movies);
        // The row drops its done flag at once; otherwise the wait below would end on the outcome
        // of the failed run.
        EXPECT_FALSE(refresh.moviesRow().done);
        ASSERT_TRUE(test::waitUntil([&] { return refresh.moviesRow().done; }, 20000));
        EXPECT_FALSE(refresh.moviesRow().failed);
        EXPECT_FALSE(movies.state().failed);
        EXPECT_EQ(movies.state().channels.size(), 300u);
        EXPECT_EQ(apiRequests(QStringLiteral("get_live_streams")), liveRequests) << "a retry reloads only its kind";
        timers.advance(RefreshController::kCloseDelayMs);
        EXPECT_EQ(finished.count(), 1);
        refresh.close();
        // timers is local to this round, so the global source must let go of it before it is
        // destroyed.
        TimerSource::setInstance(nullptr);
    }
}
