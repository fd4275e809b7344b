// The on-demand rules with time injected: relative seeks that add up, the up-next window and its
// countdown, the closing result of a playback, the seasons screen's rows, marks and queue, and
// which player results count as progress.
#include "helpers/BingeQueue.h"
#include "helpers/Timers.h"
#include "logic/cubits/VideoCubit.h"
#include "logic/ondemand/SeasonEpisodes.h"
#include "logic/ondemand/WatchRecording.h"
#include "logic/player/PlaybackSession.h"
#include "logic/player/RelativeSeek.h"
#include "logic/player/UpNext.h"
#include "presentation/ondemand/CatchUpController.h"
#include "support/ScriptedEngine.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace quorvel;
using test::ScriptedEngine;

namespace {

class OnDemandRules : public ::testing::Test {
protected:
    void SetUp() override { TimerSource::setInstance(&timers_); }
    void TearDown() override
    {
        TimerSource::setInstance(nullptr);
        BingeQueue::instance().clear();
    }
    ManualTimers timers_;
};

std::vector<BingeItem> items(int count)
{
    std::vector<BingeItem> list;
    for (int i = 0; i < count; ++i)
        list.push_back({QStringLiteral("http://e/%1").arg(i), QStringLiteral("E%1").arg(i), std::nullopt, 0});
    return list;
}

}  // namespace

TEST_F(OnDemandRules, RelativeSeeksAddUpToOneEngineSeek)
{
    ScriptedEngine engine;
    VideoCubit video;
    engine.setDuration(3600);
    engine.setPosition(600);
    engine.setPlaying(true);
    RelativeSeek seek(engine, video);

    // Three presses within 800 ms from 10:00: the bubble counts 30 s, the engine seeks once.
    seek.seekRelative(10);
    timers_.advance(300);
    seek.seekRelative(10);
    timers_.advance(300);
    seek.seekRelative(10);
    EXPECT_TRUE(video.state().showSeekVisual);
    EXPECT_EQ(video.state().seekAccumulator, 30);
    EXPECT_TRUE(video.state().isSeekForward);
    EXPECT_DOUBLE_EQ(video.position(), 630) << "the bar shows the target at once";
    EXPECT_TRUE(engine.seeks.empty());
    timers_.advance(RelativeSeek::kDebounceMs);
    EXPECT_EQ(engine.seeks, std::vector<double>{630});
    // Playing again 300 ms after the seek, the seek over a second later.
    const int plays = engine.plays;
    timers_.advance(RelativeSeek::kResumeAfterSeekMs);
    EXPECT_EQ(engine.plays, plays + 1);
    EXPECT_TRUE(video.state().isSeeking);
    timers_.advance(RelativeSeek::kSettleMs);
    EXPECT_FALSE(video.state().isSeeking);
    timers_.advance(RelativeSeek::kBubbleMs);
    EXPECT_FALSE(video.state().showSeekVisual);
    EXPECT_EQ(video.state().seekAccumulator, 0);

    struct Case {
        double position, duration;
        int delta;
        double target;
    };
    const Case cases[] = {
        {4, 3600, -10, 0},    // never before the start
        {3595, 3600, 10, 3600},  // never past the end
        {3595, 0, 10, 3605},  // an unknown length does not hold a seek back
    };
    for (const Case& c : cases) {
        ScriptedEngine e;
        VideoCubit v;
        e.setDuration(c.duration);
        e.setPosition(c.position);
        RelativeSeek s(e, v);
        s.seekRelative(c.delta);
        timers_.advance(RelativeSeek::kDebounceMs);
        EXPECT_EQ(e.seeks, std::vector<double>{c.target}) << c.position << " " << c.delta;
        timers_.advance(5000);
    }

    // A paused player stays paused after the seek.
    ScriptedEngine paused;
    paused.setDuration(100);
    paused.setPosition(50);
    RelativeSeek pausedSeek(paused, video);
    pausedSeek.seekRelative(-10);
    timers_.advance(5000);
    EXPECT_EQ(paused.seeks, std::vector<double>{40});
    EXPECT_EQ(paused.plays, 0);
}

TEST_F(OnDemandRules, UpNextShowsInItsWindowAndCountsDown)
{
    BingeQueue& queue = BingeQueue::instance();
    queue.setQueue(items(3), 0);
    UpNext upNext(queue);
    struct Case {
        double duration, position;
        bool visible;
    };
    const Case cases[] = {
        {55, 45, false},     // clips of a minute or less never show it
        {1200, 1184, false},  // 16 s left
        {1200, 1185, true},  // 15 s
        {1200, 1199, true},  // 1 s
        {1200, 1199.5, false},  // 0 s
        {1200, 600, false},
    };
    for (const Case& c : cases) {
        upNext.positionChanged(c.position, c.duration);
        EXPECT_EQ(upNext.visible(), c.visible) << c.duration << " " << c.position;
    }

    QSignalSpy finished(&upNext, &UpNext::countdownFinished);
    upNext.positionChanged(1190, 1200);
    ASSERT_TRUE(upNext.visible());
    EXPECT_EQ(upNext.remaining(), 10);
    timers_.advance(3000);
    EXPECT_EQ(upNext.remaining(), 7);
    // Seeking back out of the window drops the countdown; the next appearance starts again.
    upNext.positionChanged(100, 1200);
    EXPECT_FALSE(upNext.visible());
    upNext.positionChanged(1190, 1200);
    EXPECT_EQ(upNext.remaining(), 10);
    timers_.advance(10000);
    EXPECT_EQ(finished.count(), 1);
    timers_.advance(5000);
    EXPECT_EQ(finished.count(), 1) << "it fires once";

    // Dismissed, it stays away for the rest of the item; a new item brings it back.
    upNext.reset();
    upNext.positionChanged(1190, 1200);
    upNext.dismiss();
    upNext.positionChanged(1191, 1200);
    EXPECT_FALSE(upNext.visible());
    upNext.reset();
    upNext.positionChanged(1191, 1200);
    EXPECT_TRUE(upNext.visible());

    // At the last item of the queue there is nothing to offer.
    queue.setQueue(items(3), 2);
    upNext.reset();
    upNext.positionChanged(1191, 1200);
    EXPECT_FALSE(upNext.visible());
}

TEST_F(OnDemandRules, ClosingResultNeedsPlaybackAndFallsBackToThePanelsLength)
{
    {
        // Nothing played (a stream that never opened): no result, so nothing is stored.
        auto engine = std::make_unique<ScriptedEngine>();
        PlaybackSession session(std::move(engine), QStringLiteral("http://x/movie.mp4"), false, 420);
        session.start();
        EXPECT_FALSE(session.result().isValid());
    }
    {
        // The engine knows no length (some containers on some engines): the panel's is used.
        auto engine = std::make_unique<ScriptedEngine>();
        ScriptedEngine* e = engine.get();
        PlaybackSession session(std::move(engine), QStringLiteral("http://x/episode.mkv"), false);
        session.setKnownDuration(1500);
        session.start();
        e->setPosition(61.7);
        EXPECT_EQ(session.result().toList(), (QVariantList{61.0, 1500.0}));
        e->setDuration(1480.4);
        EXPECT_EQ(session.result().toList(), (QVariantList{61.0, 1480.0})) << "the engine's own length wins";
    }
    {
        auto engine = std::make_unique<ScriptedEngine>();
        PlaybackSession live(std::move(engine), QStringLiteral("http://x/live.ts"), true);
        EXPECT_EQ(live.result().toString(), QStringLiteral("minimize"));
    }
}

TEST_F(OnDemandRules, PlayerResultsThatCountAsProgress)
{
    struct Case {
        QVariant result;
        bool counts;
    };
    const Case cases[] = {
        {QVariantList{420.0, 600.0}, true},
        {QVariantList{420, 0}, true},  // length unknown: kept, shown without a bar
        {QVariant(), false},
        {QStringLiteral("minimize"), false},
        {QVariantList{420.0}, false},
        {QVariantList{-1.0, 600.0}, false},
        {QVariantList{qQNaN(), 600.0}, false},
        {QVariantList{QStringLiteral("abc"), 600.0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(playerProgress(c.result).has_value(), c.counts) << c.result.toString().toStdString();

    std::vector<WatchingModel> stored(2);
    stored[0].streamId = "7";
    stored[0].sliderValue = 12;
    stored[1].streamId = "7";
    stored[1].sliderValue = 99;
    EXPECT_EQ(resumePosition(stored, QStringLiteral("7")), 12) << "the first entry counts";
    EXPECT_EQ(resumePosition(stored, QStringLiteral("8")), std::nullopt);

    // The catch-up bar: a length of 0 counts as 1, more than the whole shows full.
    EXPECT_DOUBLE_EQ(CatchUpController::barFraction(0.5, 0), 0.5);
    EXPECT_DOUBLE_EQ(CatchUpController::barFraction(30, 60), 0.5);
    EXPECT_DOUBLE_EQ(CatchUpController::barFraction(90, 60), 1);
}

TEST_F(OnDemandRules, SeasonRowsMarksAndQueue)
{
    const SerieDetails details = SerieDetails::parse(R"({
        "info": {"name": "Show", "cover": "/cover.jpg"},
        "episodes": {
            "2": [{"id": "21", "title": "Two one", "container_extension": "mkv"}],
            "1": [
                {"id": "11", "title": "Pilot", "container_extension": "mp4",
                 "info": {"name": "The pilot", "movie_image": "/e11.jpg", "plot": "P", "duration_secs": "1500", "duration": "00:25:00"}},
                {"id": "12", "title": "Second", "container_extension": "mp4", "info": {"movie_image": "null", "duration": "00:20:00"}},
                {"title": "No id"},
                {"id": "14", "container_extension": "mkv", "info": {"movie_image": ""}}
            ]}})");
    EXPECT_EQ(seasonKeys(details), (std::vector<QString>{QStringLiteral("2"), QStringLiteral("1")})) << "the provider's order";

    UserModel user = UserModel::parse(R"({"user_info": {"username": "u", "password": "p"}, "server_info": {}})", "http://panel:80", "1");
    std::vector<WatchingModel> watching(2);
    watching[0].streamId = "11";
    watching[0].sliderValue = 1365;  // 91 %
    watching[0].durationStrm = 1500;
    watching[1].streamId = "12";
    watching[1].sliderValue = 600;  // 50 %
    watching[1].durationStrm = 1200;
    const auto rows = episodeRows(details, QStringLiteral("1"), watching, user, QStringLiteral("Episode"));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].title, QStringLiteral("The pilot"));
    EXPECT_EQ(rows[0].image, QStringLiteral("/e11.jpg"));
    EXPECT_EQ(rows[0].mark, EpisodeRow::Mark::Watched);
    EXPECT_EQ(rows[0].resumeAt, 1365);
    EXPECT_DOUBLE_EQ(rows[0].durationSeconds, 1500);
    EXPECT_TRUE(rows[0].url.endsWith(QStringLiteral("/series/u/p/11.mp4"))) << rows[0].url.toStdString();
    EXPECT_EQ(rows[1].title, QStringLiteral("Episode 2")) << "no name: the word and its position";
    EXPECT_EQ(rows[1].image, QStringLiteral("/cover.jpg")) << "\"null\" picture: the series cover";
    EXPECT_EQ(rows[1].mark, EpisodeRow::Mark::InProgress);
    EXPECT_DOUBLE_EQ(rows[1].progress, 0.5);
    EXPECT_DOUBLE_EQ(rows[1].durationSeconds, 1200) << "from the HH:MM:SS length";
    EXPECT_TRUE(rows[2].url.isEmpty()) << "no id: listed, not playable";
    EXPECT_EQ(rows[3].mark, EpisodeRow::Mark::None);
    EXPECT_EQ(rows[3].image, QStringLiteral("/cover.jpg"));

    // Playing the fourth row queues the three playable episodes, starting at its place.
    const SeasonQueue season = bingeQueueFor(rows, 3);
    const auto& queue = season.items;
    const int start = season.start;
    ASSERT_EQ(queue.size(), 3u);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(queue[0].title, QStringLiteral("Pilot")) << "the queue carries the panel's episode title";
    EXPECT_EQ(queue[1].image, QStringLiteral("/cover.jpg"));

    EXPECT_TRUE(episodeRows(details, QStringLiteral("9"), watching, user, QStringLiteral("Episode")).empty());

    const std::pair<std::optional<std::string>, double> lengths[] = {
        {"1500", 1500}, {"1500.5", 1500.5}, {"01:02:03", 3723}, {"", 0}, {"null", 0}, {"-5", 0}, {"1:x:3", 0}, {std::nullopt, 0}};
    for (const auto& [text, seconds] : lengths)
        EXPECT_DOUBLE_EQ(panelSeconds(text), seconds) << text.value_or("none");
}
