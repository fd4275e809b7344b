// Engines report their position a few times a second, not at every picture: the interface
// thread is not woken 25 or 60 times a second for a number nobody reads that often.
#include "helpers/Clock.h"
#include "platform/media/MediaEngine.h"
#include "support/ScriptedEngine.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace quorvel;

using test::ScriptedEngine;

TEST(PositionReports, AFewTimesASecondAtOnceAfterAJumpAndExactWhenPlaybackStops)
{
    ManualClock clock;
    Clock::setInstance(&clock);
    ScriptedEngine engine;
    QSignalSpy spy(&engine, &MediaEngine::positionChanged);
    engine.open(QStringLiteral("x"), {}, false);
    engine.play();
    spy.clear();

    // Two seconds of a 25 pictures-a-second video: 50 updates, 8 or 9 reports.
    double t = 0;
    for (int frame = 1; frame <= 50; ++frame) {
        clock.advance(std::chrono::milliseconds(40));
        t = frame * 0.04;
        engine.setPosition(t);
    }
    EXPECT_GE(spy.count(), 8);
    EXPECT_LE(spy.count(), 9);
    EXPECT_DOUBLE_EQ(engine.position(), t) << "the getter is always up to date";

    // A seek is reported at once, however recent the last report.
    spy.clear();
    clock.advance(std::chrono::milliseconds(10));
    engine.setPosition(95.0);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_DOUBLE_EQ(spy.last().at(0).toDouble(), 95.0);

    // Pausing right after an unreported update sends where playback really stopped.
    spy.clear();
    clock.advance(std::chrono::milliseconds(40));
    engine.setPosition(95.04);
    EXPECT_EQ(spy.count(), 0);
    engine.pause();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_DOUBLE_EQ(spy.last().at(0).toDouble(), 95.04);

    // A new source starts from zero, reported at once.
    spy.clear();
    engine.open(QStringLiteral("y"), {}, false);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_DOUBLE_EQ(spy.last().at(0).toDouble(), 0.0);
    Clock::setInstance(nullptr);
}

// The first picture is announced once a source: the engine opening the same live stream again
// to recover is no new start, while a new source (live or not) is.
TEST(PositionReports, TheFirstPictureIsAnnouncedOncePerSourceNotAfterTheEnginesOwnReopen)
{
    ScriptedEngine engine;
    QSignalSpy first(&engine, &MediaEngine::firstFrame);
    engine.open(QStringLiteral("live"), {}, true);
    engine.reportShownFrame();
    engine.reportShownFrame();
    EXPECT_EQ(first.count(), 1);

    engine.reopenLive(12.0);
    engine.reportShownFrame();
    EXPECT_EQ(first.count(), 1) << "the recovery goes on showing the same stream";

    engine.open(QStringLiteral("other"), {}, true);
    engine.reportShownFrame();
    EXPECT_EQ(first.count(), 2);

    // A recovery before anything was shown still announces the first picture when it comes.
    engine.open(QStringLiteral("slow"), {}, true);
    engine.reopenLive(0.0);
    engine.reportShownFrame();
    EXPECT_EQ(first.count(), 3);
}
