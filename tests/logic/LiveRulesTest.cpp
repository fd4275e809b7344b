// Live TV's rules: typed channel numbers, zapping and swipes, programme times and texts as panels
// send them, the guide's timeline, archive addresses, and the guide's store against the demo
// panel (bounded requests, broken answers read as "no information", the cache per profile).
#include "helpers/Clock.h"
#include "helpers/Timers.h"
#include "logic/live/ChannelNumberEntry.h"
#include "logic/live/EpgProgrammes.h"
#include "logic/live/EpgStore.h"
#include "logic/live/ZapRules.h"
#include "presentation/live/ProgrammeCards.h"
#include "repository/api/CacheManager.h"
#include "repository/locale/LocaleApi.h"
#include "support/DemoPanel.h"
#include "support/TempDataDir.h"
#include "support/Wait.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// Goes through JSON text and UserModel::parse, so the tests get a profile read the way an answer
// is, not one filled in by hand. The archive test shows that addresses begin with server_url and
// not with url. The time zone is what panelZone reads, and another user name makes another profile
// for the guide's store.
UserModel profile(const QString& serverUrl, const char* timezone = "UTC", const std::string& user = "demo")
{
    json::ordered_json value = {{"user_info", {{"username", user}, {"password", "demo"}, {"auth", 1}, {"status", "Active"}}},
                                {"server_info", {{"url", "127.0.0.1"}, {"server_url", serverUrl.toStdString()}, {"timezone", timezone}}},
                                {"server_id", "1"}};
    return UserModel::parse(json::dump(value));
}

EpgList epgOf(const char* json) { return EpgList::parseMember(std::string_view(json), "epg_listings"); }

// The text needs its Z: Qt reads an ISO text without an offset as local time, and the expected
// values would then depend on the machine that runs the tests.
qint64 utc(const char* text) { return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).toSecsSinceEpoch(); }

}  // namespace

namespace {

// Takes the times as they are, without checking that the end lies after the start, because the
// timeline test needs a programme that ends as it starts.
EpgProgramme programme(qint64 start, qint64 end, QString title)
{
    EpgProgramme p;
    p.start = start;
    p.end = end;
    p.title = std::move(title);
    return p;
}

}  // namespace

TEST(ChannelNumbers, DigitsCommitAfterTheDelayOrAtOnce)
{
    ManualTimers timers;
    // The delay now runs on the manual timers, so it passes only through advance() and the test
    // can stop one millisecond before a commit.
    TimerSource::setInstance(&timers);
    ChannelNumberEntry entry;
    QStringList committed;
    QObject::connect(&entry, &ChannelNumberEntry::committed, [&](const QString& d) { committed << d; });
    for (QChar c : QStringLiteral("12345"))
        entry.type(c);
    // Four digits are kept and a fifth pushes out the oldest: 1 2 3 4 5 leaves 2345.
    EXPECT_EQ(entry.digits(), QStringLiteral("2345"));
    timers.advance(ChannelNumberEntry::kCommitMs - 1);
    EXPECT_TRUE(committed.isEmpty());
    entry.type(QLatin1Char('6'));  // a digit restarts the delay
    // Nearly two full delays have now passed since the first digits. Had the 6 not restarted the
    // delay, the number would have been committed by now.
    timers.advance(ChannelNumberEntry::kCommitMs - 1);
    EXPECT_TRUE(committed.isEmpty());
    timers.advance(1);
    // The 6 pushed out the 2, so 2345 became 3456. The commit also empties the entry, and the next
    // digit starts a new number.
    EXPECT_EQ(committed, QStringList{QStringLiteral("3456")});
    EXPECT_EQ(entry.digits(), QString());
    EXPECT_FALSE(entry.commitNow()) << "nothing typed";
    entry.type(QLatin1Char('7'));
    EXPECT_TRUE(entry.commitNow());
    EXPECT_EQ(committed.last(), QStringLiteral("7"));
    // commitNow has to end the pending delay as well. If it ran on, this step would bring a third
    // commit after 3456 and 7.
    timers.advance(ChannelNumberEntry::kCommitMs);
    EXPECT_EQ(committed.size(), 2) << "committed once";
    // The source holds a pointer to a local object, so it is taken back before that object goes
    // out of scope and a later test uses it.
    TimerSource::setInstance(nullptr);

    struct Case {
        const char* digits;
        int count;
        std::optional<int> position;
    };
    // Numbers count from 1 and positions from 0, so "07" of 10 is position 6. A number beyond the
    // list lands on its last channel (13 of 12 gives 11), while zero, an empty text and an empty
    // list have no position at all, which differs from position 0.
    const Case cases[] = {{"1", 10, 0}, {"07", 10, 6}, {"0", 10, std::nullopt}, {"0000", 10, std::nullopt}, {"9999", 10, 9},
                          {"3", 0, std::nullopt}, {"", 10, std::nullopt}, {"12", 12, 11}, {"13", 12, 11}};
    for (const Case& c : cases)
        EXPECT_EQ(ChannelNumberEntry::positionFor(QString::fromLatin1(c.digits), c.count), c.position) << c.digits << " of " << c.count;
}

TEST(Zapping, NeighboursWrapAndSwipesNeedSpeed)
{
    // Positions run from 0 to count - 1 and wrap at both ends: after 9 of 10 comes 0, before 0
    // comes 9. A single channel is its own neighbour, and an empty list gives -1, which callers
    // must not use as an index.
    EXPECT_EQ(zapNeighbour(9, 10, true), 0);
    EXPECT_EQ(zapNeighbour(0, 10, false), 9);
    EXPECT_EQ(zapNeighbour(4, 10, true), 5);
    EXPECT_EQ(zapNeighbour(0, 1, true), 0);
    EXPECT_EQ(zapNeighbour(0, 0, true), -1);
    // The speed must reach 400 in either direction, the limit itself included. A positive speed
    // means the previous channel, a negative one the next. NaN has to give no result instead of
    // falling through to one of the directions.
    EXPECT_EQ(swipeResult(399), QString());
    EXPECT_EQ(swipeResult(-399.9), QString());
    EXPECT_EQ(swipeResult(400), QStringLiteral("prev"));
    EXPECT_EQ(swipeResult(-400), QStringLiteral("next"));
    EXPECT_EQ(swipeResult(std::nan("")), QString());
}

TEST(EpgTimes, TimestampsFirstThenTextsInThePanelZone)
{
    const QTimeZone berlin("Europe/Berlin");
    struct Case {
        const char* timestamp;
        const char* text;
        const QTimeZone* zone;
        std::optional<qint64> expected;
    };
    const QTimeZone utcZone = QTimeZone::utc();
    // A blank, "0" or "null" timestamp counts as absent and hands over to the text. The zone
    // matters only for a text without its own offset: 10:00 in Berlin in May is two hours ahead of
    // UTC, so 08:00Z. If neither can be read the result is nullopt and not 0, which would be a
    // real time in 1970.
    const Case cases[] = {
        {"1714557600", "garbage", &utcZone, 1714557600},                     // the timestamp wins
        {"", "2024-05-01 10:00:00", &utcZone, utc("2024-05-01T10:00:00Z")},  // a blank becomes T
        {"0", "2024-05-01 10:00:00", &berlin, utc("2024-05-01T08:00:00Z")},  // summer time in Berlin
        {"null", "2024-05-01T10:00:00+03:00", &berlin, utc("2024-05-01T07:00:00Z")},  // a zone in the text wins
        {"", "", &utcZone, std::nullopt},
        {"", "null", &utcZone, std::nullopt},
        {"abc", "not a date", &utcZone, std::nullopt},
        {"-5", "", &utcZone, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(epgTime(c.timestamp, c.text, *c.zone), c.expected) << c.timestamp << " / " << c.text;

    EXPECT_EQ(panelZone(profile(QStringLiteral("http://p"), "Europe/Berlin")).id(), QByteArray("Europe/Berlin"));
    // A zone name that Qt doesn't know falls back to the system's zone, so texts without an offset
    // can still be read.
    EXPECT_EQ(panelZone(profile(QStringLiteral("http://p"), "Mars/Olympus")), QTimeZone::systemTimeZone());
}

TEST(EpgTimes, ProgrammesAreReadableOrderedAndWithoutOverlaps)
{
    // Real panels send Base64; some plain text, some broken Base64, numbers for texts, reversed
    // or missing times.
    const EpgList list = epgOf(R"({"epg_listings":[
        {"title":"U2Vjb25k","description":"","start":"2024-05-01 11:00:00","end":"2024-05-01 12:00:00"},
        {"title":"Rmlyc3Q=","description":"VGhlIGZpcnN0IG9uZQ==","start":"2024-05-01 10:00:00","end":"2024-05-01 11:30:00"},
        {"title":"Plain news","description":"not base64 at all!","start":"2024-05-01 12:00:00","end":"2024-05-01 13:00:00"},
        {"title":"@@@","start":"2024-05-01 14:00:00","end":"2024-05-01 13:00:00"},
        {"title":12345,"start":null,"end":"2024-05-01 15:00:00"},
        {"title":"TWlzc2luZyBlbmQ=","start":"2024-05-01 16:00:00"},
        {"title":"","start_timestamp":1714579200,"stop_timestamp":"1714582800","start":"x","end":"y"}
    ]})");
    const auto programmes = programmesOf(list, QTimeZone::utc());
    // Of seven entries four remain. The one that ends before it starts, the one with a null start
    // and the one without an end are dropped, and the rest are sorted by start: 10:00, 11:00,
    // 12:00 and 16:00.
    ASSERT_EQ(programmes.size(), 4u);
    EXPECT_EQ(programmes[0].title, QStringLiteral("First"));
    EXPECT_EQ(programmes[0].description, QStringLiteral("The first one"));
    // The panel said 11:30, but "Second" starts at 11:00. After the cut at most one programme
    // covers a given moment, which nowNext relies on for a clear answer.
    EXPECT_EQ(programmes[0].end, utc("2024-05-01T11:00:00Z")) << "cut where the next begins";
    EXPECT_EQ(programmes[1].title, QStringLiteral("Second"));
    EXPECT_EQ(programmes[2].title, QStringLiteral("Plain news"));
    // A text that isn't Base64 is kept as it came, so panels that send plain text stay readable.
    EXPECT_EQ(programmes[2].description, QStringLiteral("not base64 at all!"));
    // The start came as a JSON number and the stop as a string. Both are accepted, and the
    // unreadable "x" and "y" beside them do no harm.
    EXPECT_EQ(programmes[3].start, 1714579200);
    EXPECT_EQ(programmes[3].title, QString());

    // 11:15 falls in "Second" (11:00 to 12:00). The results are indices into the list, with -1 for
    // none: nothing is on before the first programme, and nothing follows the last.
    const NowNext at = nowNext(programmes, utc("2024-05-01T11:15:00Z"));
    EXPECT_EQ(at.now, 1);
    EXPECT_EQ(at.next, 2);
    EXPECT_EQ(nowNext(programmes, utc("2024-05-01T09:00:00Z")).now, -1);
    EXPECT_EQ(nowNext(programmes, utc("2024-05-02T09:00:00Z")).next, -1);
    EXPECT_TRUE(programmesOf(epgOf(R"({"epg_listings":[]})"), QTimeZone::utc()).empty());
}

TEST(EpgTimeline, CellsAreClippedToTheDay)
{
    // Noon is built in local time and the window starts at local midnight, so the check holds in
    // whatever zone the tests run.
    const qint64 midnight = live::windowStart(QDateTime(QDate(2024, 5, 1), QTime(12, 0)).toSecsSinceEpoch());
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(midnight).time(), QTime(0, 0));
    std::vector<EpgProgramme> programmes = {
        programme(midnight - 3600, midnight + 3600, QStringLiteral("Overnight")),              // 23:00 yesterday to 01:00
        programme(midnight + 3600, midnight + 3600, QStringLiteral("Empty")),                  // ends as it starts
        programme(midnight + 23 * 3600, midnight + 25 * 3600, QStringLiteral("Late")),         // past the day's end
        programme(midnight + 2 * 86400, midnight + 2 * 86400 + 60, QStringLiteral("Later")),  // another day
    };
    const QVariantList cells = live::timelineCells(programmes, midnight, midnight + 90 * 60, 0);
    // Only "Overnight" and "Late" touch this day. A programme without length gets no cell, and
    // neither does one that lies wholly on another day.
    ASSERT_EQ(cells.size(), 2);
    EXPECT_EQ(cells[0].toMap().value(QStringLiteral("x")).toInt(), 0);
    // A minute is 3 units wide. Of "Overnight" only 00:00 to 01:00 lies in the day, so it starts
    // at 0 and is 60 * 3 = 180 wide. It is not marked as on now, since the time given is 01:30.
    EXPECT_EQ(cells[0].toMap().value(QStringLiteral("width")).toInt(), 180);
    EXPECT_FALSE(cells[0].toMap().value(QStringLiteral("now")).toBool());
    EXPECT_EQ(cells[1].toMap().value(QStringLiteral("x")).toInt(), 23 * 60 * 3);
    // The right edge of the day is 24 * 60 * 3 = 4320. "Late" starts at 4140 and would be 360
    // wide, but is cut to 180.
    EXPECT_EQ(cells[1].toMap().value(QStringLiteral("x")).toInt() + cells[1].toMap().value(QStringLiteral("width")).toInt(), 4320);
}

TEST(EpgTimeline, ClockTimesFollowTheLocalZoneAcrossItsChanges)
{
    // The local clock as the C library tells it, against the guide's own, every 7 minutes over two
    // days around each change of the zone (summer time, half-hour and quarter-hour zones).
    const QByteArray savedZone = qgetenv("TZ");
    struct Case {
        const char* zone;
        const char* around;  // a change of the zone's offset (UTC)
    };
    // Berlin goes forward and back by an hour, and Lord Howe changes by only half an hour.
    // Kathmandu has no change but an offset of 5:45, and UTC is the plain case.
    const Case cases[] = {{"Europe/Berlin", "2024-03-31T01:00:00Z"}, {"Europe/Berlin", "2024-10-27T01:00:00Z"},
                          {"America/New_York", "2024-11-03T06:00:00Z"}, {"Australia/Lord_Howe", "2024-04-06T15:00:00Z"},
                          {"Asia/Kathmandu", "2024-06-01T00:00:00Z"}, {"UTC", "2024-06-01T00:00:00Z"}};
    for (const Case& c : cases) {
        qputenv("TZ", c.zone);
        // The C library keeps the zone it has read, so a new TZ takes effect reliably only after
        // tzset().
        tzset();
        const qint64 around = utc(c.around);
        for (qint64 t = around - 86400; t <= around + 86400; t += 7 * 60)
            ASSERT_EQ(clockTime(t), QDateTime::fromSecsSinceEpoch(t).toString(QStringLiteral("HH:mm"))) << c.zone << " at " << t;
    }
    // A null array means TZ was not set at all, which is different from set but empty, so the two
    // are restored differently.
    if (savedZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", savedZone);
    tzset();
}

TEST(Archive, PastProgrammesWithinTheWindowHaveTheirPanelAddress)
{
    const qint64 now = utc("2024-05-10T12:00:00Z");
    const EpgProgramme past = programme(utc("2024-05-10T09:30:00Z"), utc("2024-05-10T10:15:00Z"), QStringLiteral("News"));
    const EpgProgramme old = programme(utc("2024-05-06T09:30:00Z"), utc("2024-05-06T10:00:00Z"), QStringLiteral("Old"));
    const EpgProgramme future = programme(utc("2024-05-10T13:00:00Z"), utc("2024-05-10T14:00:00Z"), QStringLiteral("Later"));
    // The archive is counted in days back from now: 3 days reach to 7 May 12:00, which takes in
    // this morning's programme but not the one of 6 May. A programme that hasn't started yet is
    // never in it.
    EXPECT_TRUE(inArchive(past, 3, now));
    EXPECT_FALSE(inArchive(old, 3, now)) << "older than the archive keeps";
    EXPECT_FALSE(inArchive(future, 3, now));
    EXPECT_FALSE(inArchive(past, 0, now)) << "a channel without an archive";
    const UserModel user = profile(QStringLiteral("http://panel:8080"), "Europe/Berlin", "us er");
    // 09:30Z is 11:30 in Berlin's summer time, and 09:30 to 10:15 makes 45 minutes. The blank in
    // the user name must be escaped to keep the address valid.
    EXPECT_EQ(archiveUrl(user, QStringLiteral("42"), past, panelZone(user)),
              QStringLiteral("http://panel:8080/timeshift/us%20er/demo/45/2024-05-10:11-30/42.ts"))
        << "the start in the panel's zone, the length in minutes";
}

namespace {

// The store and the cache are singletons that outlive a test, so both are reset around each one.
// Each test has its own data directory and its own panel, whose request log therefore starts
// empty.
class EpgStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The temporary containers come first, then the cache is closed and opened again, so that
        // it doesn't carry on with what an earlier test left open.
        data_.openContainers();
        CacheManager::instance().shutdown();
        ASSERT_TRUE(QCoro::waitFor(CacheManager::instance().init()));
        EpgStore::instance().resetForTests();
    }
    void TearDown() override
    {
        EpgStore::instance().resetForTests();
        CacheManager::instance().shutdown();
    }
    // The store is given only channel ids, so the saved profile is what decides which server and
    // user it asks for. The save is awaited so that the next request already sees it.
    void signInTo(const QString& serverUrl, const std::string& user = "demo")
    {
        quorvel::UserModel userArgument = profile(serverUrl, "UTC", user);
        ASSERT_TRUE(QCoro::waitFor(LocaleApi::saveUser(std::move(userArgument))));
    }
    // Counts what reached the panel, not what the store reports, so a second fetch of the same
    // channel can't go unnoticed.
    int epgRequests() const
    {
        int n = 0;
        for (const auto& request : panel_.requests())
            n += request.toObject().value(QStringLiteral("target")).toString().contains(QStringLiteral("get_short_epg")) ? 1 : 0;
        return n;
    }
    // Both counts must be zero: channels may still wait in the queue while the running requests
    // come to their end.
    bool idle() const { return EpgStore::instance().inFlight() == 0 && EpgStore::instance().queued() == 0; }

    test::TempDataDir data_;
    test::DemoPanel panel_;
};

}  // namespace

TEST_F(EpgStoreTest, FetchesSixAtATimeKeepsWhatItHasAndDropsWhatScrolledAway)
{
    signInTo(panel_.base());
    auto& store = EpgStore::instance();
    QStringList first;
    for (int id = 1; id <= 30; ++id)
        first << QString::number(id);
    store.request(first);
    EXPECT_EQ(store.inFlight(), EpgStore::kParallel);
    // Channel 30 is still waiting for a free place, yet it already reads as Loading, the same as
    // one being fetched.
    EXPECT_EQ(store.status(QStringLiteral("30")), EpgStore::Status::Loading);
    // The user scrolled on before most were fetched: what waits for rows no longer shown goes.
    store.request({QStringLiteral("100"), QStringLiteral("101")});
    ASSERT_TRUE(test::waitUntil([&] { return idle(); }, 10000));
    EXPECT_EQ(store.peakInFlight(), EpgStore::kParallel);
    // The requests already running are finished, and only the two new channels are added to them.
    // The other channels of the first list never reach the panel.
    EXPECT_EQ(epgRequests(), EpgStore::kParallel + 2);
    // A dropped channel goes back to Unknown instead of staying at Loading, so it can be asked for
    // again when its row returns.
    EXPECT_EQ(store.status(QStringLiteral("30")), EpgStore::Status::Unknown);
    EXPECT_EQ(store.status(QStringLiteral("101")), EpgStore::Status::Ready);
    EXPECT_FALSE(store.programmes(QStringLiteral("1")).empty());
    EXPECT_TRUE(store.programmes(QStringLiteral("100")).empty()) << "the demo panel sends none for channel 100";

    // Asked again: nothing is fetched twice.
    store.request({QStringLiteral("1"), QStringLiteral("101")});
    // Idle straight after the request, without waiting: both channels are answered from what the
    // store holds.
    EXPECT_TRUE(idle());
    EXPECT_EQ(epgRequests(), EpgStore::kParallel + 2);

    // Once every programme known has ended, the channel is fetched again.
    ManualClock later(std::chrono::system_clock::now() + std::chrono::hours(12));
    // The clock is moved only while channel 1 is asked for, and taken back before the next part,
    // because it is a local object too.
    Clock::setInstance(&later);
    store.request({QStringLiteral("1")});
    EXPECT_EQ(store.inFlight(), 1);
    ASSERT_TRUE(test::waitUntil([&] { return idle(); }, 10000));
    Clock::setInstance(nullptr);

    // Another profile, maybe another provider: its channels are fetched anew.
    signInTo(panel_.base(), "other");
    store.request({QStringLiteral("101")});
    // Channel 1 was Ready for the first profile. The request for 101 makes the store notice the
    // new one and let go of everything it held, so 101 is fetched again although it was known.
    EXPECT_EQ(store.status(QStringLiteral("1")), EpgStore::Status::Unknown);
    EXPECT_EQ(store.inFlight(), 1);
    ASSERT_TRUE(test::waitUntil([&] { return idle(); }, 10000));
}

TEST_F(EpgStoreTest, BrokenAnswersReadAsNoInformation)
{
    for (const char* fault : {"/fault/html", "/fault/status=500", "/fault/drop=40", "/fault/drop=40,nolength"}) {
        // Every round asks for the same channel, so the store must forget the last round's answer
        // or the next fault might not be tried at all.
        EpgStore::instance().resetForTests();
        // The fault is part of the server address, so it applies to the requests the store builds
        // from this profile.
        signInTo(panel_.base() + QString::fromLatin1(fault));
        EpgStore::instance().request({QStringLiteral("1")});
        ASSERT_TRUE(test::waitUntil([&] { return idle(); }, 10000)) << fault;
        // A failed fetch ends as Ready with an empty list, the same as a channel without a guide.
        // A row would otherwise stay at Loading for good.
        EXPECT_EQ(EpgStore::instance().status(QStringLiteral("1")), EpgStore::Status::Ready) << fault;
        EXPECT_TRUE(EpgStore::instance().programmes(QStringLiteral("1")).empty()) << fault;
    }
}
