// The media engines against the demo panel's real streams: live HLS and MPEG-TS, MP4 and MKV on
// demand, a local file; start positions, tracks, the User-Agent and real dropped connections.
#include "logic/player/PlaybackSession.h"
#include "logic/player/PlayerSource.h"
#include "logic/player/StreamAddressPolicy.h"
#include "logic/player/StreamHealthMonitor.h"
#include "repository/api/ServerSession.h"
#include "repository/playlist/PlaylistCatalogue.h"
#include "support/DemoPanel.h"
#include "support/LogCapture.h"
#include "support/TempDataDir.h"
#include "support/Wait.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QJsonObject>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

const QString kMedia = QStringLiteral(QUORVEL_DEMO_MEDIA_DIR);

class MediaEngineTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        data_.openContainers();
        ServerSession::instance().clear();
        // The demo media stand in for files the program keeps itself (downloads, recordings).
        StreamAddressPolicy::addOwnFolder(kMedia);
    }
    void TearDown() override { StreamAddressPolicy::resetAllowed(); }
    std::unique_ptr<MediaEngine> engine()
    {
        EngineOptions options;
        options.headless = true;
        options.frameSize = QSize(320, 180);
        return PlayerBackends::create(QString::fromLatin1(GetParam()), options);
    }
    QString url(const QString& path) const { return panel_.base() + path; }
    QStringList userAgentsFor(const QString& part) const
    {
        QStringList agents;
        for (const auto& r : panel_.requests())
            if (r.toObject().value(QStringLiteral("target")).toString().contains(part))
                agents << r.toObject().value(QStringLiteral("user_agent")).toString();
        return agents;
    }
    test::TempDataDir data_;
    test::DemoPanel panel_;
};

struct Source {
    const char* name;
    const char* path;  // on the panel, or "local:" + a demo media file
    bool live;
    double minDuration;
};

}  // namespace

TEST_P(MediaEngineTest, PlaysEveryKindOfSourceAndShowsFrames)
{
    const Source sources[] = {
        {"live HLS", "/live/demo/demo/1.m3u8", true, 0},
        {"live MPEG-TS", "/live/demo/demo/1.ts", true, 0},
        {"MP4 on demand", "/movie/demo/demo/1001.mp4", false, 15},
        {"MKV on demand", "/movie/demo/demo/1003.mkv", false, 5},
        {"local file", "local:movie_short.mp4", false, 15},
        {"file:// URL", "file:movie_short.mp4", false, 15},
    };
    for (const auto& s : sources) {
        SCOPED_TRACE(s.name);
        auto e = engine();
        const QString path = QString::fromLatin1(s.path);
        QString target;
        if (path.startsWith(QLatin1String("local:")))
            target = kMedia + QLatin1Char('/') + path.mid(6);
        else if (path.startsWith(QLatin1String("file:")))
            target = QStringLiteral("file://") + kMedia + QLatin1Char('/') + path.mid(5);
        else
            target = url(path);
        QSignalSpy errors(e.get(), &MediaEngine::errorOccurred);
        openSource(*e, target, s.live);
        ASSERT_TRUE(test::waitUntil([&] { return !e->lastFrame().isNull() && e->position() >= 1.0; }, 20000))
            << "position " << e->position() << ", errors " << errors.size();
        EXPECT_TRUE(errors.isEmpty());
        EXPECT_TRUE(e->isPlaying());
        if (s.live)
            EXPECT_EQ(e->duration(), 0.0);
        else
            EXPECT_GE(e->duration(), s.minDuration);
        // A real picture: not a single flat colour.
        const QImage frame = e->lastFrame();
        EXPECT_NE(frame.pixel(10, 10), frame.pixel(frame.width() / 2, frame.height() / 2));
        // The picture's own size is known (the demo media are 320 x 180).
        EXPECT_EQ(e->videoSize(), QSize(320, 180));
        e->stop();
    }
    EXPECT_TRUE(userAgentsFor(QStringLiteral("movie_short")).isEmpty()) << "local files make no request";
    // Network sources carry the stream User-Agent.
    const QString agent = QString::fromUtf8(ServerSession::instance().streamUserAgent());
    for (const QString& part : {QStringLiteral("/live/demo/demo/1"), QStringLiteral("/movie/demo/demo/1001.mp4")}) {
        const QStringList agents = userAgentsFor(part);
        ASSERT_FALSE(agents.isEmpty()) << part.toStdString();
        for (const QString& a : agents)
            EXPECT_EQ(a, agent) << part.toStdString();
    }
}

TEST_P(MediaEngineTest, OpeningASlowSourceNeverHoldsUpTheInterfaceThread)
{
    // The server waits 3 s before it answers. Opening returns at once and the interface thread
    // goes on with its work meanwhile; the source opens later.
    auto e = engine();
    QSignalSpy opened(e.get(), &MediaEngine::opened);
    bool timerRan = false;
    int openedWhenTimerRan = -1;
    QTimer::singleShot(200, [&] {
        timerRan = true;
        openedWhenTimerRan = int(opened.size());
    });
    openSource(*e, url(QStringLiteral("/fault/stall=3/movie/demo/demo/1001.mp4")), false);
    EXPECT_EQ(opened.size(), 0) << "opening returned before the server answered";
    ASSERT_TRUE(test::waitUntil([&] { return !e->lastFrame().isNull(); }, 20000)) << e->errorDescription().toStdString();
    EXPECT_TRUE(timerRan);
    EXPECT_EQ(openedWhenTimerRan, 0) << "the interface thread ran while the server was silent";
}

TEST_P(MediaEngineTest, ASlowLinkThatRunsDryIsReportedAsAStallAndAGoodOneIsNot)
{
    {
        SCOPED_TRACE("a good link");
        auto e = engine();
        QSignalSpy buffering(e.get(), &MediaEngine::bufferingChanged);
        openSource(*e, url(QStringLiteral("/movie/demo/demo/1001.mp4")), false);
        ASSERT_TRUE(test::waitUntil([&] { return e->position() >= 5.0; }, 30000)) << e->errorDescription().toStdString();
        EXPECT_EQ(buffering.count(), 0) << "no stall while the data keeps up";
        e->stop();
    }
    {
        SCOPED_TRACE("a slow link: about a third of the movie's bit rate");
        auto e = engine();
        openSource(*e, url(QStringLiteral("/fault/rate=12000/movie/demo/demo/1001.mp4")), false);
        ASSERT_TRUE(test::waitUntil([&] { return !e->lastFrame().isNull(); }, 30000)) << e->errorDescription().toStdString();
        EXPECT_TRUE(test::waitUntil([&] { return e->isBuffering(); }, 30000)) << "no stall reported";
        e->stop();
    }
}

TEST_P(MediaEngineTest, TheQtEngineKeepsToItsQualityPreferenceList)
{
    if (QLatin1String(GetParam()) != QLatin1String("qt"))
        GTEST_SKIP() << "the other engines choose their variant themselves";
    // The demo master playlist offers 180 and 360 lines; on demand the list is 720, 360.
    auto e = engine();
    openSource(*e, url(QStringLiteral("/hls/master.m3u8")), false);
    ASSERT_TRUE(test::waitUntil([&] { return !e->lastFrame().isNull() && e->position() >= 1.0; }, 20000)) << e->errorDescription().toStdString();
    EXPECT_FALSE(userAgentsFor(QStringLiteral("/hls/vod/5.m3u8")).isEmpty()) << "the 360-line variant is played";
    EXPECT_TRUE(userAgentsFor(QStringLiteral("/hls/vod/3.m3u8")).isEmpty()) << "the 180-line variant is never fetched";
}

// The stored quality caps the variant every engine plays of a stream offered at 360 and 720
// lines: under "480p" the 360-line picture, from the first picture on, whichever variant the
// engine would start with on its own (mpv takes the highest rate, libVLC starts with the lowest,
// so the ladder is tried both ways round); under "1080p" the engines that take the tallest
// allowed (mpv, and Qt through its relay) show 720 lines.
TEST_P(MediaEngineTest, TheStoredQualityCapsTheVariantPlayed)
{
    const QString engineId = QLatin1String(GetParam());
    struct Case {
        const char* quality;
        const char* ladder;
        int expectedLines;  // 0: the engine's own choice among those allowed
    };
    const Case cases[] = {
        {"sd480", "/hls/ladder.m3u8", 360},
        {"sd480", "/hls/ladder-inverted.m3u8", 360},
        {"fhd1080", "/hls/ladder.m3u8", engineId == QLatin1String("vlc") ? 0 : 720},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.quality) + " " + c.ladder);
        StreamQualityPrefs::set(QString::fromLatin1(c.quality));
        auto e = engine();
        QList<int> linesSeen;
        QObject::connect(e.get(), &MediaEngine::videoSizeChanged, e.get(), [&] { linesSeen.append(e->videoSize().height()); });
        ASSERT_FALSE(openSource(*e, url(QString::fromLatin1(c.ladder)), false).has_value());
        ASSERT_TRUE(test::waitUntil([&] { return e->hasShownFrame() && e->position() >= 3.0; }, 20000)) << e->errorDescription().toStdString();
        ASSERT_FALSE(linesSeen.isEmpty());
        if (c.expectedLines)
            EXPECT_EQ(linesSeen, QList<int>{c.expectedLines}) << "every picture size the engine reported";
        else
            EXPECT_TRUE(e->videoSize().height() == 360 || e->videoSize().height() == 720) << e->videoSize().height();
        e->stop();
    }
}

// A Matroska episode muxed on the fly (as panel servers send them) has neither a length nor an
// index; every engine still tells its 20 seconds, from the network and from a local file.
TEST_P(MediaEngineTest, AMatroskaFileMuxedOnTheFlyStillHasItsLength)
{
    const QString sources[] = {url(QStringLiteral("/media/streamed.mkv")), kMedia + QStringLiteral("/streamed.mkv")};
    for (const QString& source : sources) {
        SCOPED_TRACE(source.toStdString());
        auto e = engine();
        ASSERT_FALSE(openSource(*e, source, false).has_value());
        ASSERT_TRUE(test::waitUntil([&] { return e->hasShownFrame() && e->position() >= 0.5; }, 20000)) << e->errorDescription().toStdString();
        EXPECT_TRUE(test::waitUntil([&] { return e->duration() >= 19.0 && e->duration() <= 21.0; }, 10000)) << e->duration();
        e->stop();
    }
}

TEST_P(MediaEngineTest, StartsAtTheGivenPositionAndReturnsWholeSeconds)
{
    PlaybackSession session(engine(), url(QStringLiteral("/movie/demo/demo/1002.mp4")), false, 30.7);
    QSignalSpy buffering(&session.engine(), &MediaEngine::bufferingChanged);
    session.start();
    ASSERT_TRUE(test::waitUntil([&] { return session.engine().position() >= 31.0; }, 20000)) << session.engine().position();
    // Going to the start position on a fast local link is no stall for the health rating.
    EXPECT_EQ(buffering.count(), 0) << "buffering reported around the start seek";
    ASSERT_TRUE(test::waitUntil([&] { return session.engine().duration() > 60; }, 5000));
    const QVariantList result = session.result().toList();
    ASSERT_EQ(result.size(), 2);
    EXPECT_GE(result[0].toDouble(), 30.0);
    EXPECT_EQ(result[0].toDouble(), std::floor(result[0].toDouble()));
    EXPECT_EQ(result[1].toDouble(), std::floor(session.engine().duration()));
    session.close();

    PlaybackSession live(engine(), url(QStringLiteral("/live/demo/demo/1.m3u8")), true, 30);
    live.start();
    ASSERT_TRUE(test::waitUntil([&] { return live.engine().position() >= 1.0; }, 20000));
    EXPECT_LT(live.engine().position(), 20.0) << "a start position means nothing live";
    EXPECT_EQ(live.result().toString(), QStringLiteral("minimize"));
}

TEST_P(MediaEngineTest, ListsAndSwitchesTheTracksOfATwoAudioFile)
{
    if (QLatin1String(GetParam()) == QLatin1String("qt"))
        GTEST_SKIP() << "the third engine has no track interface";
    auto e = engine();
    openSource(*e, kMedia + QStringLiteral("/multi.mkv"), false);
    ASSERT_TRUE(test::waitUntil([&] { return e->audioTracks().size() >= 2 && e->position() > 0.5; }, 20000));
    QStringList languages;
    QString second;
    for (const auto& t : e->audioTracks()) {
        if (t.id == QLatin1String("auto") || t.id == QLatin1String("no"))
            continue;
        languages << t.language;
        if (second.isEmpty() && t.id != e->currentAudioTrack())
            second = t.id;
    }
    EXPECT_EQ(languages.size(), 2) << languages.join(',').toStdString();
    EXPECT_TRUE(languages.contains(QStringLiteral("eng")) || languages.contains(QStringLiteral("en")))
        << languages.join(',').toStdString();
    EXPECT_FALSE(e->subtitleTracks().isEmpty());
    ASSERT_FALSE(second.isEmpty());
    e->setAudioTrack(second);
    EXPECT_TRUE(test::waitUntil([&] { return e->currentAudioTrack() == second; }, 5000));
    e->setSubtitleTrack(QStringLiteral("no"));
    EXPECT_TRUE(test::waitUntil([&] { return e->currentSubtitleTrack() == QLatin1String("no"); }, 5000));
}

TEST_P(MediaEngineTest, ADroppedLiveStreamIsAnErrorAndTheSupervisorPlaysOn)
{
    if (QLatin1String(GetParam()) == QLatin1String("qt")) {
        // No supervisor here, but the end of a live stream is still an error, never the end.
        auto e = engine();
        QSignalSpy errors(e.get(), &MediaEngine::errorOccurred);
        QSignalSpy ends(e.get(), &MediaEngine::ended);
        openSource(*e, url(QStringLiteral("/fault/drop=150000/live/demo/demo/1.ts")), true);
        EXPECT_TRUE(test::waitUntil([&] { return !errors.isEmpty(); }, 30000));
        EXPECT_TRUE(ends.isEmpty());
        return;
    }
    // The connection closes after a few hundred kilobytes: for a live stream that is an engine
    // error, the supervisor reopens after a second and playback goes on.
    PlaybackSession session(engine(), url(QStringLiteral("/fault/drop=150000,times=1/live/demo/demo/1.ts")), true);
    QList<PlayerReconnectState> states;
    QObject::connect(&session, &PlaybackSession::reconnectStateChanged, [&](PlayerReconnectState s) { states << s; });
    session.start();
    ASSERT_TRUE(test::waitUntil([&] { return states.contains(PlayerReconnectState::Reconnecting); }, 30000));
    EXPECT_TRUE(test::waitUntil([&] { return states.size() >= 2 && states.last() == PlayerReconnectState::Idle; }, 20000))
        << "plays past a second again";
    EXPECT_GE(userAgentsFor(QStringLiteral("/live/demo/demo/1.ts")).size(), 2);
}

TEST_P(MediaEngineTest, ADroppedMovieReopensAtItsLastPosition)
{
    if (QLatin1String(GetParam()) == QLatin1String("qt"))
        GTEST_SKIP() << "the third engine runs without a supervisor";
    // The connection drops about 49 s into the film, once. Whether the engine resumes by itself
    // or the supervisor reopens it, playback goes on past that point from where it was: a
    // reopen from the start would need more than 50 s to get there.
    PlaybackSession session(engine(), url(QStringLiteral("/fault/drop=2000000,times=1/movie/demo/demo/1002.mp4")), false, 40.0);
    QList<PlayerReconnectState> states;
    QObject::connect(&session, &PlaybackSession::reconnectStateChanged, [&](PlayerReconnectState s) { states << s; });
    session.start();
    ASSERT_TRUE(test::waitUntil([&] { return session.engine().position() >= 53.0; }, 40000))
        << "position " << session.engine().position() << ", reconnect states " << states.size();
    if (!states.isEmpty()) {
        EXPECT_TRUE(test::waitUntil([&] { return states.last() == PlayerReconnectState::Idle; }, 10000));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, MediaEngineTest, ::testing::Values("mpv", "vlc", "qt"), [](const auto& info) { return std::string(info.param); });

// A playlist entry that names its own User-Agent plays only with it: the engines get the entry's
// headers, and a stream the playlist does not describe gets the provider's User-Agent.
TEST_P(MediaEngineTest, APlaylistEntryCarriesItsHeadersToTheEngine)
{
    const QString guarded = url(QStringLiteral("/fault/needua=DemoBox/movie/demo/demo/1001.mp4"));
    QFile file(data_.path() + QStringLiteral("/own.m3u"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#EXTM3U\n#EXTINF:-1 group-title=\"Films\",Guarded film\n#EXTVLCOPT:http-user-agent=DemoBox\n" + guarded.toUtf8() + "\n");
    file.close();
    PlaylistSource source{QStringLiteral("@p000000000000"), file.fileName()};
    const PlaylistLoad load = QCoro::waitFor(PlaylistCatalogue::instance().load(source, true));
    ASSERT_TRUE(load.ok()) << load.detail.toStdString();

    auto e = engine();
    EXPECT_FALSE(openSource(*e, guarded, false).has_value());
    ASSERT_TRUE(test::waitUntil([&] { return !e->lastFrame().isNull() && e->position() >= 1.0; }, 20000))
        << "the entry's User-Agent opened the stream: " << e->errorDescription().toStdString();
    EXPECT_TRUE(userAgentsFor(QStringLiteral("needua=DemoBox")).contains(QStringLiteral("DemoBox")));

    PlaylistCatalogue::instance().clear();
    auto refused = engine();
    openSource(*refused, guarded, false);
    EXPECT_TRUE(test::waitUntil([&] { return !refused->errorDescription().isEmpty(); }, 20000))
        << "without the playlist's header the stream refuses the provider's User-Agent";
    EXPECT_TRUE(refused->lastFrame().isNull());
}

// The Qt engine asked for sound (not headless) on a machine without an audio output device, as
// this test machine is: the picture plays on without sound, and it says so. With a device, the
// sound goes to it. (Qt 6.4's FFmpeg backend ended the whole program with an output attached
// and no device behind it.)
TEST(QtEngineSound, PlaysThePictureWithoutSoundWhenThereIsNoAudioDevice)
{
    test::TempDataDir data;
    data.openContainers();
    StreamAddressPolicy::addOwnFolder(kMedia);
    const test::LogCapture log;
    EngineOptions options;
    options.headless = false;
    options.frameSize = QSize(320, 180);
    {
        auto e = PlayerBackends::create(QStringLiteral("qt"), options);
        ASSERT_NE(e, nullptr);
        // A film with a sound track.
        openSource(*e, kMedia + QStringLiteral("/movie_short.mp4"), false);
        ASSERT_TRUE(test::waitUntil([&] { return !e->lastFrame().isNull() && e->position() >= 2.0; }, 20000)) << "position " << e->position();
        EXPECT_TRUE(e->isPlaying());
        const bool noDevice = QMediaDevices::audioOutputs().isEmpty();
        EXPECT_EQ(log.contains(QStringLiteral("no audio output device, the picture plays without sound")), noDevice);
        EXPECT_EQ(log.contains(QStringLiteral("Qt engine: sound on")), !noDevice);
        e->stop();
    }
    StreamAddressPolicy::resetAllowed();
}
