// What a provider's stream and playlists can do to the live capture: a unit that never ends, a
// clock that jumps on every frame, playlists with absurd durations, sequence numbers at the end of
// their range and more segments than any live list; catch-up templates that take a pass per
// placeholder; and no address path, with its account, in the log when a capture ends.
#include "logic/recording/HlsMediaPlaylist.h"
#include "logic/recording/Recording.h"
#include "logic/recording/TsCleaner.h"
#include "logic/recording/TsPacket.h"
#include "repository/api/HttpClient.h"
#include "repository/playlist/CatchupAddress.h"
#include "support/DemoPanel.h"
#include "support/LogCapture.h"
#include "support/Wait.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QTimeZone>
#include <QTest>
#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

using namespace quorvel;
using namespace quorvel::ts;

namespace {

QByteArray packet(int pid, bool unitStart, int counter, QByteArrayView payload = {})
{
    QByteArray p(188, char(0xFF));
    p[0] = char(0x47);
    p[1] = char((unitStart ? 0x40 : 0) | ((pid >> 8) & 0x1F));
    p[2] = char(pid & 0xFF);
    p[3] = char(0x10 | (counter & 0x0F));
    for (qsizetype i = 0; i < payload.size() && 4 + i < 188; ++i)
        p[4 + i] = payload[i];
    return p;
}

// A PES start with a PTS.
QByteArray pesWithPts(qint64 pts)
{
    QByteArray header("\x00\x00\x01\xE0\x00\x00\x80\x80\x05", 9);
    uchar t[5] = {0x21, 0, 1, 0, 1};
    writeTimestamp(t, pts);
    header.append(reinterpret_cast<const char*>(t), 5);
    return header;
}

TEST(HostileStream, AUnitThatNeverEndsIsNotHeldWhole)
{
    TsCleaner cleaner;
    QByteArray chunk = packet(0x100, true, 0, pesWithPts(90000));
    qint64 in = 0, out = 0;
    for (int round = 0; round < 40; ++round) {
        for (int i = 1; i < 5000; ++i)
            chunk += packet(0x100, false, i);
        cleaner.push(chunk);
        in += chunk.size();
        out += cleaner.takeOutput().size();
        chunk.clear();
        EXPECT_LE(cleaner.held(), TsCleaner::kMaxPending) << round;
    }
    EXPECT_GT(out, in - qint64(TsCleaner::kMaxPending) * 188) << "what came is handed on, not kept";
}

TEST(HostileStream, AClockJumpingOnEveryFrameKeepsAHandfulOfShifts)
{
    TsCleaner cleaner;
    int counter = 0;
    for (int i = 0; i < 20000; ++i) {
        // Each frame a minute after the one before: a new clock each time.
        cleaner.push(packet(0x100, true, counter++, pesWithPts((qint64(i) * 60 * 90000) % kWrap)));
        cleaner.takeOutput();
    }
    EXPECT_GT(cleaner.joins(), 10000);
    EXPECT_LE(cleaner.epochsKept(), size_t(65));
}

TEST(HostileHls, DurationsSequencesAndLengthsAreBounded)
{
    const QUrl base(QStringLiteral("http://127.0.0.1/live/index.m3u8"));
    struct Case {
        const char* text;
        double target;
        qint64 firstSequence;
    } cases[] = {
        {"#EXTM3U\n#EXT-X-TARGETDURATION:1e300\n#EXTINF:2,\na.ts\n", kMaxTargetSeconds, 0},
        {"#EXTM3U\n#EXT-X-TARGETDURATION:3e6\n#EXTINF:2,\na.ts\n", kMaxTargetSeconds, 0},
        {"#EXTM3U\n#EXT-X-TARGETDURATION:nan\n#EXTINF:2,\na.ts\n", 0, 0},
        {"#EXTM3U\n#EXT-X-TARGETDURATION:-5\n#EXTINF:2,\na.ts\n", 0, 0},
        {"#EXTM3U\n#EXT-X-TARGETDURATION:6\n#EXT-X-MEDIA-SEQUENCE:9223372036854775807\n#EXTINF:2,\na.ts\n#EXTINF:2,\nb.ts\n", 6, kMaxSequence},
        {"#EXTM3U\n#EXT-X-MEDIA-SEQUENCE:-9\n#EXTINF:2,\na.ts\n", 0, 0},
    };
    for (const Case& c : cases) {
        const HlsPlaylist playlist = parseHlsPlaylist(QByteArray(c.text), base, 0);
        EXPECT_EQ(playlist.targetSeconds, c.target) << c.text;
        ASSERT_FALSE(playlist.segments.isEmpty()) << c.text;
        EXPECT_EQ(playlist.segments.first().sequence, c.firstSequence) << c.text;
        for (const HlsSegment& segment : playlist.segments)
            EXPECT_GE(segment.sequence, 0) << c.text;
    }
    // A list of a million segments keeps the newest few thousand.
    QByteArray huge = "#EXTM3U\n#EXT-X-TARGETDURATION:2\n";
    for (int i = 0; i < 1000000; ++i)
        huge += "#EXTINF:2,\ns" + QByteArray::number(i) + ".ts\n";
    const HlsPlaylist playlist = parseHlsPlaylist(huge, base, 0);
    EXPECT_EQ(playlist.segments.size(), kMaxSegments);
    EXPECT_EQ(playlist.segments.last().sequence, 999999);
    EXPECT_TRUE(playlist.segments.last().address.path().endsWith(QLatin1String("s999999.ts")));
}

TEST(HostileCatchup, TemplatesAreFilledInOnePassAndBounded)
{
    playlist::Entry entry;
    entry.address = QStringLiteral("http://a.example/live/1.m3u8");
    entry.catchup = {QStringLiteral("default"), 7, QString()};
    const qint64 now = 2000000000, start = now - 3600;
    // What is put in is never read again as a placeholder.
    entry.catchup.source = QStringLiteral("http://a.example/{utc}/{duration:60}/${start}-{Y}{m}{d}{H}{M}{S}?x={duration:}&y={lutc}");
    EXPECT_EQ(playlist::archiveAddress(entry, start, 30, now),
              QStringLiteral("http://a.example/%1/30/%1-20330518%2?x={duration:}&y=%3")
                  .arg(start)
                  .arg(QDateTime::fromSecsSinceEpoch(start, QTimeZone::utc()).toString(QStringLiteral("HHmmss")))
                  .arg(now));
    // A template of a megabyte of placeholders is no archive address.
    entry.catchup.source = QStringLiteral("http://a.example/") + QStringLiteral("{duration:60}").repeated(80000);
    EXPECT_EQ(playlist::archiveAddress(entry, start, 30, now), std::nullopt);
}

// A stored record names the files of its parts, and its id names the next part: neither may ever
// lead outside the recordings folder, on this system or on Windows.
TEST(HostileRecord, PartsAndIdsAreNamesNeverPaths)
{
    const auto record = [](const QString& id, const QStringList& parts) {
        return QJsonObject{{QStringLiteral("id"), id},
                           {QStringLiteral("url"), QStringLiteral("http://panel.example/live/1.ts")},
                           {QStringLiteral("start"), 1000},
                           {QStringLiteral("end"), 2000},
                           {QStringLiteral("parts"), QJsonArray::fromStringList(parts)}};
    };
    const QString good = QStringLiteral("a1b2c3_News_part2.ts");
    struct Case {
        const char* part;
        bool kept;
    } parts[] = {
        {"a1b2c3_News.ts", true},        {"../outside.ts", false},         {"sub/part.ts", false},
        {"..\\outside.ts", false},       {"C:\\Users\\x\\part.ts", false}, {"C:part.ts", false},
        {"part.ts:stream", false},       {".hidden.ts", false},            {"line\nbreak.ts", false},
        {"", false},
    };
    for (const Case& c : parts) {
        SCOPED_TRACE(c.part);
        const auto read = Recording::fromJson(record(QStringLiteral("a1b2c3"), {QString::fromUtf8(c.part), good}));
        ASSERT_TRUE(read);
        const QStringList expected = c.kept ? QStringList{QString::fromUtf8(c.part), good} : QStringList{good};
        EXPECT_EQ(read->parts, expected);
    }
    for (const char* id : {"..", "../a", "a\\b", "C:", "", ".x"}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Recording::fromJson(record(QString::fromUtf8(id), {good}))) << "the id names the next part's file";
    }
    const auto kept = Recording::fromJson(record(QStringLiteral("a1b2c3"), {good}));
    ASSERT_TRUE(kept);
    EXPECT_EQ(RecordingRules::partFileName(*kept).left(7), QStringLiteral("a1b2c3_"));
}

TEST(HostileLog, ACancelledRequestLogsItsHostNotItsPath)
{
    test::DemoPanel panel;
    test::LogCapture log;
    auto owner = std::make_unique<QObject>();
    HttpRequest request = HttpRequest::get(QUrl(panel.base() + QStringLiteral("/fault/stall=30/live/demo/s3cret-pass/1.ts")), true);
    request.owner = owner.get();
    QCoro::Task<HttpResponse> pending = HttpClient::instance().send(std::move(request));
    QTest::qWait(200);
    owner.reset();
    const HttpResponse response = QCoro::waitFor(std::move(pending));
    EXPECT_FALSE(response.ok());
    EXPECT_TRUE(log.contains(QStringLiteral("Request cancelled with its screen: ") + panel.base())) << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(log.lines().join(QLatin1Char('\n')).contains(QLatin1String("s3cret-pass")));
}

}  // namespace
