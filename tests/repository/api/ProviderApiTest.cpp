/*
 * Drives the API client end to end against a demo panel started by the fixture and checks both the
 * records returned and the lines logged. A test first saves a user profile; the operations take
 * their server address and credentials from it, so saving another profile redirects the next call.
 * Broken servers are simulated by a fault segment in that profile's address. The client, the cache
 * and the timeout are shared by the whole process, so state can carry from one test to the next.
 * The stream address builders take the profile as an argument and need no sign-in.
 */
#include "repository/api/CacheManager.h"
#include "repository/api/HttpClient.h"
#include "repository/api/IpTvApi.h"
#include "repository/locale/LocaleApi.h"
#include "repository/locale/Storage.h"
#include "support/DemoPanel.h"
#include "support/LogCapture.h"
#include "support/TempDataDir.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// Holds characters that separate the parts of an address (& = / ? #), the escape sign % and a
// space, so a password inserted unescaped would change the request.
const char* kPassword = "S3cr3t&=/?#% x";

// Goes through UserModel::parse, as a server answer would, rather than filling fields. The two
// addresses differ: the stream addresses expected below start with server_url, not with url.
UserModel profile(const QString& serverUrl, const std::string& user = "tester", const std::string& password = kPassword)
{
    json::ordered_json value = {{"user_info", {{"username", user}, {"password", password}, {"auth", 1}, {"status", "Active"}}},
                                {"server_info", {{"url", "127.0.0.1"}, {"server_url", serverUrl.toStdString()}}},
                                {"server_id", "1"}};
    return UserModel::parse(json::dump(value));
}

class ProviderApiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data_.openContainers();
        CacheManager::instance().shutdown();
        ASSERT_TRUE(QCoro::waitFor(CacheManager::instance().init()));
    }
    void TearDown() override { CacheManager::instance().shutdown(); }

    // Replaces the stored profile, which the API operations read on their next call. A failing
    // ASSERT_TRUE leaves this helper, not the calling test.
    void signInTo(const QString& serverUrl)
    {
        UserModel user = profile(serverUrl);
        ASSERT_TRUE(QCoro::waitFor(LocaleApi::saveUser(std::move(user))));
    }

    test::TempDataDir data_;
    // The account must equal the default user and password of profile(), or the panel refuses the
    // requests. Members are built in order, so data_ is constructed before the panel starts and
    // outlives it.
    test::DemoPanel panel_{{QStringLiteral("--account"), QStringLiteral("tester:") + QString::fromUtf8(kPassword)}};
    IpTvApi& api_ = IpTvApi::instance();
};

}  // namespace

TEST_F(ProviderApiTest, EveryOperationAnswersWithRecordsFromThePanel)
{
    signInTo(panel_.base() + QStringLiteral("/"));  // the full lists strip one trailing "/"
    test::LogCapture log;
    QString actionNamed = QStringLiteral("get_live_categories");
    EXPECT_EQ(QCoro::waitFor(api_.getCategories(std::move(actionNamed))).size(), 8u);
    QString actionValue = QStringLiteral("get_vod_categories");
    EXPECT_EQ(QCoro::waitFor(api_.getCategories(std::move(actionValue))).size(), 8u);
    QString actionArgument = QStringLiteral("get_series_categories");
    EXPECT_EQ(QCoro::waitFor(api_.getCategories(std::move(actionArgument))).size(), 6u);
    const LiveList live = QCoro::waitFor(api_.getAllLiveChannels());
    ASSERT_EQ(live.size(), 400u);
    EXPECT_EQ(live[0].name().substr(0, 8), "Channel ");
    EXPECT_EQ(QCoro::waitFor(api_.getAllMovieChannels()).size(), 300u);
    EXPECT_EQ(QCoro::waitFor(api_.getAllSeriesChannels()).size(), 40u);
    // The flag describes the latest call, so it has to be read before the next one: the first
    // series request went to the panel, the identical second one is answered by the cache.
    EXPECT_TRUE(api_.lastAnswerFromCache() == false);
    EXPECT_EQ(QCoro::waitFor(api_.getAllSeriesChannels()).size(), 40u);
    EXPECT_TRUE(api_.lastAnswerFromCache());

    QString vodIdArgument = QStringLiteral("1002");
    const auto movie = QCoro::waitFor(api_.getMovieDetails(std::move(vodIdArgument)));
    ASSERT_TRUE(movie.has_value());
    EXPECT_EQ(movie->movieData->containerExtension(), "mp4");
    EXPECT_EQ(movie->info->durationSecs(), "70");
    QString vodId = QStringLiteral("999999");
    EXPECT_FALSE(QCoro::waitFor(api_.getMovieDetails(std::move(vodId))).has_value());  // the panel answers []

    QString seriesIdNamed = QStringLiteral("5003");
    const auto series = QCoro::waitFor(api_.getSerieDetails(std::move(seriesIdNamed)));
    ASSERT_TRUE(series.has_value());
    EXPECT_EQ(series->seasons.size(), 3u);  // sent under "seasons", as real panels do
    ASSERT_NE(series->episodesOf("1"), nullptr);
    // One season numbered 0 whose episodes sit under "1"; episodes as a list of season lists.
    QString seriesIdValue = QStringLiteral("5001");
    const auto zero = QCoro::waitFor(api_.getSerieDetails(std::move(seriesIdValue)));
    ASSERT_TRUE(zero.has_value());
    ASSERT_EQ(zero->seasons.size(), 1u);
    EXPECT_EQ(zero->seasons[0].seasonNumber(), "0");
    // Episodes are found by their own group key, not by seasonNumber: the one season is "0", yet
    // its 4 episodes answer to "1".
    EXPECT_EQ(zero->episodesOf("1")->size(), 4u);
    QString seriesIdArgument = QStringLiteral("5002");
    const auto lists = QCoro::waitFor(api_.getSerieDetails(std::move(seriesIdArgument)));
    ASSERT_TRUE(lists.has_value());
    ASSERT_EQ(lists->episodes.size(), 2u);
    // Groups sent as a plain list still get text keys: the second group, index 1, is keyed "2".
    EXPECT_EQ(lists->episodes[1].first, "2");
    // An id the panel does not know: an answer with nothing in it (the details screen says it
    // could not load them).
    QString seriesId = QStringLiteral("1");
    const auto unknown = QCoro::waitFor(api_.getSerieDetails(std::move(seriesId)));
    ASSERT_TRUE(unknown.has_value());
    EXPECT_FALSE(unknown->info.has_value());
    EXPECT_TRUE(unknown->episodes.empty());

    QString streamIdArgument = QStringLiteral("3");
    const EpgList epg = QCoro::waitFor(api_.getEPGbyStreamId(std::move(streamIdArgument)));
    ASSERT_EQ(epg.size(), 18u);
    EXPECT_TRUE(epg[0].decodedTitle().startsWith(QStringLiteral("Programme 1")));
    EXPECT_TRUE(log.contains(QStringLiteral("EPG length: 18")));
    QString streamId = QStringLiteral("5");
    EXPECT_EQ(QCoro::waitFor(api_.getEPGbyStreamId(std::move(streamId))).size(), 0u);
    EXPECT_TRUE(log.contains(QStringLiteral("EPG length: 0")));

    // The request trace of the categories, and never the password anywhere.
    EXPECT_TRUE(log.contains(QStringLiteral("PARAMS: username=tester, action=get_live_categories")));
    EXPECT_TRUE(log.contains(QStringLiteral("STATUS: 200")));
    // The capture has run since before the first call, so the loop covers the whole test. "S3cr3t"
    // has no character that encoding changes, so it matches the password in raw and in
    // percent-encoded form.
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains(QStringLiteral("S3cr3t"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("S3cr3t%26"))) << line.toStdString();
    }
}

TEST_F(ProviderApiTest, BadAnswersGiveEmptyResultsAndOneLogLine)
{
    struct Case {
        QString serverUrl;
        const char* line;  // expected in the log; empty: no error line at all
    };
    setDefaultTimeoutMs(1500);
    // The fault is part of the server address, so it precedes the path of the requests made with
    // that profile. The refused case relies on nothing listening on port 9 of this machine.
    const Case cases[] = {
        {panel_.base() + QStringLiteral("/fault/html"), "REJECTED: Server returned HTML for action get_vod_streams"},
        {panel_.base() + QStringLiteral("/fault/status=500"), "Error All Movies: the server answered with status 500"},
        {panel_.base() + QStringLiteral("/fault/status=404"), "Error All Movies: the server answered with status 404"},
        {QStringLiteral("http://127.0.0.1:9"), "Error All Movies: cannot reach the server (ConnectionRefusedError)"},
        {panel_.base() + QStringLiteral("/fault/stall=5"), "Error All Movies: no answer within 1500 ms"},
        {panel_.base() + QStringLiteral("/fault/drop=5000"), "Error All Movies: the answer was cut short after 5000 bytes (RemoteHostClosedError)"},
        // Cut short without a length: the client cannot tell, the decoder can.
        {panel_.base() + QStringLiteral("/fault/drop=5000,nolength"), "Error All Movies: malformed JSON"},
    };
    for (const Case& c : cases) {
        CacheManager::instance().shutdown();
        signInTo(c.serverUrl);
        // A new capture per round, so a line logged by an earlier case cannot satisfy this one.
        test::LogCapture log;
        EXPECT_TRUE(QCoro::waitFor(api_.getAllMovieChannels()).empty()) << c.line;
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.line))) << c.line << "\n" << log.lines().join(QLatin1Char('\n')).toStdString();
    }
    // The timeout is not tied to the fixture; left at 1500 ms it would apply to later tests too.
    setDefaultTimeoutMs(30000);

    // An HTML page rejected for each kind of operation, with its own line.
    signInTo(panel_.base() + QStringLiteral("/fault/html"));
    test::LogCapture log;
    QString actionArgument = QStringLiteral("get_live_categories");
    EXPECT_TRUE(QCoro::waitFor(api_.getCategories(std::move(actionArgument))).empty());
    EXPECT_TRUE(log.contains(QStringLiteral("REJECTED: Server returned HTML instead of JSON for action get_live_categories")));
    // The page's size and start, never the whole body.
    EXPECT_TRUE(log.contains(QStringLiteral("FULL DATA: 98 bytes: <!DOCTYPE html> <html><head>"))) << log.lines().join(QLatin1Char('\n')).toStdString();
    QString vodId = QStringLiteral("1001");
    EXPECT_FALSE(QCoro::waitFor(api_.getMovieDetails(std::move(vodId))).has_value());
    EXPECT_TRUE(log.contains(QStringLiteral("REJECTED: Server returned HTML for action get_vod_info 1001")));
    QString seriesId = QStringLiteral("5001");
    // A rejected page gives no value at all, unlike an unknown series id, which in the test above
    // gives a value with nothing in it.
    EXPECT_FALSE(QCoro::waitFor(api_.getSerieDetails(std::move(seriesId))).has_value());
    EXPECT_TRUE(log.contains(QStringLiteral("REJECTED: Server returned HTML for action get_series_info 5001")));
    QString streamId = QStringLiteral("3");
    EXPECT_TRUE(QCoro::waitFor(api_.getEPGbyStreamId(std::move(streamId))).empty());
    EXPECT_TRUE(log.contains(QStringLiteral("REJECTED: Server returned HTML for action get_short_epg 3")));

    // An object instead of a list (a refused account): empty, without an error line.
    CacheManager::instance().shutdown();
    quorvel::UserModel user = profile(panel_.base(), "tester", "wrong");
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::saveUser(std::move(user))));
    test::LogCapture quiet;
    EXPECT_TRUE(QCoro::waitFor(api_.getAllLiveChannels()).empty());
    EXPECT_FALSE(quiet.contains(QStringLiteral("Error All Channels")));

    // No profile at all.
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::logOut()));
    test::LogCapture none;
    EXPECT_TRUE(QCoro::waitFor(api_.getAllSeriesChannels()).empty());
    EXPECT_TRUE(none.contains(QStringLiteral("User is Null")));
}

TEST(StreamAddresses, LiveMovieAndEpisodeForms)
{
    const UserModel slash = profile(QStringLiteral("http://panel:8080/"), "user", "pass");
    // The "default" format has neither the /live segment nor an extension; the m3u8 and ts forms
    // have both. All three absorb the trailing slash of the server address.
    EXPECT_EQ(generateLiveUrl(slash, QStringLiteral("42"), QStringLiteral("default")), QStringLiteral("http://panel:8080/user/pass/42"));
    EXPECT_EQ(generateLiveUrl(slash, QStringLiteral("42"), QStringLiteral("m3u8")), QStringLiteral("http://panel:8080/live/user/pass/42.m3u8"));
    EXPECT_EQ(generateLiveUrl(slash, QStringLiteral("42"), QStringLiteral("ts")), QStringLiteral("http://panel:8080/live/user/pass/42.ts"));
    // The movie form joins the address and "/movie" as they stand, so a server address ending in a
    // slash gives two in a row.
    EXPECT_EQ(movieUrl(slash, QStringLiteral("7"), QStringLiteral("mkv")), QStringLiteral("http://panel:8080//movie/user/pass/7.mkv"));
    EXPECT_EQ(episodeUrl(profile(QStringLiteral("http://panel"), "user", "pass"), QStringLiteral("9"), QStringLiteral("mp4")),
              QStringLiteral("http://panel/series/user/pass/9.mp4"));

    // Credentials cannot change the address's structure.
    const UserModel odd = profile(QStringLiteral("http://panel"), "a b", "p/q?r#s%t&u");
    // In the password / becomes %2F, ? becomes %3F, # becomes %23 and % becomes %25, while & stays
    // as it is because it does not end a path.
    EXPECT_EQ(generateLiveUrl(odd, QStringLiteral("1"), QStringLiteral("ts")), QStringLiteral("http://panel/live/a%20b/p%2Fq%3Fr%23s%25t&u/1.ts"));
    // Parsing shows the effect: a raw ? or # would have turned the rest of the address into a
    // query or a fragment.
    const QUrl parsed(movieUrl(odd, QStringLiteral("5"), QStringLiteral("mp4")));
    EXPECT_EQ(parsed.host(), QStringLiteral("panel"));
    EXPECT_FALSE(parsed.hasQuery());
    EXPECT_FALSE(parsed.hasFragment());
}

TEST_F(ProviderApiTest, StreamAddressesWithOddCredentialsReachThePanel)
{
    // The profile is handed straight to the builders, so nothing is saved first. The panel has to
    // decode the path back to the account's password for these requests to succeed.
    const UserModel user = profile(panel_.base());
    const QByteArray hls = test::httpGet(generateLiveUrl(user, QStringLiteral("3"), QStringLiteral("m3u8")));
    EXPECT_TRUE(hls.startsWith("#EXTM3U")) << hls.left(200).toStdString();
    const QByteArray movie = test::httpGet(movieUrl(user, QStringLiteral("1001"), QStringLiteral("mp4")));
    EXPECT_GT(movie.size(), 100000);
}
