// Recordings run by the program, on the test clock: a scheduled programme starts at its start
// less the margin and stops at its end plus the margin, by itself; one interrupted by a closed
// program goes on as a second part when it runs again within its time; one whose whole time
// passed while the program was closed, and one of a channel that cannot be read, fail with their
// reasons. The recordings are the profile's, kept in its list.
#include "helpers/Clock.h"
#include "helpers/Timers.h"
#include "logic/player/ProviderConnections.h"
#include "logic/recording/Recording.h"
#include "logic/recording/RecordingService.h"
#include "repository/locale/LocaleApi.h"
#include "repository/locale/RecordingLocale.h"
#include "support/DemoPanel.h"
#include "support/LogCapture.h"
#include "support/TempDataDir.h"
#include "support/Wait.h"

#include <QCoro/QCoroTask>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

constexpr qint64 kMinute = 60000;

class Recordings : public ::testing::Test {
protected:
    void SetUp() override
    {
        data_.openContainers();
        TimerSource::setInstance(&timers_);
        Clock::setInstance(&clock_);
        clock_.setNowMs(1'800'000'000'000);
        RecordingService::instance().closeDown();
        RecordingService::instance().load();
    }
    void TearDown() override
    {
        RecordingService::instance().closeDown();
        TimerSource::setInstance(nullptr);
        Clock::setInstance(nullptr);
    }
    // The test clock and the timers move on together, a second at a time.
    void advance(qint64 ms)
    {
        for (qint64 done = 0; done < ms; done += 1000) {
            clock_.setNowMs(clock_.nowMs() + std::min<qint64>(1000, ms - done));
            timers_.advance(int(std::min<qint64>(1000, ms - done)));
        }
    }
    static const Recording& only(const QString& id) { return *RecordingService::instance().find(id); }
    static double probedSeconds(const QString& file)
    {
        QProcess probe;
        probe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"), QStringLiteral("format=duration"),
                                                QStringLiteral("-of"), QStringLiteral("csv=p=0"), file});
        probe.waitForFinished(30000);
        return probe.readAllStandardOutput().trimmed().toDouble();
    }

    test::TempDataDir data_;
    ManualTimers timers_;
    ManualClock clock_;
};

}  // namespace

TEST_F(Recordings, AScheduledProgrammeStartsAndStopsByItselfWithItsMargins)
{
    test::DemoPanel panel;
    test::LogCapture log;
    auto& service = RecordingService::instance();
    const qint64 programmeStart = clock_.nowMs() + 10 * kMinute;
    const qint64 programmeEnd = programmeStart + 30 * kMinute;
    const QString id = service.schedule(QStringLiteral("Evening news"), QStringLiteral("Channel five"), QStringLiteral("5"),
                                        panel.base() + QStringLiteral("/live/demo/demo/5.ts"), programmeStart, programmeEnd);
    EXPECT_EQ(service.schedule(QStringLiteral("Evening news"), QStringLiteral("Channel five"), QStringLiteral("5"),
                               panel.base() + QStringLiteral("/live/demo/demo/5.ts"), programmeStart, programmeEnd),
              id)
        << "the same programme once";
    EXPECT_EQ(only(id).startMs, programmeStart - 1 * kMinute);
    EXPECT_EQ(only(id).endMs, programmeEnd + 3 * kMinute);

    advance(9 * kMinute - 1000);
    EXPECT_EQ(only(id).state, Recording::State::Scheduled) << "not before the minute before";
    advance(1000);
    ASSERT_EQ(only(id).state, Recording::State::Recording);
    EXPECT_EQ(service.connections(), 1);
    QTest::qWait(4000);  // the stream comes in real time
    advance(1000);
    EXPECT_GT(only(id).bytes, 50000);

    advance(34 * kMinute - 2000);
    EXPECT_EQ(only(id).state, Recording::State::Recording) << "until three minutes after the end";
    advance(1000);
    ASSERT_EQ(only(id).state, Recording::State::Done);
    EXPECT_EQ(service.connections(), 0);
    const QStringList parts = service.partPaths(id);
    ASSERT_EQ(parts.size(), 1);
    EXPECT_NEAR(probedSeconds(parts.first()), 6.0, 2.5) << "about the 4 s it ran, with the panel's first burst";

    // Kept in the profile's list.
    const auto stored = RecordingLocale::read(std::nullopt);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front().state, Recording::State::Done);
    EXPECT_EQ(stored.front().url, panel.base() + QStringLiteral("/live/demo/demo/5.ts"));

    // What the recording told the log: its start and its end, never the address with the password.
    const QString said = log.lines().join(QLatin1Char('\n'));
    EXPECT_TRUE(said.contains(QStringLiteral("Recording %1 part 1 started").arg(id))) << said.toStdString();
    EXPECT_FALSE(said.contains(QLatin1String("/demo/demo/"))) << said.toStdString();
}

// Back-to-back programmes are each recorded: a programme's margins reach into its neighbours,
// which stay recordable. A recording started by hand keeps the rest of the programme on now.
TEST_F(Recordings, EachOfBackToBackProgrammesIsKeptByItsOwnRecording)
{
    auto& service = RecordingService::instance();
    const QString url = QStringLiteral("http://127.0.0.1:9/live/demo/demo/5.ts");
    const qint64 t = clock_.nowMs() + 60 * kMinute;
    const QString second = service.schedule(QStringLiteral("Second"), QStringLiteral("C"), QStringLiteral("5"), url, t + 30 * kMinute, t + 60 * kMinute);
    struct Case {
        const char* what;
        qint64 from, to;
        bool keptBySecond;
    };
    const Case cases[] = {
        {"the programme itself", t + 30 * kMinute, t + 60 * kMinute, true},
        {"the one before, reached by the minute before", t, t + 30 * kMinute, false},
        {"the one after, reached by the three minutes after", t + 60 * kMinute, t + 90 * kMinute, false},
        {"a part of it", t + 40 * kMinute, t + 50 * kMinute, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(service.keptFor(QStringLiteral("5"), c.from, c.to) == second, c.keptBySecond) << c.what;
    EXPECT_TRUE(service.keptFor(QStringLiteral("6"), t + 30 * kMinute, t + 60 * kMinute).isEmpty()) << "another channel";

    const QString first = service.schedule(QStringLiteral("First"), QStringLiteral("C"), QStringLiteral("5"), url, t, t + 30 * kMinute);
    const QString third = service.schedule(QStringLiteral("Third"), QStringLiteral("C"), QStringLiteral("5"), url, t + 60 * kMinute, t + 90 * kMinute);
    EXPECT_NE(first, second);
    EXPECT_NE(third, second);
    EXPECT_NE(first, third);
    EXPECT_EQ(service.recordings().size(), 3u);

    // On another channel, recorded by hand in the middle of a programme until its end: the
    // programme is kept from now on, and recording it from the guide adds nothing.
    test::DemoPanel panel;
    const qint64 programmeStart = clock_.nowMs() - 10 * kMinute;
    const qint64 programmeEnd = clock_.nowMs() + 20 * kMinute;
    const QString byHand = service.recordNow(QStringLiteral("On now"), QStringLiteral("D"), QStringLiteral("9"),
                                             panel.base() + QStringLiteral("/live/demo/demo/9.ts"), programmeEnd);
    ASSERT_EQ(only(byHand).state, Recording::State::Recording);
    EXPECT_EQ(service.keptFor(QStringLiteral("9"), programmeStart, programmeEnd), byHand);
    EXPECT_EQ(service.schedule(QStringLiteral("On now"), QStringLiteral("D"), QStringLiteral("9"), panel.base() + QStringLiteral("/live/demo/demo/9.ts"),
                               programmeStart, programmeEnd),
              byHand);
    EXPECT_TRUE(service.keptFor(QStringLiteral("9"), programmeEnd, programmeEnd + 30 * kMinute).isEmpty()) << "the next programme";
    for (const QString& id : {first, second, third, byHand})
        service.remove(id);
}

// A scheduled recording whose time comes while the provider's connections are all in use (the
// player's and the running recordings' counted) waits for an answer: asked once, "no" fails it
// with the reason, "yes" records. With a connection free it starts without asking.
TEST_F(Recordings, AScheduledRecordingAsksBeforePassingTheConnectionLimit)
{
    UserModel user = UserModel::parse(R"({"user_info":{"username":"u","max_connections":"1"},"server_info":{"server_url":"http://127.0.0.1:9"},"server_id":"9"})");
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::saveUser(std::move(user))));
    auto& service = RecordingService::instance();
    service.load();
    test::DemoPanel panel;
    QSignalSpy asked(&service, &RecordingService::limitQuestion);
    auto channel = [&](int n) { return panel.base() + QStringLiteral("/live/demo/demo/%1.ts").arg(n); };
    std::optional<ProviderConnections::Hold> player(std::in_place);  // the picture being watched
    const qint64 start = clock_.nowMs() + 2 * kMinute;
    const QString declined = service.schedule(QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("5"), channel(5), start, start + 10 * kMinute);
    const QString accepted = service.schedule(QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("6"), channel(6), start, start + 10 * kMinute);
    advance(1 * kMinute);
    ASSERT_EQ(asked.count(), 2);
    EXPECT_EQ(asked.at(0).at(0).toString(), declined);
    EXPECT_EQ(only(declined).state, Recording::State::Scheduled);
    EXPECT_EQ(service.connections(), 0) << "nothing taken before the answer";
    advance(5000);
    EXPECT_EQ(asked.count(), 2) << "asked once";

    service.answerLimit(declined, false);
    EXPECT_EQ(only(declined).state, Recording::State::Failed);
    EXPECT_TRUE(only(declined).failure.contains(QLatin1String("limit"))) << only(declined).failure.toStdString();
    service.answerLimit(accepted, true);
    EXPECT_EQ(only(accepted).state, Recording::State::Recording);
    EXPECT_EQ(service.connections(), 1);
    EXPECT_EQ(ProviderConnections::inUse(), 2) << "the player's and the recording's";
    service.answerLimit(accepted, false);
    EXPECT_EQ(only(accepted).state, Recording::State::Recording) << "an answer counts once";

    // The picture and the recording stop: the next one has a connection free.
    player.reset();
    service.stop(accepted);
    EXPECT_EQ(ProviderConnections::inUse(), 0);
    const QString free = service.schedule(QStringLiteral("C"), QStringLiteral("C"), QStringLiteral("7"), channel(7), clock_.nowMs(), clock_.nowMs() + kMinute);
    EXPECT_EQ(only(free).state, Recording::State::Recording);
    EXPECT_EQ(asked.count(), 2);
    service.stop(free);
}

TEST_F(Recordings, AnInterruptedRecordingGoesOnAsAFurtherPartWithinItsTime)
{
    test::DemoPanel panel;
    auto& service = RecordingService::instance();
    const QString id = service.recordNow(QStringLiteral("Match"), QStringLiteral("Channel six"), QStringLiteral("6"),
                                         panel.base() + QStringLiteral("/live/demo/demo/6.ts"), clock_.nowMs() + 20 * kMinute);
    ASSERT_EQ(only(id).state, Recording::State::Recording);
    QTest::qWait(2500);
    service.closeDown();  // the program closes

    advance(5 * kMinute);
    service.load();  // and runs again within the programme's time
    ASSERT_EQ(only(id).state, Recording::State::Recording);
    QTest::qWait(2500);
    service.stop(id);
    ASSERT_EQ(only(id).state, Recording::State::Done);
    const QStringList parts = service.partPaths(id);
    ASSERT_EQ(parts.size(), 2);
    EXPECT_TRUE(parts[1].endsWith(QLatin1String("_part2.ts"))) << parts[1].toStdString();
    for (const QString& part : parts)
        EXPECT_GT(probedSeconds(part), 1.0) << part.toStdString();

    // Past its time, a recording found "recording" is done with what it has.
    const QString later = service.recordNow(QStringLiteral("Late"), QStringLiteral("Channel six"), QStringLiteral("6"),
                                            panel.base() + QStringLiteral("/live/demo/demo/6.ts"), clock_.nowMs() + 2 * kMinute);
    ASSERT_TRUE(test::waitUntil([&] {
        advance(1000);  // the running recordings' sizes are read on the tick
        return only(later).bytes > 0;
    }, 10000));
    service.closeDown();
    advance(10 * kMinute);
    service.load();
    EXPECT_EQ(only(later).state, Recording::State::Done);
    EXPECT_EQ(service.connections(), 0);
}

TEST_F(Recordings, MissedTimesAndUnreadableChannelsFailWithTheirReasons)
{
    test::DemoPanel panel;
    auto& service = RecordingService::instance();
    const qint64 start = clock_.nowMs() + 2 * kMinute;
    const QString missed = service.schedule(QStringLiteral("Missed"), QStringLiteral("C"), QStringLiteral("7"),
                                            panel.base() + QStringLiteral("/live/demo/demo/7.ts"), start, start + 5 * kMinute);
    service.closeDown();
    advance(30 * kMinute);
    service.load();
    EXPECT_EQ(only(missed).state, Recording::State::Failed);
    EXPECT_FALSE(only(missed).failure.isEmpty());

    const QString page = service.recordNow(QStringLiteral("Page"), QStringLiteral("C"), QStringLiteral("8"),
                                           panel.base() + QStringLiteral("/fault/html/live/demo/demo/8.ts"));
    EXPECT_TRUE(test::waitUntil([&] { return only(page).state == Recording::State::Failed; }, 10000));
    EXPECT_TRUE(only(page).failure.contains(QLatin1String("not an MPEG transport stream"))) << only(page).failure.toStdString();

    // Its time over without a byte from the channel: failed, not "recorded".
    const QString silent = service.recordNow(QStringLiteral("Silent"), QStringLiteral("C"), QStringLiteral("9"),
                                             panel.base() + QStringLiteral("/fault/stall=30/live/demo/demo/9.ts"), clock_.nowMs() + kMinute);
    advance(5 * kMinute);
    EXPECT_EQ(only(silent).state, Recording::State::Failed);
    EXPECT_TRUE(only(silent).failure.contains(QLatin1String("Nothing was received"))) << only(silent).failure.toStdString();

    const QString local = service.recordNow(QStringLiteral("File"), QStringLiteral("C"), QString(), QStringLiteral("/etc/passwd"));
    EXPECT_EQ(only(local).state, Recording::State::Failed) << "only a provider's channel is recorded";
    EXPECT_EQ(service.connections(), 0);
}
