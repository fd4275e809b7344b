// Which addresses the engines and downloads may open: a provider names http(s) streams only, local
// files come from the program's own folders or from the user; ids and extensions a provider sends
// stay inside their path segment; a refused address never reaches an engine.
#include "logic/cubits/DownloadCubit.h"
#include "logic/player/PlaybackSession.h"
#include "logic/player/PlayerSource.h"
#include "logic/player/StreamAddressPolicy.h"
#include "logic/services/Transfer.h"
#include "repository/api/IpTvApi.h"
#include "repository/api/StoredStreamAddress.h"
#include "support/DemoPanel.h"
#include "support/ScriptedEngine.h"
#include "support/TempDataDir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// Builds a profile through the same JSON parser that reads a panel's answer. The server URL
// becomes the base of the addresses built from it, so a test can plant an unwanted scheme there.
UserModel account(const std::string& serverUrl, const std::string& password = "pw")
{
    return UserModel::parse(json::dump({{"user_info", {{"username", "me"}, {"password", password}}}, {"server_info", {{"server_url", serverUrl}}}}));
}

// The addresses the user allowed are static state shared by the whole process. They are cleared
// before and after each test, otherwise a target allowed in one test would still open in the next.
// GoogleTest builds a new fixture for each test, so the data folder is new too.
class StreamAddress : public ::testing::Test {
protected:
    void SetUp() override { StreamAddressPolicy::resetAllowed(); }
    void TearDown() override { StreamAddressPolicy::resetAllowed(); }
    test::TempDataDir data_;
};

}  // namespace

TEST_F(StreamAddress, ProvidersNameHttpStreamsOnlyAndLocalFilesComeFromTheProgramsFolders)
{
    // The folder has to exist before the file and the link can be put in it.
    ASSERT_TRUE(QDir().mkpath(DownloadCubit::downloadsFolder()));
    const QString downloaded = QDir(DownloadCubit::downloadsFolder()).filePath(QStringLiteral("5_Film.mp4"));
    test::writeFile(downloaded, "x");
    // The folder is deleted when this object goes out of scope, so it must live until the last
    // check that uses the outside file.
    QTemporaryDir elsewhere;
    const QString outside = QDir(elsewhere.path()).filePath(QStringLiteral("secret.mp4"));
    test::writeFile(outside, "x");
    // A link inside the downloads folder to a file outside it is judged by where it leads.
    const QString link = QDir(DownloadCubit::downloadsFolder()).filePath(QStringLiteral("link.mp4"));
    // Without this ASSERT a failed link would go unnoticed: the case below expects a refusal,
    // which a missing file could bring about for another reason.
    ASSERT_TRUE(QFile::link(outside, link));

    struct Case {
        QString address;
        bool allowed;
        // Compared only when the address is allowed; for the refused rows the value has no
        // meaning.
        bool local;
    };
    // The scheme is matched without regard to case, and http needs a host as well. The row with a
    // line break matters because such a break could end a request line and start a header of its
    // own. The row with "/../../" begins with the downloads folder's own path, so a plain prefix
    // comparison would let it through.
    const Case cases[] = {
        {QStringLiteral("http://panel.example:8080/movie/me/pw/5.mp4"), true, false},
        {QStringLiteral("HTTPS://panel.example/live/me/pw/1.m3u8"), true, false},
        {QStringLiteral("av://lavfi:sine=frequency=440"), false, false},
        {QStringLiteral("lavfi://testsrc"), false, false},
        {QStringLiteral("edl://%3%/etc/hostname"), false, false},
        {QStringLiteral("file:///etc/hostname"), false, false},
        {QStringLiteral("/etc/hostname"), false, false},
        {QStringLiteral("screen://"), false, false},
        {QStringLiteral("rtsp://panel.example/live"), false, false},
        {QStringLiteral("udp://239.0.0.1:1234"), false, false},
        {QStringLiteral("dvb://channel"), false, false},
        {QStringLiteral("http:///no-host"), false, false},
        {QStringLiteral("http://panel.example/a\r\nX-Injected: 1"), false, false},
        {QString(), false, false},
        {downloaded, true, true},
        {QStringLiteral("file://") + downloaded, true, true},
        {DownloadCubit::downloadsFolder() + QStringLiteral("/../../") + QDir(elsewhere.path()).dirName() + QStringLiteral("/secret.mp4"), false, false},
        {outside, false, false},
        {link, false, false},
    };
    for (const Case& c : cases) {
        const auto verdict = StreamAddressPolicy::vet(c.address);
        EXPECT_EQ(verdict.allowed, c.allowed) << c.address.toStdString() << ": " << verdict.reason.toStdString();
        if (verdict.allowed)
            EXPECT_EQ(verdict.local, c.local) << c.address.toStdString();
        else
            EXPECT_FALSE(verdict.reason.isEmpty()) << c.address.toStdString();
    }
    // The reason names the scheme alone, without the rest of the address. The CLI test below
    // expects the same wording after "refused: ".
    EXPECT_EQ(StreamAddressPolicy::vet(QStringLiteral("av://lavfi:x")).reason, QStringLiteral("the scheme \"av\" is not allowed for a stream"));

    // What the user named on the command line opens, whatever its scheme or folder.
    StreamAddressPolicy::allowUserTarget(outside);
    StreamAddressPolicy::allowUserTarget(QStringLiteral("rtsp://camera.local/stream"));
    EXPECT_TRUE(StreamAddressPolicy::vet(outside).allowed);
    EXPECT_TRUE(StreamAddressPolicy::vet(QStringLiteral("rtsp://camera.local/stream")).allowed);
    // The permission covers the one address that was named, not its scheme or host: another path
    // on the same camera stays refused.
    EXPECT_FALSE(StreamAddressPolicy::vet(QStringLiteral("rtsp://camera.local/other")).allowed);
}

TEST_F(StreamAddress, IdsAndExtensionsFromAProviderStayInsideTheirSegment)
{
    const UserModel user = account("http://panel.example:8080");
    // Plain ids and extensions come out unchanged, so the escaping below must not touch ordinary
    // addresses.
    EXPECT_EQ(movieUrl(user, QStringLiteral("5"), QStringLiteral("mkv")), QStringLiteral("http://panel.example:8080/movie/me/pw/5.mkv"));
    EXPECT_EQ(generateLiveUrl(user, QStringLiteral("7"), QStringLiteral("ts")), QStringLiteral("http://panel.example:8080/live/me/pw/7.ts"));
    struct Case {
        QString id;
        QString extension;
        QString movie;  // empty: no address at all
    };
    // Ids are escaped, extensions are refused. A slash in an id becomes %2F, so "../../etc/passwd"
    // remains one segment, and a percent sign becomes %25 so that a later decoding yields the id
    // again. The id ".." holds nothing to escape but would still climb a folder, so it gives no
    // address, as does an empty id or extension.
    const Case cases[] = {
        {QStringLiteral("../../etc/passwd"), QStringLiteral("mp4"), QStringLiteral("http://panel.example:8080/movie/me/pw/..%2F..%2Fetc%2Fpasswd.mp4")},
        {QStringLiteral("5?x=1#frag"), QStringLiteral("mp4"), QStringLiteral("http://panel.example:8080/movie/me/pw/5%3Fx%3D1%23frag.mp4")},
        {QStringLiteral("100%"), QStringLiteral("mp4"), QStringLiteral("http://panel.example:8080/movie/me/pw/100%25.mp4")},
        {QStringLiteral(".."), QStringLiteral("mp4"), QString()},
        {QString(), QStringLiteral("mp4"), QString()},
        {QStringLiteral("5"), QStringLiteral("mp4/../../x"), QString()},
        {QStringLiteral("5"), QStringLiteral("mp4?a=b"), QString()},
        {QStringLiteral("5"), QStringLiteral("m p4"), QString()},
        {QStringLiteral("5"), QStringLiteral("mp4#"), QString()},
        {QStringLiteral("5"), QStringLiteral("%2e"), QString()},
        {QStringLiteral("5"), QString(), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(movieUrl(user, c.id, c.extension), c.movie) << c.id.toStdString() << " / " << c.extension.toStdString();
        // Episodes live under another path, so just the refusals are compared here: both builders
        // must turn down the same ids and extensions.
        EXPECT_EQ(episodeUrl(user, c.id, c.extension).isEmpty(), c.movie.isEmpty()) << c.id.toStdString();
    }
    EXPECT_EQ(generateLiveUrl(user, QStringLiteral("1/../2"), QStringLiteral("m3u8")), QStringLiteral("http://panel.example:8080/live/me/pw/1%2F..%2F2.m3u8"));
    // The start time goes into the path as given, colon included, and the id stands last with the
    // fixed extension "ts". Of the three values, the id alone needs escaping here: "9#" becomes
    // "9%23".
    EXPECT_EQ(timeshiftUrl(user, QStringLiteral("9#"), 60, QStringLiteral("2026-01-02:10-00")),
              QStringLiteral("http://panel.example:8080/timeshift/me/pw/60/2026-01-02:10-00/9%23.ts"));
}

TEST_F(StreamAddress, ARefusedAddressNeverReachesAnEngineAndFailsThePlaybackAtOnce)
{
    // Each base goes through two routes: straight through openSource, then through a whole
    // playback session. Both must stop before the engine is asked to open anything.
    for (const char* base : {"av://lavfi:testsrc", "edl://x", "file:///etc", "screen://"}) {
        const QString address = movieUrl(account(base), QStringLiteral("5"), QStringLiteral("mp4"));
        test::ScriptedEngine engine;
        // The returned value is the refusal; an empty optional means that the address went to the
        // engine.
        EXPECT_TRUE(openSource(engine, address, false).has_value()) << base;
        EXPECT_TRUE(engine.opened.empty()) << base;

        auto scripted = std::make_unique<test::ScriptedEngine>();
        // The session takes ownership of the engine, so this plain pointer is kept to look at it
        // afterwards. It may be used only while the session lives.
        test::ScriptedEngine* seen = scripted.get();
        PlaybackSession session(std::move(scripted), address, false);
        std::vector<PlayerReconnectState> states;
        // Connected before start(), because the failure is reported during that call and a later
        // connection would miss it.
        QObject::connect(&session, &PlaybackSession::reconnectStateChanged, [&states](PlayerReconnectState s) { states.push_back(s); });
        session.start();
        EXPECT_TRUE(seen->opened.empty()) << base;
        // The list must hold exactly one state. A reconnect attempt before the failure would add
        // another one, and retrying can't help an address that is refused by rule.
        EXPECT_EQ(states, std::vector<PlayerReconnectState>{PlayerReconnectState::Failed}) << base;
        EXPECT_FALSE(session.refusal().isEmpty());
    }
    // An allowed one is handed over as it is.
    test::ScriptedEngine engine;
    const QString good = movieUrl(account("http://panel.example"), QStringLiteral("5"), QStringLiteral("mp4"));
    EXPECT_FALSE(openSource(engine, good, false).has_value());
    // The engine receives the very text that movieUrl built, with nothing rewritten on the way.
    EXPECT_EQ(engine.opened, std::vector<QString>{good});
}

TEST_F(StreamAddress, DownloadsFetchAllowedNetworkAddressesOnly)
{
    // The answer is a reason, and an empty one means that the transfer may go ahead. Being a
    // network scheme is not enough, as the ftp row shows.
    for (const char* refused : {"file:///etc/hostname", "av://lavfi:x", "ftp://panel.example/x.mp4", "data:text/plain,hello"})
        EXPECT_TRUE(Transfer::refusalFor(QUrl(QString::fromLatin1(refused))).startsWith(QLatin1String("the address is refused"))) << refused;
    EXPECT_TRUE(Transfer::refusalFor(QUrl(QStringLiteral("https://panel.example/movie/me/pw/5.mp4"))).isEmpty());
}

// From outside: the CLI prints the address the program would play for the stored profile, or why
// it refuses one, against a panel whose sign-in answer names each unsafe base.
TEST_F(StreamAddress, TheCliPrintsTheAddressOrTheRefusal)
{
    // Runs the CLI to its end, for a minute at most, and returns the exit code with the standard
    // output. The output is trimmed so that the closing line break doesn't disturb the
    // comparisons. Refusals are expected there too, not on the error stream.
    auto run = [](const QStringList& arguments) {
        QProcess process;
        // QUORVEL_BIN_DIR has to be a string literal set by the build, since it is joined to the
        // program name at compile time.
        process.start(QStringLiteral(QUORVEL_BIN_DIR "/quorvel-cli"), arguments);
        process.waitForFinished(60000);
        return std::pair{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()).trimmed()};
    };
    struct Case {
        QString serverUrl;  // empty: the panel's own address
        QString refusal;    // empty: an address is printed
    };
    const Case cases[] = {
        {QString(), QString()},
        {QStringLiteral("av://lavfi:sine"), QStringLiteral("refused: the scheme \"av\" is not allowed for a stream")},
        {QStringLiteral("file:///etc"), QStringLiteral("refused: a file outside the program's own folders")},
        {QStringLiteral("edl://x"), QStringLiteral("refused: the scheme \"edl\" is not allowed for a stream")},
    };
    for (const Case& c : cases) {
        QStringList options;
        if (!c.serverUrl.isEmpty())
            options << QStringLiteral("--server-url") << c.serverUrl;
        // The panel and the data folder belong to one pass of the loop, so a profile stored for
        // one server URL can't leak into the next case.
        test::DemoPanel panel(options);
        QTemporaryDir data;
        // Both commands must get the same data folder: sign-in stores the profile there and
        // stream-url reads it back in a separate process.
        const QStringList global{QStringLiteral("--data-dir"), data.path(), QStringLiteral("--directory"), panel.base()};
        const auto signedIn = run(global + QStringList{QStringLiteral("sign-in"), QStringLiteral("1"), QStringLiteral("demo"), QStringLiteral("demo"),
                                                       QStringLiteral("--host"), QStringLiteral("1")});
        // Stops here if sign-in fails, because without a stored profile the commands below would
        // fail for a reason unrelated to the address.
        ASSERT_EQ(signedIn.first, 0) << signedIn.second.toStdString();
        const auto movie = run(global + QStringList{QStringLiteral("stream-url"), QStringLiteral("movie"), QStringLiteral("1002"), QStringLiteral("--ext"),
                                                    QStringLiteral("mp4")});
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(movie.first, 0);
            EXPECT_EQ(movie.second, panel.base() + QStringLiteral("/movie/demo/demo/1002.mp4"));
            // The escaping seen above must also hold from the command line to the printed address:
            // "../x?y#" ends up as "..%2Fx%3Fy%23" in the series path.
            const auto hostile = run(global + QStringList{QStringLiteral("stream-url"), QStringLiteral("episode"), QStringLiteral("../x?y#"),
                                                          QStringLiteral("--ext"), QStringLiteral("mkv")});
            EXPECT_EQ(hostile.second, panel.base() + QStringLiteral("/series/demo/demo/..%2Fx%3Fy%23.mkv"));
            const auto badExtension = run(global + QStringList{QStringLiteral("stream-url"), QStringLiteral("movie"), QStringLiteral("5"),
                                                               QStringLiteral("--ext"), QStringLiteral("mp4/../../a")});
            EXPECT_EQ(badExtension.first, 1);
            // A bad extension leaves no address to judge, so the message differs from those that
            // name a scheme or a folder.
            EXPECT_EQ(badExtension.second, QStringLiteral("refused: no address"));
        } else {
            EXPECT_EQ(movie.first, 1) << c.serverUrl.toStdString();
            EXPECT_EQ(movie.second, c.refusal) << c.serverUrl.toStdString();
            // Live channels take the same base through another builder, so they must be refused as
            // well. Just the start of the message is checked.
            const auto live = run(global + QStringList{QStringLiteral("stream-url"), QStringLiteral("live"), QStringLiteral("1")});
            EXPECT_EQ(live.first, 1);
            EXPECT_TRUE(live.second.startsWith(QLatin1String("refused: "))) << live.second.toStdString();
        }
    }
}

TEST_F(StreamAddress, StoredAddressesHoldAPlaceholderInsteadOfThePassword)
{
    // The password holds a slash and a question mark, so it appears in the address as
    // s3cr%2Fet%3F. Looking for the raw text would miss it, and the password would end up in the
    // stored record.
    const UserModel user = account("http://panel.example", "s3cr/et?");
    const QString address = movieUrl(user, QStringLiteral("5"), QStringLiteral("mp4"));
    ASSERT_EQ(address, QStringLiteral("http://panel.example/movie/me/s3cr%2Fet%3F/5.mp4"));
    const QString stored = storedStreamAddress(address, user);
    EXPECT_EQ(stored, QStringLiteral("http://panel.example/movie/me/{password}/5.mp4"));
    EXPECT_TRUE(holdsPassword(address, user));
    EXPECT_FALSE(holdsPassword(stored, user));
    // Storing and reading must be exact opposites: the placeholder is filled with the escaped
    // password, which gives the first address again, character for character.
    EXPECT_EQ(playableStreamAddress(stored, user), address);
    EXPECT_EQ(playableStreamAddress(address, user), address);  // an old record reads as it is
    // Local files and other profiles' addresses pass unchanged.
    EXPECT_EQ(storedStreamAddress(QStringLiteral("/data/downloads/5.mp4"), user), QStringLiteral("/data/downloads/5.mp4"));
    // The same server and user name with another password: the address doesn't hold that password,
    // so nothing is replaced. Without a profile there is nothing to look for either.
    EXPECT_EQ(storedStreamAddress(address, account("http://panel.example", "other")), address);
    EXPECT_EQ(storedStreamAddress(address, std::nullopt), address);
}
