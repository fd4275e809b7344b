// The player's control rules: the speed and aspect cycles, the track pickers' rows, preferred
// languages, the times and the stream information texts, the stored quality and subtitle look,
// and the sleep timer on driven time.
#include "helpers/Formatters.h"
#include "helpers/SettingsStore.h"
#include "helpers/Timers.h"
#include "logic/player/PlayerControlRules.h"
#include "logic/player/SleepTimer.h"
#include "logic/player/StreamHealthMonitor.h"
#include "logic/player/StreamInfo.h"
#include "logic/player/SubtitleStylePrefs.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

using namespace quorvel;

// Both cycles are walked by feeding each result back in as the next input, so four steps must
// visit every stage and end where they began.
TEST(PlayerControlRules, SpeedAndAspectCycles)
{
    double rate = 1.0;
    std::vector<double> seen;
    for (int i = 0; i < 4; ++i)
        seen.push_back(rate = nextPlaybackSpeed(rate));
    // The rates 0.5, 1.0, 1.5 and 2.0 are exact in binary, so comparing the vectors with plain
    // equality holds.
    EXPECT_EQ(seen, (std::vector<double>{1.5, 2.0, 0.5, 1.0}));
    EXPECT_EQ(nextPlaybackSpeed(1.25), 1.0) << "any other rate goes back to normal";

    QString label = QStringLiteral("16:9");
    QStringList labels;
    for (int i = 0; i < 4; ++i)
        labels << (label = nextAspectLabel(label));
    EXPECT_EQ(labels, (QStringList{"4:3", "1:1", "21:9", "16:9"}));
    // An unknown label gives 4:3, the same step that follows 16:9, so a bad value rejoins the
    // cycle instead of sticking.
    EXPECT_EQ(nextAspectLabel(QStringLiteral("bogus")), QStringLiteral("4:3"));
    EXPECT_DOUBLE_EQ(aspectRatioOf(QStringLiteral("21:9")), 7.0 / 3.0);
}

TEST(PlayerControlRules, TrackRowsLeaveOutPseudoTracksAndLabelEveryRow)
{
    // The fields are id, title and language. The three real tracks cover the label's order of
    // preference: title, then language, then the fallback word with a number.
    const QList<MediaTrack> audio{{"auto", {}, {}}, {"no", {}, {}}, {"1", "Director's commentary", "en"}, {"2", {}, "de"}, {"3", {}, {}}};
    // The arguments after the list are the chosen id, whether an off row is wanted, and the word
    // for tracks without title or language.
    const auto rows = trackRows(audio, QStringLiteral("2"), false, QStringLiteral("Track"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], (TrackRow{"1", "Director's commentary", false}));
    EXPECT_EQ(rows[1], (TrackRow{"2", "de", true})) << "no title: the language";
    EXPECT_EQ(rows[2], (TrackRow{"3", "Track 3", false})) << "neither: the word and its place among the candidates";
    EXPECT_TRUE(hasTrackChoice(audio));

    const QList<MediaTrack> onlyPseudo{{"auto", {}, {}}, {"no", {}, {}}};
    EXPECT_FALSE(hasTrackChoice(onlyPseudo)) << "no audio picker";
    // With the off row asked for, "no" comes back under the given label while "auto" still stays
    // out, so a list of pseudo tracks alone gives one row.
    const auto subtitles = trackRows(onlyPseudo, QStringLiteral("no"), true, QStringLiteral("Track"), QStringLiteral("Off"));
    ASSERT_EQ(subtitles.size(), 1);
    EXPECT_EQ(subtitles[0], (TrackRow{"no", "Off", true})) << "the subtitle picker always has its off row";

    const QList<MediaTrack> subs{{"auto", {}, {}}, {"no", {}, {}}, {"5", "English", "en"}};
    // The off row comes first, so the one real track sits at index 1.
    EXPECT_TRUE(trackRows(subs, QStringLiteral("5"), true, "Track", "Off")[1].selected);
    EXPECT_FALSE(trackRows(subs, QStringLiteral("5"), true, "Track", "Off")[0].selected);
    EXPECT_TRUE(trackRows(subs, QString(), true, "Track", "Off")[0].selected) << "nothing chosen reads as off";

    // Dozens of tracks, blank titles: every one listed, numbered in order.
    QList<MediaTrack> many;
    // Two spaces as a title count as no title, and the language is empty too, so these rows need
    // the numbered fallback.
    for (int i = 1; i <= 40; ++i)
        many.append({QString::number(i), QStringLiteral("  "), {}});
    const auto manyRows = trackRows(many, {}, false, QStringLiteral("Track"));
    ASSERT_EQ(manyRows.size(), 40);
    EXPECT_EQ(manyRows.last().label, QStringLiteral("Track 40"));
}

TEST(PlayerControlRules, PreferredLanguageFindsTheTrackWhateverTheSpelling)
{
    const QList<MediaTrack> tracks{{"auto", {}, {}}, {"1", "Main", "eng"}, {"2", "Synchro", "ger"}, {"3", {}, "fr"}, {"4", {}, {}}};
    struct Case {
        const char* preferred;
        const char* expected;
    };
    // Two-letter codes, three-letter codes and English names must meet in any case: "de" finds the
    // track tagged "ger", and "fra" the one tagged "fr". A language no track has gives an empty
    // id, and so does an empty preference, which must not match track 4 just because that has no
    // language either.
    for (const Case& c : {Case{"en", "1"}, Case{"English", "1"}, Case{"ENG", "1"}, Case{"de", "2"}, Case{"fra", "3"},
                          Case{"French", "3"}, Case{"it", ""}, Case{"", ""}}) {
        EXPECT_EQ(trackForLanguage(tracks, QString::fromLatin1(c.preferred)), QString::fromLatin1(c.expected)) << c.preferred;
    }
}

TEST(PlayerControlRules, PlayerTimesAndStreamInfoTexts)
{
    EXPECT_EQ(formatDuration(0), QStringLiteral("00:00"));
    // 425 s is 7 × 60 + 5. The hours field appears from 3600 s on, and a negative time is shown as
    // zero.
    EXPECT_EQ(formatDuration(425), QStringLiteral("07:05"));
    EXPECT_EQ(formatDuration(59 * 60 + 59), QStringLiteral("59:59"));
    EXPECT_EQ(formatDuration(3600), QStringLiteral("01:00:00"));
    EXPECT_EQ(formatDuration(-4), QStringLiteral("00:00"));

    using namespace StreamInfoText;
    // The unit is chosen before rounding: 999999 is still under a million, so it stays in kbps and
    // rounds up to 1000.
    EXPECT_EQ(bitrate(999999), QStringLiteral("1000 kbps"));
    EXPECT_EQ(bitrate(1000000), QStringLiteral("1.00 Mbps"));
    EXPECT_EQ(bitrate(0), QStringLiteral("—"));
    EXPECT_EQ(bitrate(std::nullopt), QStringLiteral("—"));
    EXPECT_EQ(resolution(1920, 1080), QStringLiteral("1920×1080  (FHD)"));
    EXPECT_EQ(resolution(3840, 2160), QStringLiteral("3840×2160  (4K)"));
    EXPECT_EQ(resolution(1280, 720), QStringLiteral("1280×720  (HD)"));
    EXPECT_EQ(resolution(640, 360), QStringLiteral("640×360"));
    // One missing dimension is enough to show the dash for the whole resolution.
    EXPECT_EQ(resolution(0, 360), QStringLiteral("—"));
    EXPECT_EQ(frameRate(25.0), QStringLiteral("25.00 fps"));
    EXPECT_EQ(sampleRate(48000), QStringLiteral("48.0 kHz"));
    EXPECT_EQ(channels(std::nullopt), QStringLiteral("—"));
    // 3723 s is 3600 + 2 × 60 + 3. Unlike formatDuration, the hour has no leading zero here.
    EXPECT_EQ(time(3723), QStringLiteral("1:02:03"));

    StreamInfoData info;
    info.videoCodec = QStringLiteral("h264");
    info.duration = 120;
    info.position = 30;
    // With little more than a codec and the times filled in, three sections still come back. The
    // size is asserted before the third, the playback rows, is indexed.
    const QVariantList sections = streamInfoSections(info, QStringLiteral("VLC"));
    ASSERT_EQ(sections.size(), 3);
    const QVariantList playback = sections[2].toMap()[QStringLiteral("rows")].toList();
    EXPECT_EQ(playback[0].toMap()[QStringLiteral("value")].toString(), QStringLiteral("00:30 / 02:00"));
    EXPECT_EQ(playback.last().toMap()[QStringLiteral("value")].toString(), QStringLiteral("VLC"));
    // Clearing the duration makes the stream look live, and the position row that came first must
    // then give way to another.
    info.duration.reset();
    const QVariantList live = streamInfoSections(info, QStringLiteral("VLC"))[2].toMap()[QStringLiteral("rows")].toList();
    EXPECT_NE(live[0].toMap()[QStringLiteral("key")].toString(), QStringLiteral("position")) << "no position without a duration";
}

TEST(PlayerControlRules, StoredQualityAndSubtitleLookReadSafely)
{
    test::TempDataDir data;
    data.openContainers();
    // Written straight to the store, past StreamQualityPrefs::set, to plant a name the reader does
    // not know.
    SettingsStore::write("stream_quality_v1", std::string("uhd4k"));
    EXPECT_EQ(StreamQualityPrefs::quality(), QStringLiteral("auto")) << "an unknown name reads as auto";
    StreamQualityPrefs::set(QStringLiteral("hd720"));
    EXPECT_EQ(StreamQualityPrefs::quality(), QStringLiteral("hd720"));
    // A number beyond the range is clamped to 1.0, while a value of the wrong type, as below,
    // falls back to the default of 0.66.
    SettingsStore::write("subtitle_bg_opacity", 1.7);
    EXPECT_DOUBLE_EQ(SubtitleStylePrefs::bgOpacity(), 1.0);
    SettingsStore::write("subtitle_bg_opacity", std::string("dark"));
    EXPECT_DOUBLE_EQ(SubtitleStylePrefs::bgOpacity(), 0.66);
}

TEST(PlayerControlRules, SleepTimerRunsItsActionOnceAndCanBeReplaced)
{
    ManualTimers timers;
    // The sleep timer is one shared instance, so the manual source set here must be taken out
    // again at the end of the test.
    auto& sleep = SleepTimer::instance();
    sleep.setTimerSource(&timers);
    int fired = 0, expiredSignals = 0;
    QObject::connect(&sleep, &SleepTimer::expired, [&] { ++expiredSignals; });
    sleep.start(15 * 60, [&] { ++fired; });
    EXPECT_TRUE(sleep.isActive());
    EXPECT_EQ(sleep.remaining(), 900);
    timers.advance(899 * 1000);
    EXPECT_EQ(sleep.remaining(), 1);
    EXPECT_EQ(fired, 0);
    timers.advance(1000);
    EXPECT_EQ(fired, 1) << "the action runs at the 900th tick";
    EXPECT_EQ(expiredSignals, 1);
    EXPECT_FALSE(sleep.isActive());
    timers.advance(60 * 1000);
    EXPECT_EQ(fired, 1) << "and only once";

    // Starting 30 minutes while 15 run replaces the first timer.
    int first = 0, second = 0;
    sleep.start(15 * 60, [&] { ++first; });
    timers.advance(60 * 1000);
    sleep.start(30 * 60, [&] { ++second; });
    EXPECT_EQ(sleep.remaining(), 1800);
    // Sixteen minutes have now passed since the first start, so its action would have run if the
    // second start had not dropped it.
    timers.advance(15 * 60 * 1000);
    EXPECT_EQ(first, 0);
    // This completes the 30 minutes counted from the second start.
    timers.advance(15 * 60 * 1000);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0);

    // Off, and less than a second, leave nothing running.
    sleep.start(600, [&] { ++first; });
    sleep.cancel();
    sleep.start(0, [&] { ++first; });
    // An hour is well past the cancelled 600 s, so an action left pending would show in the count.
    timers.advance(3600 * 1000);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(sleep.remaining(), 0);
    // The instance outlives this test but the timers are a local, so the pointer is cleared before
    // they go.
    sleep.setTimerSource(nullptr);
}
