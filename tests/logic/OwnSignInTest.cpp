// Signing in without a server number: a panel named by its address, and an M3U playlist that
// becomes the catalogue, against the demo panel and real files.
#include "helpers/Clock.h"
#include "logic/blocs/AuthBloc.h"
#include "logic/controllers/OwnSignIn.h"
#include "logic/player/PlayerSource.h"
#include "repository/api/BaseApi.h"
#include "repository/api/CacheKey.h"
#include "repository/api/CacheManager.h"
#include "repository/api/IpTvApi.h"
#include "repository/api/TransferLimits.h"
#include "repository/api/ServerSession.h"
#include "repository/locale/LocaleApi.h"
#include "repository/locale/ProfileKey.h"
#include "repository/own/OwnProviders.h"
#include "repository/playlist/PlaylistCatalogue.h"
#include "repository/playlist/PlaylistStore.h"
#include "support/DemoPanel.h"
#include "support/TempDataDir.h"
#include "support/Wait.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QJsonObject>
#include <set>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// Signs in by panel address and by playlist, then checks what was stored, listed and made
// playable. The address and playlist helpers block on the sign-in coroutines, against a local demo
// panel or files written into a temporary data directory. What came of it is read back through
// LocaleApi, the own provider records, IpTvApi and PlaylistCatalogue. Session, catalogue and cache
// are process-wide singletons, so SetUp resets them before each test and TearDown clears what a
// test may have left. Within a test, clearing the catalogue stands for a restart: the reading in
// memory goes, the kept lists and files stay.
class OwnSignInTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data_.openContainers();
        CacheManager::instance().shutdown();
        BaseApi::setDirectoryBase(QString());  // as the build ships: no directory
        ServerSession::instance().clear();
        PlaylistCatalogue::instance().clear();
    }
    void TearDown() override
    {
        ServerSession::instance().clear();
        PlaylistCatalogue::instance().clear();
        // A failed ASSERT returns from the test at once, perhaps between setBypass(true) and
        // setBypass(false). TearDown still runs then, so the flag does not stay on for the tests
        // that follow.
        CacheManager::setBypass(false);
    }
    SignInResult address(const QString& typed, const QString& user, const QString& password)
    {
        return QCoro::waitFor(signInWithAddress(typed, user, password));
    }
    SignInResult playlist(const QString& source, const QString& guide = {})
    {
        return QCoro::waitFor(signInWithPlaylist(source, guide));
    }
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        // WriteOnly truncates, so writing the same name again replaces the file, which is how
        // tests change a playlist between two readings. The QFile closes when it leaves scope, so
        // the bytes are written out before the caller uses the returned path.
        QFile file(data_.path() + QLatin1Char('/') + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    QString playlistLink() const { return panel_.base() + QStringLiteral("/get.php?username=demo&password=demo&type=m3u_plus&output=ts"); }

    // gtest builds a new fixture object for each test, so the directory and the panel with its
    // request log are new each time. The panel is declared last and therefore destroyed first.
    test::TempDataDir data_;
    test::DemoPanel panel_;
};

// Dereferences result.user without a check, so a caller asserts that the sign-in succeeded first.
QString serverIdOf(const SignInResult& result) { return QString::fromStdString(result.user->serverId.value_or("")); }

}  // namespace

TEST_F(OwnSignInTest, AnAddressSignsInWithoutADirectoryAndKeepsItsOwnRecord)
{
    const SignInResult result = address(panel_.base().mid(7) + QStringLiteral("/"), QStringLiteral("demo"), QStringLiteral("demo"));
    ASSERT_TRUE(result.user.has_value()) << result.detail.toStdString();
    const QString id = serverIdOf(result);
    EXPECT_TRUE(own::isOwnProviderId(id));
    EXPECT_FALSE(own::isPlaylistProviderId(id));
    EXPECT_EQ(ServerSession::instance().serverNumber(), id);
    ASSERT_TRUE(ServerSession::instance().server().has_value());
    EXPECT_EQ(ServerSession::instance().server()->name, "127.0.0.1") << "the demo panel's answer names no provider: the host does";
    EXPECT_EQ(ServerSession::instance().server()->hostList().front().second, panel_.base().toStdString());
    EXPECT_FALSE(ServerSession::instance().server()->offers.has_value());
    EXPECT_EQ(result.user->displayServerId, "127.0.0.1");
    EXPECT_EQ(LocaleApi::getServerID(), id);

    // The same panel typed otherwise is the same provider; another address is another.
    for (const QString& typed : {panel_.base(), panel_.base() + QStringLiteral("/player_api.php"), QStringLiteral("  ") + panel_.base().toUpper().replace(QStringLiteral("HTTP://"), QStringLiteral("http://")) + QStringLiteral("//")})
        EXPECT_EQ(own::providerId(OwnProviderKind::Address, own::normalizedPanelAddress(typed)), id) << typed.toStdString();
    const QString other = QStringLiteral("http://localhost:%1").arg(panel_.port());
    const SignInResult second = address(other, QStringLiteral("demo"), QStringLiteral("demo"));
    ASSERT_TRUE(second.user.has_value());
    EXPECT_NE(serverIdOf(second), id);

    // Its profile keys collide neither with a server-number profile of the same user nor with the
    // other address's.
    UserModel numbered = *result.user;
    // Same user name and password, only the server id differs, so the keys can differ by nothing
    // else. The set drops equal keys: a size of 3 means that no two of them collide.
    numbered.serverId = "1";
    const std::set<std::string> keys{profileKey(numbered, "fav"), profileKey(result.user, "fav"), profileKey(second.user, "fav")};
    EXPECT_EQ(keys.size(), 3u);

    // A later start asks no directory: the record is the program's own.
    ServerSession::instance().clear();
    // The session was cleared just before and SetUp left no directory base, so this answer can
    // come neither from memory nor from a directory.
    const auto record = QCoro::waitFor(BaseApi::getServerDetails(id, true));
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->hostList().front().second, panel_.base().toStdString());
    // An id that no sign-in here has made: with no record and no directory to ask, the answer is
    // empty rather than a made-up server.
    QString serverNumberArgument = QStringLiteral("@a0123456789ab");
    EXPECT_FALSE(QCoro::waitFor(BaseApi::getServerDetails(std::move(serverNumberArgument), true)).has_value());
}

TEST_F(OwnSignInTest, AnAddressSignInSaysWhyItFailedAndStoresNothing)
{
    // A second panel is started just to obtain an address that was valid a moment ago. Its base is
    // read before stop(), after which nothing answers there, which gives the Unreachable case.
    test::DemoPanel gone;
    const QString goneBase = gone.base();
    gone.stop();
    setDefaultTimeoutMs(3000);  // the TLS retry against a plain-HTTP page goes nowhere
    struct Case {
        QString address, user, password;
        SignInFailure failure;
    };
    // The first four are well-formed addresses that fail at different stages: refused credentials,
    // an account that exists but has expired, a page that is not a panel's answer, and no answer
    // at all. The last three fail as addresses: a scheme that is not accepted, a scheme with no
    // host after it, and blanks that leave nothing once trimmed.
    const Case cases[] = {
        {panel_.base(), QStringLiteral("demo"), QStringLiteral("wrong"), SignInFailure::WrongCredentials},
        {panel_.base(), QStringLiteral("expired"), QStringLiteral("expired"), SignInFailure::AccountInactive},
        {panel_.base() + QStringLiteral("/fault/html"), QStringLiteral("demo"), QStringLiteral("demo"), SignInFailure::Unreadable},
        {goneBase, QStringLiteral("demo"), QStringLiteral("demo"), SignInFailure::Unreachable},
        {QStringLiteral("ftp://panel.example"), QStringLiteral("demo"), QStringLiteral("demo"), SignInFailure::BadAddress},
        {QStringLiteral("http://"), QStringLiteral("demo"), QStringLiteral("demo"), SignInFailure::BadAddress},
        {QStringLiteral("   "), QStringLiteral("demo"), QStringLiteral("demo"), SignInFailure::BadAddress},
    };
    for (const Case& c : cases) {
        const SignInResult result = address(c.address, c.user, c.password);
        EXPECT_FALSE(result.user.has_value()) << c.address.toStdString();
        // The enum values are compared as ints so that a failure prints readable numbers.
        EXPECT_EQ(int(result.failure), int(c.failure)) << c.address.toStdString() << " " << result.detail.toStdString();
        // The cases share one data directory, so a profile or server id stored by one failed
        // sign-in would also show up in the cases after it.
        EXPECT_FALSE(LocaleApi::getUser().has_value()) << c.address.toStdString();
        EXPECT_FALSE(LocaleApi::getServerID().has_value()) << c.address.toStdString();
    }
    // The timeout is not the fixture's own and TearDown does not touch it, so the short value is
    // replaced here before other tests run.
    setDefaultTimeoutMs(30000);
}

TEST_F(OwnSignInTest, TheBlocSignsInByAddressAndListsTheProfile)
{
    AuthBloc bloc;
    bloc.authRegisterAddress(panel_.base(), QStringLiteral("demo"), QStringLiteral("demo"));
    // Waits for either outcome, so a failed sign-in ends the wait at once instead of using up the
    // 20 seconds; the next line then tells which it was.
    ASSERT_TRUE(test::waitUntil([&] { return bloc.state().status == AuthStatus::Success || bloc.state().status == AuthStatus::Failed; }, 20000));
    ASSERT_EQ(bloc.state().status, AuthStatus::Success);
    const auto all = LocaleApi::getAllUsers();
    // Nothing in this test adds the profile to the list by hand, so the single entry is the bloc's
    // doing.
    ASSERT_EQ(all.size(), 1u);
    EXPECT_TRUE(own::isOwnProviderId(QString::fromStdString(*all.front().serverId)));
    EXPECT_EQ(all.front().userInfo->password(), "demo") << "the stored password reads back";

    bloc.authRegisterAddress(QStringLiteral("not an address at all"), QStringLiteral("demo"), QStringLiteral("demo"));
    // The state was Success before this call, so waiting for Failed cannot be satisfied by what
    // the first sign-in left behind.
    ASSERT_TRUE(test::waitUntil([&] { return bloc.state().status == AuthStatus::Failed; }, 20000));
    EXPECT_EQ(signInFailureHintKey(bloc.state().failure), QStringLiteral("sign_in_error_address"));
}

TEST_F(OwnSignInTest, APlaylistLinkBecomesTheCatalogueOfEveryKind)
{
    // The link is given without its scheme and without a guide address. The account name and the
    // guide checked below must therefore come from the link's query and from the playlist itself.
    const SignInResult result = playlist(panel_.base().mid(7) + QStringLiteral("/get.php?username=demo&password=demo&type=m3u_plus"));
    ASSERT_TRUE(result.user.has_value()) << result.detail.toStdString();
    const QString id = serverIdOf(result);
    EXPECT_TRUE(own::isPlaylistProviderId(id));
    EXPECT_EQ(result.user->username(), "demo") << "named after the account in the link";
    const auto provider = own::find(id);
    ASSERT_TRUE(provider.has_value());
    EXPECT_TRUE(provider->playlistAddress.startsWith(QStringLiteral("http://127.0.0.1")));
    EXPECT_TRUE(provider->guideAddress.contains(QStringLiteral("xmltv"))) << "the guide the playlist names is kept";

    auto& api = IpTvApi::instance();
    QString action = QStringLiteral("get_live_categories");
    const auto liveCategories = QCoro::waitFor(api.getCategories(std::move(action)));
    const auto live = QCoro::waitFor(api.getAllLiveChannels());
    const auto movies = QCoro::waitFor(api.getAllMovieChannels());
    const auto series = QCoro::waitFor(api.getAllSeriesChannels());
    // These are assertions and not expectations because front() is called on the lists further
    // down, which is undefined on an empty one.
    ASSERT_GT(liveCategories.size(), 0u);
    ASSERT_GT(live.size(), 0u);
    ASSERT_GT(movies.size(), 0u);
    ASSERT_GT(series.size(), 0u);
    EXPECT_EQ(live.records().front().num(), "1");

    // A film and an episode play at the playlist's own addresses.
    const auto& film = movies.records().front();
    // A playlist's film has an address of its own, found by stream id; the check is that movieUrl
    // gives that one back, on the panel's host and under /movie/.
    const QString filmAddress = movieUrl(*result.user, json::toQString(film.streamId()), json::toQString(film.containerExtension()));
    EXPECT_TRUE(filmAddress.startsWith(panel_.base())) << filmAddress.toStdString();
    EXPECT_TRUE(filmAddress.contains(QStringLiteral("/movie/")));
    // A playlist has no series request to pass on, so the episodes found here have to come out of
    // the playlist's own entries, reached by the id that the series list gave.
    QString seriesIdArgument = json::toQString(series.records().front().seriesId());
    const auto details = QCoro::waitFor(api.getSerieDetails(std::move(seriesIdArgument)));
    ASSERT_TRUE(details.has_value());
    EXPECT_FALSE(details->episodes.empty());
    const auto liveAddress = generateLiveUrl(*result.user, json::toQString(live.records().front().streamId()));
    EXPECT_TRUE(liveAddress.startsWith(panel_.base())) << liveAddress.toStdString();

    // Ids stay the same when the playlist is read again.
    std::vector<std::string> before;
    for (const auto& c : live)
        before.emplace_back(c.streamId());
    quorvel::PlaylistSource source = {id, provider->playlistAddress};
    ASSERT_TRUE(QCoro::waitFor(PlaylistCatalogue::instance().load(std::move(source), true)).ok());
    const auto again = QCoro::waitFor(api.getAllLiveChannels());
    std::vector<std::string> after;
    for (const auto& c : again)
        after.emplace_back(c.streamId());
    // Compared as ordered vectors, so a second reading that gave the same ids in another order
    // would fail too.
    EXPECT_EQ(before, after);
}

TEST_F(OwnSignInTest, APlaylistThatCannotBeUsedSaysWhy)
{
    // One letter followed by 4095 zero bytes: the file can be opened and begins like text, so it
    // has to be refused for its content and not as unreadable.
    QByteArray binary(4096, '\0');
    binary[0] = 'M';
    struct Case {
        const char* name;
        QString source;
        SignInFailure failure;
    };
    // The reasons separate where it went wrong. A 404 counts as Unreachable although the panel
    // answered, while a page that does arrive but is HTML is NotPlaylist. A path that cannot be
    // opened is FileUnreadable. The file with the header and one rtsp entry is a proper playlist,
    // but that entry is not usable, so nothing is left and it is EmptyPlaylist.
    const Case cases[] = {
        {"a 404", panel_.base() + QStringLiteral("/no-such-playlist.m3u"), SignInFailure::Unreachable},
        {"an HTML page", panel_.base() + QStringLiteral("/fault/html/get.php?username=demo&password=demo"), SignInFailure::NotPlaylist},
        {"a missing file", data_.path() + QStringLiteral("/missing.m3u"), SignInFailure::FileUnreadable},
        {"a binary file", writeFile(QStringLiteral("binary.m3u"), binary), SignInFailure::NotPlaylist},
        {"no usable entry", writeFile(QStringLiteral("empty.m3u"), "#EXTM3U\n#EXTINF:-1,Local\nrtsp://camera/1\n\n"), SignInFailure::EmptyPlaylist},
        {"not an address", QStringLiteral("ftp://files.example/list.m3u"), SignInFailure::BadAddress},
    };
    for (const Case& c : cases) {
        const SignInResult result = playlist(c.source);
        EXPECT_FALSE(result.user.has_value()) << c.name;
        EXPECT_EQ(int(result.failure), int(c.failure)) << c.name << ": " << result.detail.toStdString();
        EXPECT_FALSE(LocaleApi::getUser().has_value()) << c.name;
    }
}

TEST_F(OwnSignInTest, ARefreshWhoseDownloadBreaksKeepsTheCatalogueItHad)
{
    // Time stands still unless the test advances it, so the waiting period between two readings
    // does not depend on how fast the test runs.
    ManualClock clock;
    Clock::setInstance(&clock);
    const QByteArray good = "#EXTM3U\n#EXTINF:-1 tvg-id=\"one\" group-title=\"News\",One\nhttp://127.0.0.1:9/live/u/p/1.ts\n"
                            "#EXTINF:-1 group-title=\"Films\",A Film\nhttp://127.0.0.1:9/movie/u/p/7.mkv\n";
    const QString file = writeFile(QStringLiteral("own.m3u"), good);
    const SignInResult result = playlist(QStringLiteral("file://") + file);
    ASSERT_TRUE(result.user.has_value()) << result.detail.toStdString();
    auto& api = IpTvApi::instance();
    const auto first = QCoro::waitFor(api.loadAllLiveChannels());
    ASSERT_TRUE(first.has_value());
    ASSERT_EQ(first->size(), 1u);

    // The file breaks; the refresh asks for it again a while later.
    writeFile(QStringLiteral("own.m3u"), "<html><body>gone</body></html>");
    // Five minutes take the refresh past the one-minute limit checked at the end of this test;
    // without the step the broken file might not be read at all, and the failure would go unseen.
    clock.advance(std::chrono::minutes(5));
    // With the bypass on, the kept lists may not stand in for the failed reading, so the two loads
    // below report it. Once it is off again, the same call answers with the earlier list.
    CacheManager::setBypass(true);
    PlaylistCatalogue::instance().requestReload();
    EXPECT_FALSE(QCoro::waitFor(api.loadAllLiveChannels()).has_value()) << "the refresh reports the failure";
    EXPECT_FALSE(QCoro::waitFor(api.loadAllMovieChannels()).has_value());
    CacheManager::setBypass(false);
    const auto kept = QCoro::waitFor(api.loadAllLiveChannels());
    ASSERT_TRUE(kept.has_value()) << "after the refresh the catalogue read before is still there";
    EXPECT_EQ(kept->records().front().streamId(), first->records().front().streamId());

    // Mended, it is read again: and a refresh right after a reading does not download twice.
    writeFile(QStringLiteral("own.m3u"), good + "#EXTINF:-1 group-title=\"News\",Two\nhttp://127.0.0.1:9/live/u/p/2.ts\n");
    // The clock has not moved since the failed refresh, yet the mended file is read: a failed
    // reading does not start the one-minute wait, a successful one does.
    CacheManager::setBypass(true);
    PlaylistCatalogue::instance().requestReload();
    ASSERT_EQ(QCoro::waitFor(api.loadAllLiveChannels())->size(), 2u);
    // The file is back to one channel while the clock stands still. A count of 2 shows that it was
    // not read again; a fresh reading would give 1.
    writeFile(QStringLiteral("own.m3u"), good);
    PlaylistCatalogue::instance().requestReload();
    EXPECT_EQ(QCoro::waitFor(api.loadAllLiveChannels())->size(), 2u) << "read less than a minute ago";
    CacheManager::setBypass(false);
    // The clock is a local of this test, so the pointer to it is withdrawn before it goes.
    Clock::setInstance(nullptr);
}

TEST_F(OwnSignInTest, EntryHeadersAreCleanAndOnlyForTheirEntry)
{
    // Three entries, three ways: option lines between the #EXTINF line and the address, a header
    // appended to the address after "|", and none. The plain entry comes last so that anything
    // carried over from the ones before it would show.
    const QString file = writeFile(QStringLiteral("headers.m3u"),
                                   "#EXTM3U\n#EXTINF:-1,Agent\n#EXTVLCOPT:http-user-agent=Box/1.0\n#EXTVLCOPT:http-referrer=http://ref.example/\n"
                                   "http://127.0.0.1:9/a.ts\n#EXTINF:-1,Injected\nhttp://127.0.0.1:9/b.ts|User-Agent=ok%0D%0AX-Evil: 1\n"
                                   "#EXTINF:-1,Plain\nhttp://127.0.0.1:9/c.ts\n");
    ASSERT_TRUE(playlist(file).user.has_value());
    const HttpHeaders agent = streamHeadersFor(QStringLiteral("http://127.0.0.1:9/a.ts"));
    EXPECT_EQ(agent.value("User-Agent"), "Box/1.0");
    // The playlist option is spelled http-referrer, but the HTTP header is Referer, with a single
    // r in the middle.
    EXPECT_EQ(agent.value("Referer"), "http://ref.example/");
    // Looked up without the "|" part, which belongs to the entry's headers and not to its address.
    // %0D%0A decodes to a line break that would end the header and start another; the whole value
    // goes, so the session's agent comes back and not "ok".
    const HttpHeaders injected = streamHeadersFor(QStringLiteral("http://127.0.0.1:9/b.ts"));
    EXPECT_EQ(injected.value("User-Agent"), ServerSession::instance().streamUserAgent()) << "a value with a line break is dropped";
    const HttpHeaders plain = streamHeadersFor(QStringLiteral("http://127.0.0.1:9/c.ts"));
    EXPECT_EQ(plain.value("User-Agent"), ServerSession::instance().streamUserAgent());
    EXPECT_FALSE(plain.contains("Referer"));
}

// A provider the program made goes with its last profile, and not before: neither while another
// stored profile nor while the current one signs in with it.
TEST_F(OwnSignInTest, AnOwnProviderIsForgottenWithItsLastProfile)
{
    // Waits by polling, since QFuture::result() would block this thread until the work is done.
    // The result is read only from a finished future, and a wait that times out counts as false.
    const auto forget = [](const QString& id) {
        QFuture<bool> done = own::forgetIfUnused(id);
        EXPECT_TRUE(test::waitUntil([&] { return done.isFinished(); }));
        return done.isFinished() && done.result();
    };
    const SignInResult listed = playlist(playlistLink());
    ASSERT_TRUE(listed.user) << listed.detail.toStdString();
    quorvel::UserModel userValue = *listed.user;
    // The sign-in helper makes the profile current but is not relied on to list it, so it is added
    // here. The provider is then held twice, by the list and by the current profile.
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::addUserToList(std::move(userValue))));
    const QString playlistId = QString::fromStdString(*listed.user->serverId);
    ASSERT_TRUE(own::find(playlistId));
    EXPECT_FALSE(forget((playlistId))) << "its profile is stored and current";

    // This sign-in makes the address profile the current one. From here on, only the list entry
    // still holds the playlist's provider, and that alone must be enough to keep it.
    const SignInResult other = address(panel_.base(), QStringLiteral("demo"), QStringLiteral("demo"));
    ASSERT_TRUE(other.user) << other.detail.toStdString();
    quorvel::UserModel userArgument = *other.user;
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::addUserToList(std::move(userArgument))));
    const QString addressId = QString::fromStdString(*other.user->serverId);
    EXPECT_FALSE(forget((playlistId))) << "still listed";

    std::optional<std::string> usernameArgument = listed.user->username();
    // Both profiles are named "demo", so the server id is what picks the playlist's entry and
    // leaves the other in the list.
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::removeUserFromList(std::move(usernameArgument), listed.user->serverId)));
    EXPECT_TRUE(forget((playlistId)));
    EXPECT_FALSE(own::find(playlistId)) << "record and sealed addresses are gone";
    EXPECT_TRUE(own::find(addressId)) << "the other provider stays";
    EXPECT_FALSE(forget((addressId))) << "the current profile's provider stays";
    EXPECT_FALSE(forget((QStringLiteral("1")))) << "a directory's provider is none of these";
}

// A later start shows the lists made from the playlist as they were kept, without reading the
// playlist first; it is read behind them, and streams wait for it. Forgetting the provider
// forgets all of it.
TEST_F(OwnSignInTest, AStartShowsTheKeptListsAndReadsThePlaylistBehindThem)
{
    const SignInResult result = playlist(playlistLink());
    ASSERT_TRUE(result.user) << result.detail.toStdString();
    const QString id = serverIdOf(result);
    auto& api = IpTvApi::instance();
    // Loading the list once is what puts it into the cache; the start played through below has
    // nothing else to answer from.
    const auto live = QCoro::waitFor(api.loadAllLiveChannels());
    ASSERT_TRUE(live && !live->empty());
    const QString firstChannel = json::toQString(live->records().front().streamId());
    // The file is written apart from the sign-in, so its presence is waited for and not checked at
    // once.
    ASSERT_TRUE(test::waitUntil([&] { return playlist_store::has(id); })) << "the download is kept in a file of its own";

    auto& catalogue = PlaylistCatalogue::instance();
    catalogue.clear();  // as after a start: nothing read yet, the cache as it was left
    // Without this the test would prove nothing: streams still known from the first reading would
    // make the later checks pass for the wrong reason.
    ASSERT_FALSE(catalogue.streamsKnown(id));
    const QString action = QStringLiteral("get_live_streams");
    const QString none;
    // Asks the catalogue directly, which gives the list undecoded, so decodeLive turns it into
    // records before the sizes are compared.
    const auto kept = QCoro::waitFor(catalogue.answer(id, action, none));
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(IpTvApi::decodeLive(*kept).size(), live->size());
    EXPECT_FALSE(catalogue.streamsKnown(id)) << "answered before the playlist was read";
    // The kept list supplies the id but not the address, so an empty link is the answer until the
    // playlist has been read. This has to be checked before the wait on the next line lets that
    // reading finish.
    EXPECT_TRUE(generateLiveUrl(*result.user, firstChannel).isEmpty());
    QCoro::waitFor(streamAddressesReady());
    EXPECT_TRUE(catalogue.streamsKnown(id));
    EXPECT_TRUE(generateLiveUrl(*result.user, firstChannel).startsWith(panel_.base()));

    const auto provider = own::find(id);
    ASSERT_TRUE(provider);
    catalogue.forgetCached(id, provider->playlistAddress);
    EXPECT_FALSE(catalogue.streamsKnown(id));
    EXPECT_FALSE(playlist_store::has(id));
    // The whole cache can be expected to be empty because this test filled it from this one
    // playlist and nothing else.
    EXPECT_EQ(CacheManager::instance().size(), 0) << "nor do the lists made from it";
}

// The kept lists belong to the playlist they were made from: a local file changed since, or a
// refresh that read a different playlist, is not answered with the old ones.
TEST_F(OwnSignInTest, KeptListsFollowThePlaylistTheyWereMadeFrom)
{
    ManualClock clock;
    Clock::setInstance(&clock);
    // Builds a playlist of the given length, so the number of channels tells which state of the
    // file a list was made from: channels(2) gives Channel 1 at /1.ts and Channel 2 at /2.ts.
    const auto channels = [](int count) {
        QByteArray text = "#EXTM3U\n";
        for (int i = 1; i <= count; ++i)
            text += "#EXTINF:-1 group-title=\"News\",Channel " + QByteArray::number(i) + "\nhttp://127.0.0.1:9/live/u/p/" + QByteArray::number(i) +
                    ".ts\n";
        return text;
    };
    const QString file = writeFile(QStringLiteral("own.m3u"), channels(1));
    const SignInResult result = playlist(file);
    ASSERT_TRUE(result.user) << result.detail.toStdString();
    auto& api = IpTvApi::instance();
    auto& catalogue = PlaylistCatalogue::instance();
    // A failed load gives -1, which keeps it apart from a list that was read and is empty.
    const auto liveCount = [&] {
        const auto list = QCoro::waitFor(api.loadAllLiveChannels());
        return list ? int(list->size()) : -1;
    };
    ASSERT_EQ(liveCount(), 1);
    catalogue.clear();
    EXPECT_EQ(liveCount(), 1) << "kept";

    // Changed between two starts.
    writeFile(QStringLiteral("own.m3u"), channels(2));
    // The clock has not moved since the first reading, so it is the change in the file, and not
    // the age of the kept list, that brings the second channel.
    catalogue.clear();
    EXPECT_EQ(liveCount(), 2);
    catalogue.clear();
    EXPECT_EQ(liveCount(), 2) << "kept anew";

    // Changed, then refreshed: the next start shows what the refresh read.
    writeFile(QStringLiteral("own.m3u"), channels(3));
    // Past the one-minute limit, so that the refresh really reads the file again.
    clock.advance(std::chrono::minutes(5));
    CacheManager::setBypass(true);
    catalogue.requestReload();
    EXPECT_EQ(liveCount(), 3);
    CacheManager::setBypass(false);
    // Drops the refresh's reading from memory with the bypass off again. A start that fell back on
    // the lists made before the refresh would count 2 here.
    catalogue.clear();
    EXPECT_EQ(liveCount(), 3);
    Clock::setInstance(nullptr);
}

// A playlist that an earlier version kept in the response cache is read from there once, without
// asking the provider, and moves to its own file.
TEST_F(OwnSignInTest, APlaylistKeptInTheResponseCacheMovesToItsOwnFile)
{
    const SignInResult result = playlist(playlistLink());
    ASSERT_TRUE(result.user) << result.detail.toStdString();
    const QString id = serverIdOf(result);
    // The body is taken from the finished file, so the file must be there before it is opened.
    ASSERT_TRUE(test::waitUntil([&] { return playlist_store::has(id); }));
    QFile stored(playlist_store::pathFor(id));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const QByteArray body = stored.readAll();
    stored.close();
    // Recreates the older state: the playlist's own file is removed and the same body is put into
    // the response cache, under the key of the address in the provider's record.
    playlist_store::remove(id);
    const QString key = cacheKeyFor(QUrl(own::find(id)->playlistAddress));
    CacheManager::instance().write(key, body);
    // Counts the requests in the panel's log that fetched the playlist. The log already holds the
    // one from the sign-in, so the count is compared with the number taken before the start and
    // not with zero.
    const auto playlistRequests = [this] {
        int n = 0;
        for (const auto& request : panel_.requests())
            n += request.toObject().value(QStringLiteral("target")).toString().contains(QLatin1String("get.php"));
        return n;
    };
    const int asked = playlistRequests();

    auto& catalogue = PlaylistCatalogue::instance();
    catalogue.clear();
    // Stream addresses need the playlist itself and not just the lists, so waiting for them forces
    // the reading that has to find the cached body.
    QCoro::waitFor(catalogue.streamsReady(id));
    EXPECT_TRUE(catalogue.streamsKnown(id));
    EXPECT_EQ(playlistRequests(), asked) << "the provider was not asked";
    EXPECT_TRUE(test::waitUntil([&] { return playlist_store::has(id); }));
    // Checked after the file has appeared: the playlist is moved and not copied, so the cache
    // entry is gone once the file holds it.
    EXPECT_FALSE(CacheManager::instance().hasData(key));
}
