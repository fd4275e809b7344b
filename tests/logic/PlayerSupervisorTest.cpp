// The reconnect supervisor and the stream-health rating, with test timers and clock: the waits
// of 1, 2, 4, 8 and 16 s are checked by advancing time, the errors come from a real engine.
#include "helpers/Clock.h"
#include "helpers/Timers.h"
#include "logic/player/PlayerReconnect.h"
#include "logic/player/PlayerSource.h"
#include "logic/player/StreamHealthMonitor.h"
#include "support/DemoPanel.h"
#include "support/TempDataDir.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// Nothing is expected to listen on this loopback port, so opening it brings a real engine error
// without any network.
const QString kDead = QStringLiteral("http://127.0.0.1:9/live/dead.ts");

// Two kinds of time meet here: the engine reports its errors in real time, while the supervisor's
// waits move just when a test advances timers_. The tests therefore wait with nextError() first
// and then advance.
class Supervision : public ::testing::Test {
protected:
    // The manual timers and clock are installed before connect() builds the supervisor, so that
    // its waits run on them.
    void SetUp() override
    {
        data_.openContainers();
        TimerSource::setInstance(&timers_);
        Clock::setInstance(&clock_);
        EngineOptions options;
        options.headless = true;
        engine_ = PlayerBackends::create(QStringLiteral("mpv"), options);
        connect();
    }
    // The supervisor goes first, while its engine and the timers still exist. The global sources
    // are then cleared, because they point at members of this fixture.
    void TearDown() override
    {
        reconnect_.reset();
        TimerSource::setInstance(nullptr);
        Clock::setInstance(nullptr);
    }
    void connect()
    {
        // The reopen callback reads target_ when it runs, so a test can change where the next
        // reopen leads while a wait is pending.
        reconnect_ = std::make_unique<PlayerReconnect>(
            engine_.get(), [this](PlayerReconnectState s) { states_ << s; },
            [this] {
                ++reopens_;
                openSource(*engine_, target_, true);
            });
        QObject::connect(engine_.get(), &MediaEngine::errorOccurred, [this] { ++errors_; });
    }
    // Waits for the next real engine error.
    bool nextError()
    {
        // Counting from here means an error that arrived before the call does not satisfy the
        // wait. False means 15 s of real time passed without a new one.
        const int before = errors_;
        return test::waitUntil([&] { return errors_ > before; }, 15000);
    }

    test::TempDataDir data_;
    ManualTimers timers_;
    ManualClock clock_;
    std::unique_ptr<MediaEngine> engine_;
    std::unique_ptr<PlayerReconnect> reconnect_;
    QList<PlayerReconnectState> states_;
    QString target_ = kDead;
    int reopens_ = 0;
    int errors_ = 0;
};

}  // namespace

TEST_F(Supervision, SixErrorsWithoutProgressWaitOneTwoFourEightSixteenThenFail)
{
    openSource(*engine_, target_, true);
    for (int attempt = 1; attempt <= 5; ++attempt) {
        ASSERT_TRUE(nextError()) << "attempt " << attempt;
        EXPECT_EQ(reconnect_->state(), PlayerReconnectState::Reconnecting);
        EXPECT_EQ(reconnect_->attempts(), attempt);
        // The wait doubles with each attempt: attempt 1 gives 1000 ms, attempt 3 gives 4000 and
        // attempt 5 gives 16000.
        const int wait = 1000 << (attempt - 1);
        // Stopping one millisecond short and then adding it pins the wait exactly. The reopen runs
        // inside advance(), so its count can be checked at once.
        timers_.advance(wait - 1);
        EXPECT_EQ(reopens_, attempt - 1) << "not before " << wait << " ms";
        timers_.advance(1);
        EXPECT_EQ(reopens_, attempt);
    }
    ASSERT_TRUE(nextError());
    EXPECT_EQ(reconnect_->state(), PlayerReconnectState::Failed);
    // Two minutes is far more than the 32 s a further doubling would give, so a wait still pending
    // would have fired.
    timers_.advance(120000);
    EXPECT_EQ(reopens_, 5) << "no seventh attempt";
    // Five errors led to a reconnecting state but it is listed once: the callback reports changes
    // of state, not attempts.
    EXPECT_EQ(states_, (QList<PlayerReconnectState>{PlayerReconnectState::Reconnecting, PlayerReconnectState::Failed}));

    // Retry from the failure panel: at once, with the reconnecting state.
    reconnect_->retry();
    // No time is advanced after retry(), so the sixth reopen must have come from the call itself.
    // The count starts over at 0.
    EXPECT_EQ(reopens_, 6);
    EXPECT_EQ(reconnect_->state(), PlayerReconnectState::Reconnecting);
    EXPECT_EQ(reconnect_->attempts(), 0);
}

TEST_F(Supervision, ProgressResetsTheBackOffAndASecondErrorReplacesThePendingWait)
{
    test::DemoPanel panel;
    openSource(*engine_, target_, true);
    ASSERT_TRUE(nextError());
    // The count is read rather than taken to be 1, as the engine may have reported more than one
    // error by now, and the wait below is worked out from it.
    const int attemptsNow = reconnect_->attempts();
    ASSERT_GE(attemptsNow, 1);

    // The reopen reaches a working stream that plays past a second: back to idle, count reset.
    target_ = panel.base() + QStringLiteral("/live/demo/demo/1.m3u8");
    // The target had to change before this line, since the reopen happens within it.
    timers_.advance(1000 << (attemptsNow - 1));
    // Playback progress comes from the real engine, so this waits in real time and not on the
    // manual timers.
    ASSERT_TRUE(test::waitUntil([&] { return reconnect_->state() == PlayerReconnectState::Idle; }, 20000));
    EXPECT_EQ(reconnect_->attempts(), 0);

    // Another error: the wait is one second again.
    target_ = kDead;
    const int reopens = reopens_;
    // Opened directly and not through the callback, so reopens_ stays as it was.
    openSource(*engine_, kDead, true);
    ASSERT_TRUE(nextError());
    EXPECT_EQ(reconnect_->attempts(), 1);
    // A second error while the wait is pending replaces it with the longer wait.
    openSource(*engine_, kDead, true);
    ASSERT_TRUE(nextError());
    EXPECT_EQ(reconnect_->attempts(), 2);
    // No time was advanced between the two errors, so both waits count from the same moment. The
    // first would have fired at 1000 ms; the longer one is due at 2000.
    timers_.advance(1999);
    EXPECT_EQ(reopens_, reopens) << "the one-second wait was replaced";
    timers_.advance(1);
    EXPECT_EQ(reopens_, reopens + 1);

    // After dispose nothing fires.
    reconnect_->dispose();
    openSource(*engine_, kDead, true);
    // The engine still reports the error to the test's own counter; it is the supervisor that must
    // no longer schedule anything.
    ASSERT_TRUE(nextError());
    timers_.advance(60000);
    EXPECT_EQ(reopens_, reopens + 1);
}

TEST(StreamHealth, StallsInThirtySecondsRateTheStream)
{
    test::TempDataDir data;
    data.openContainers();
    ManualTimers timers;
    ManualClock clock;
    TimerSource::setInstance(&timers);
    Clock::setInstance(&clock);
    {
        // The monitor gets no engine and is fed by hand. The inner block destroys it before the
        // global timers and clock are cleared.
        StreamHealthMonitor monitor(nullptr);
        QList<StreamHealth> seen;
        QObject::connect(&monitor, &StreamHealthMonitor::healthChanged, [&](StreamHealth h) { seen << h; });
        // The clock moves before the timers, so a tick that fires here already reads the new time.
        auto pass = [&](int ms) {
            clock.advance(std::chrono::milliseconds(ms));
            timers.advance(ms);
        };
        monitor.onBuffering(true);
        EXPECT_EQ(monitor.health(), StreamHealth::Fair);
        monitor.onBuffering(true);  // still buffering: the same stall
        monitor.onBuffering(true);
        EXPECT_EQ(monitor.health(), StreamHealth::Fair);
        pass(5000);
        monitor.onBuffering(false);
        pass(5000);
        monitor.onBuffering(true);
        // The stalls began at 0 and 10 s, and two within the window rate as poor.
        EXPECT_EQ(monitor.health(), StreamHealth::Poor);
        monitor.onBuffering(false);
        pass(29000);  // the first stall is older than 30 s now
        // At 39 s the window reaches back to 9 s: the first stall has left it, the second is 29 s
        // old and still counts.
        EXPECT_EQ(monitor.health(), StreamHealth::Fair);
        pass(1000);
        pass(2000);  // the next tick after the last stall left the window
        EXPECT_EQ(monitor.health(), StreamHealth::Good);
        // The repeated buffering reports added no entries, so the signal marks changes of rating.
        EXPECT_EQ(seen, (QList<StreamHealth>{StreamHealth::Fair, StreamHealth::Poor, StreamHealth::Fair, StreamHealth::Good}));
        monitor.dispose();
        monitor.onBuffering(true);
        EXPECT_EQ(monitor.health(), StreamHealth::Good) << "nothing after dispose";
    }
    TimerSource::setInstance(nullptr);
    Clock::setInstance(nullptr);
}

TEST(StreamHealth, PoorStepsTheStoredQualityDownOnce)
{
    test::TempDataDir data;
    data.openContainers();
    struct Case {
        const char* stored;
        bool adaptive;
        const char* after;
    } cases[] = {
        {"auto", true, "hd720"}, {"fhd1080", true, "hd720"}, {"hd720", true, "sd480"},
        {"sd480", true, "sd480"}, {"auto", false, "auto"}, {"nonsense", true, "hd720"},
    };
    // sd480 is the lowest step and stays, with adaptation off nothing moves, and an unknown name
    // is treated like auto. The fair rating lowers nothing, or auto would end at sd480 here.
    for (const auto& c : cases) {
        StreamQualityPrefs::set(QString::fromLatin1(c.stored));
        StreamQualityPrefs::setAdaptiveEnabled(c.adaptive);
        // A fresh rule for each case, so the last poor rating of the case before does not hold
        // back the step.
        AdaptiveQuality rule;
        rule.onHealthChanged(StreamHealth::Fair);
        rule.onHealthChanged(StreamHealth::Poor);
        rule.onHealthChanged(StreamHealth::Poor);  // staying poor steps only once
        EXPECT_EQ(StreamQualityPrefs::quality(), QString::fromLatin1(c.after)) << c.stored;
    }
    // Poor, better, poor again: a second step.
    StreamQualityPrefs::set(QStringLiteral("auto"));
    StreamQualityPrefs::setAdaptiveEnabled(true);
    AdaptiveQuality rule;
    rule.onHealthChanged(StreamHealth::Poor);
    // The better rating in between arms the rule again: auto goes to hd720 at the first poor and
    // to sd480 at the second.
    rule.onHealthChanged(StreamHealth::Good);
    rule.onHealthChanged(StreamHealth::Poor);
    EXPECT_EQ(StreamQualityPrefs::quality(), QStringLiteral("sd480"));
}
