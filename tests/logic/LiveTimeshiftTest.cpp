// A live channel played from its back buffer on each real engine, headless: the picture starts
// at live, a pause holds it while the buffer fills, play goes on from where it stopped (not from
// live), a seek back opens the key frame before the point asked for, and "live" returns to the
// newest picture. The demo panel serves the channel in real time.
#include "logic/player/LiveTimeshift.h"
#include "logic/player/PlaybackSession.h"
#include "logic/player/PlayerSource.h"
#include "support/DemoPanel.h"
#include "support/TempDataDir.h"
#include "support/TestCertificates.h"
#include "support/Wait.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

class Timeshift : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        data_.openContainers();
        // The test authority is trusted from the first request on (the trust is set up once).
        qputenv("QUORVEL_EXTRA_CA_CERTS", test::TestCertificates::get().authority.toLocal8Bit());
    }

    // Waits until the picture has moved `ms` on the buffer's timeline from where it is now.
    bool advances(LiveTimeshift& shift, qint64 ms, int timeoutMs = 20000)
    {
        const qint64 from = shift.positionMs();
        return test::waitUntil([&] { return shift.positionMs() >= from + ms; }, timeoutMs);
    }

    // A headless engine of the engine under test, playing the buffer as the player does.
    static std::unique_ptr<PlaybackSession> playFromBuffer(LiveTimeshift& shift)
    {
        EngineOptions options;
        options.headless = true;
        auto session = std::make_unique<PlaybackSession>(PlayerBackends::create(QString::fromLatin1(GetParam()), options), QStringLiteral("unused"), true);
        shift.attach(*session);
        shift.start();
        session->start();
        return session;
    }

    test::TempDataDir data_;
};

}  // namespace

TEST_P(Timeshift, PauseHoldsThePicturePlayGoesOnFromThereRewindAndLive)
{
    test::DemoPanel panel;
    LiveTimeshift shift(QUrl(panel.base() + QStringLiteral("/live/demo/demo/5.ts")), {}, 30 * 60 * 1000);
    const auto session = playFromBuffer(shift);
    MediaEngine& engine = session->engine();

    // Opened before the buffer had a key frame: the engine waits for the first one and plays.
    ASSERT_TRUE(advances(shift, 2000)) << "the picture starts";
    ASSERT_TRUE(test::waitUntil([&] { return shift.atLive(); }, 5000)) << shift.behindLiveMs() << " ms behind";

    engine.pause();
    ASSERT_TRUE(test::waitUntil([&] { return !engine.isPlaying(); }, 5000));
    const qint64 paused = shift.positionMs();
    QTest::qWait(6000);
    EXPECT_NEAR(double(shift.positionMs()), double(paused), 400.0) << "the picture stands still";
    EXPECT_FALSE(shift.atLive());
    EXPECT_GE(shift.behindLiveMs(), 5500) << "the buffer went on filling";
    EXPECT_GE(shift.endMs() - shift.startMs(), 9000);

    engine.play();
    ASSERT_TRUE(advances(shift, 1500));
    EXPECT_LT(shift.positionMs() - paused, 4000) << "play goes on where the pause began, not at live";
    EXPECT_GE(shift.behindLiveMs(), 4000);
    EXPECT_FALSE(shift.atLive());

    // Back 3 s: the key frame at or before that point (one every 2 s in the demo loop).
    const qint64 before = shift.positionMs();
    ASSERT_GE(before - shift.startMs(), 3000);
    const qint64 target = before - 3000;
    shift.seekTo(target);
    session->reopen();
    ASSERT_TRUE(test::waitUntil([&] { return shift.positionMs() < before - 1000; }, 10000)) << "the seek lands back";
    ASSERT_TRUE(advances(shift, 1500)) << "and plays on";
    EXPECT_LE(shift.positionMs() - 1500, target + 1000);
    EXPECT_GE(shift.positionMs() - 1500, target - 2500);

    shift.goLive();
    session->reopen();
    ASSERT_TRUE(test::waitUntil([&] { return shift.positionMs() > before + 2000; }, 10000)) << "live is ahead of where it was";
    ASSERT_TRUE(advances(shift, 1500));
    EXPECT_TRUE(test::waitUntil([&] { return shift.atLive(); }, 5000)) << shift.behindLiveMs() << " ms behind";
    session->close();
}

// A reopen after a fault (what the reconnect supervisor does) goes on from where the picture
// was when it was behind live.
TEST_P(Timeshift, AReopenBehindLiveKeepsThePlace)
{
    test::DemoPanel panel;
    LiveTimeshift shift(QUrl(panel.base() + QStringLiteral("/live/demo/demo/6.ts")), {}, 30 * 60 * 1000);
    const auto session = playFromBuffer(shift);
    MediaEngine& engine = session->engine();
    ASSERT_TRUE(advances(shift, 1000));
    engine.pause();
    ASSERT_TRUE(test::waitUntil([&] { return !engine.isPlaying(); }, 5000));
    QTest::qWait(7000);
    const qint64 place = shift.positionMs();
    ASSERT_FALSE(shift.atLive());
    session->reopen();
    ASSERT_TRUE(test::waitUntil([&] { return engine.isPlaying(); }, 10000));
    ASSERT_TRUE(advances(shift, 1000));
    EXPECT_LT(shift.positionMs(), place + 3500) << "not at live";
    EXPECT_GT(shift.positionMs(), place - 2500) << "at most a key frame's distance back";
    session->close();
}

// A channel of a provider reached over HTTPS: the capture checks the certificate and the engine
// plays the buffer from the loopback address as for any other channel.
TEST_P(Timeshift, AnHttpsChannelPlaysThroughTheBuffer)
{
    const auto& pki = test::TestCertificates::get();
    test::DemoPanel panel({QStringLiteral("--tls-cert"), pki.serverCert, QStringLiteral("--tls-key"), pki.serverKey});
    ASSERT_TRUE(panel.base().startsWith(QStringLiteral("https://"))) << panel.base().toStdString();
    LiveTimeshift shift(QUrl(panel.base() + QStringLiteral("/live/demo/demo/7.ts")), {}, 30 * 60 * 1000);
    const auto session = playFromBuffer(shift);
    ASSERT_TRUE(advances(shift, 2000)) << "the picture starts";
    EXPECT_TRUE(shift.ready());
    session->close();
}

INSTANTIATE_TEST_SUITE_P(Engines, Timeshift, ::testing::Values("mpv", "vlc", "qt"), [](const auto& info) { return std::string(info.param); });
