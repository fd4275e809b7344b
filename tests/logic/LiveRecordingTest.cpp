// Recording live streams: the transport-stream fields as tables, the cleaner over the demo's
// real loop (one unbroken timeline, whole frames only, key frames noted), HLS playlists as the
// recorder reads them, and recordings from the demo panel over MPEG-TS and HLS, with dropped
// connections and failed segments, checked with ffprobe and decoded whole with ffmpeg.
#include "logic/player/ProviderConnections.h"
#include "logic/recording/HlsMediaPlaylist.h"
#include "logic/recording/LiveBackBuffer.h"
#include "logic/recording/LiveRecorder.h"
#include "logic/recording/TsCleaner.h"
#include "logic/recording/TsPacket.h"
#include "repository/api/HttpClient.h"
#include "repository/locale/DataDirectory.h"
#include "support/DemoPanel.h"
#include "support/TempDataDir.h"
#include "support/Wait.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::ts;

namespace {

QByteArray demoMedia(const QString& name)
{
    QFile file(QStringLiteral(QUORVEL_DEMO_MEDIA_DIR "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ffprobe's idea of a file's length, in seconds (-1 when it has none).
double probedSeconds(const QString& file)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                            QStringLiteral("format=duration"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), file});
    probe.waitForFinished(60000);
    bool ok = false;
    const double seconds = probe.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok ? seconds : -1;
}

// What the decoders say while every frame of the file is decoded (empty: no error anywhere, the
// joins included). The demo loop's sound runs 5 ms longer than its picture, so sound frames
// overlap by that much where the loop starts over, as they do in the stream itself: decoding
// alone is judged, not a muxer's view of timestamps.
QString decodeErrors(const QString& file)
{
    QProcess probe;
    probe.setStandardOutputFile(QProcess::nullDevice());
    probe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_frames"), file});
    probe.waitForFinished(120000);
    return QString::fromUtf8(probe.readAllStandardError()).trimmed();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(TsFields, TimesAndClocksRoundTrip)
{
    const qint64 values[] = {0, 1, 90000, 0x0FFFFFFFF, kWrap - 1, 0x155555555, 0x0AAAAAAAA};
    for (qint64 value : values) {
        uchar pts[5] = {0x21, 0, 1, 0, 1};  // prefix 0010
        writeTimestamp(pts, value);
        EXPECT_EQ(readTimestamp(pts), value) << value;
        EXPECT_EQ(pts[0] & 0xF0, 0x20) << "the prefix stays";
        EXPECT_EQ(pts[0] & 1, 1);
        EXPECT_EQ(pts[2] & 1, 1);
        EXPECT_EQ(pts[4] & 1, 1) << "the marker bits stay";
        uchar pcr[6] = {0, 0, 0, 0, 0x7E, 0x55};  // reserved bits and the extension
        writePcrBase(pcr, value);
        EXPECT_EQ(readPcrBase(pcr), value);
        EXPECT_EQ(pcr[4] & 0x7F, 0x7E);
        EXPECT_EQ(pcr[5], 0x55);
    }
    EXPECT_EQ(wrapDelta(5, kWrap - 5), 10);
    EXPECT_EQ(wrapDelta(kWrap - 5, 5), -10);
    EXPECT_EQ(wrapDelta(1000, 400), 600);
    EXPECT_EQ(wrapped(-1), kWrap - 1);
}

// The demo loop over and over, as a server sends it: the clock starts over every 12 s.
TEST(TsCleaner, MendsARestartingClockIntoOneTimelineOfWholeFrames)
{
    const QByteArray loop = demoMedia(QStringLiteral("live.ts"));
    ASSERT_GT(loop.size(), 100000);
    QTemporaryDir dir;
    struct Case {
        const char* name;
        int chunk;           // bytes per push
        qsizetype garbage;   // bytes before the first packet (an HTTP server's leftovers)
        bool cutMidway;      // the connection breaks in the middle of the third loop
    };
    const Case cases[] = {
        {"whole packets", 188 * 40, 0, false},
        {"odd chunks after garbage", 1001, 333, false},
        {"a byte at a time then a break", 7, 50, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TsCleaner cleaner;
        QByteArray out;
        QList<TsCleaner::KeyFrame> keys;
        QByteArray input = QByteArray(c.garbage, 'x');
        for (int i = 0; i < 5; ++i)
            input += loop;
        const qsizetype cutAt = c.cutMidway ? c.garbage + 2 * loop.size() + loop.size() / 2 + 77 : -1;
        for (qsizetype at = 0; at < input.size(); at += c.chunk) {
            qsizetype n = qMin<qsizetype>(c.chunk, input.size() - at);
            if (cutAt >= 0 && at < cutAt && at + n >= cutAt) {
                cleaner.push(QByteArrayView(input).sliced(at, cutAt - at));
                cleaner.breakStream();
                // The next connection starts over with the loop.
                input = input.left(cutAt) + loop + loop + loop;
                at = cutAt - c.chunk;
                continue;
            }
            cleaner.push(QByteArrayView(input).sliced(at, n));
            out += cleaner.takeOutput();
            keys += cleaner.takeKeyFrames();
        }
        cleaner.finish();
        out += cleaner.takeOutput();
        keys += cleaner.takeKeyFrames();

        EXPECT_EQ(out.size() % kPacketSize, 0);
        EXPECT_EQ(cleaner.joins(), c.cutMidway ? 5 : 4);
        const QString file = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".ts"));
        writeAll(file, out);
        // Five loops of 12 s (a cut loses the rest of the third, a new connection brings three).
        const double expected = c.cutMidway ? 2.5 * 12 + 36 : 60;
        EXPECT_NEAR(probedSeconds(file), expected, 1.0);
        EXPECT_NEAR(cleaner.mediaMs() / 1000.0, expected, 1.0);
        EXPECT_EQ(decodeErrors(file).toStdString(), "");
        // A key frame every 2 s, each at a packet start that begins a picture decoders can start on.
        EXPECT_NEAR(keys.size(), expected / 2, 2);
        qint64 lastMs = -1;
        for (const TsCleaner::KeyFrame& key : keys) {
            ASSERT_EQ(key.offset % kPacketSize, 0);
            ASSERT_LT(key.offset, out.size());
            const auto* packet = reinterpret_cast<const uchar*>(out.constData() + key.offset);
            EXPECT_TRUE(randomAccess(packet));
            EXPECT_TRUE(isVideoStream(pesHeader(packet).streamId));
            EXPECT_GT(key.mediaMs, lastMs);
            lastMs = key.mediaMs;
        }
        // Started at a key frame with the tables before it, the rest plays too.
        if (keys.size() > 3) {
            const QString tail = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral("-tail.ts"));
            writeAll(tail, cleaner.programTables() + out.mid(keys[3].offset));
            EXPECT_EQ(decodeErrors(tail).toStdString(), "");
            EXPECT_NEAR(probedSeconds(tail), expected - keys[3].mediaMs / 1000.0, 1.0);
        }
    }
}

TEST(TsCleaner, TellsWhatIsNoTransportStream)
{
    TsCleaner page;
    for (int i = 0; i < 100; ++i)
        page.push("<html><body>Service unavailable</body></html>\n" + QByteArray(1000, ' '));
    EXPECT_TRUE(page.notTransportStream());
    EXPECT_TRUE(page.takeOutput().isEmpty());

    TsCleaner stream;
    stream.push(demoMedia(QStringLiteral("seg0.ts")));
    EXPECT_FALSE(stream.notTransportStream());
    EXPECT_FALSE(stream.takeOutput().isEmpty());
}

TEST(HlsPlaylists, VariantsSegmentsAndMarks)
{
    const QUrl base(QStringLiteral("http://panel.test/live/u/p/7.m3u8"));
    const QByteArray master = "#EXTM3U\n"
                              "#EXT-X-STREAM-INF:BANDWIDTH=800000,RESOLUTION=640x360\nlow/index.m3u8\n"
                              "#EXT-X-STREAM-INF:BANDWIDTH=2500000,RESOLUTION=1280x720\nhttp://cdn.test/720.m3u8\n"
                              "#EXT-X-STREAM-INF:BANDWIDTH=5000000,RESOLUTION=1920x1080\n1080.m3u8\n";
    struct Case {
        int cap;
        const char* expected;
    };
    const Case caps[] = {{0, "http://panel.test/live/u/p/1080.m3u8"}, {720, "http://cdn.test/720.m3u8"}, {480, "http://panel.test/live/u/p/low/index.m3u8"}};
    for (const Case& c : caps) {
        const HlsPlaylist playlist = parseHlsPlaylist(master, base, c.cap);
        EXPECT_TRUE(playlist.master);
        EXPECT_EQ(playlist.variant.toString(), QString::fromLatin1(c.expected)) << c.cap;
    }

    const QByteArray media = "\xEF\xBB\xBF#EXTM3U\r\n#EXT-X-VERSION:3\r\n#EXT-X-TARGETDURATION:6\r\n#EXT-X-MEDIA-SEQUENCE:4711\r\n"
                             "#EXTINF:6.000,\r\n7/4711.ts\r\n#EXT-X-DISCONTINUITY\r\n#EXTINF:5.5,title\r\n/abs/4712.ts?t=1\r\n"
                             "#EXT-X-DISCONTINUITY-SEQUENCE:3\r\n#EXTINF:6,\r\n7/4713.ts\r\n#EXT-X-ENDLIST\r\n";
    EXPECT_TRUE(looksLikeHls(media));
    const HlsPlaylist playlist = parseHlsPlaylist(media, base, 0);
    EXPECT_FALSE(playlist.master);
    EXPECT_DOUBLE_EQ(playlist.targetSeconds, 6);
    EXPECT_TRUE(playlist.ended);
    EXPECT_FALSE(playlist.encrypted);
    ASSERT_EQ(playlist.segments.size(), 3) << [&] {
        QStringList all;
        for (const HlsSegment& s : playlist.segments)
            all << s.address.toString();
        return all.join(QLatin1Char(' ')).toStdString();
    }();
    EXPECT_EQ(playlist.segments[0].sequence, 4711);
    EXPECT_EQ(playlist.segments[0].address.toString(), QStringLiteral("http://panel.test/live/u/p/7/4711.ts"));
    EXPECT_FALSE(playlist.segments[0].discontinuity);
    EXPECT_EQ(playlist.segments[1].address.toString(), QStringLiteral("http://panel.test/abs/4712.ts?t=1"));
    EXPECT_TRUE(playlist.segments[1].discontinuity);
    EXPECT_DOUBLE_EQ(playlist.segments[1].seconds, 5.5);
    EXPECT_FALSE(playlist.segments[2].discontinuity) << "a discontinuity sequence is no discontinuity";
    EXPECT_TRUE(parseHlsPlaylist("#EXTM3U\n#EXT-X-KEY:METHOD=AES-128,URI=\"k\"\n#EXTINF:2,\na.ts\n", base, 0).encrypted);
    EXPECT_FALSE(parseHlsPlaylist("#EXTM3U\n#EXT-X-KEY:METHOD=NONE\n#EXTINF:2,\na.ts\n", base, 0).encrypted);
    EXPECT_FALSE(looksLikeHls(demoMedia(QStringLiteral("seg0.ts")).left(64)));
}

class LiveRecording : public ::testing::Test {
protected:
    // Records `path` on the demo panel for `seconds`; the wall time from the first byte.
    struct Result {
        QString file;
        double wallSeconds = 0;
        QStringList gaps;
        QString failure;
        int joins = 0;
        double mediaSeconds = 0;
    };
    Result record(const QString& path, double seconds)
    {
        Result result;
        result.file = dir_.filePath(QStringLiteral("recording-%1.ts").arg(++count_));
        LiveRecorder recorder(QUrl(panel_.base() + path), {{"User-Agent", "QuorvelTest"}}, result.file);
        QObject::connect(&recorder, &LiveRecorder::gap, [&result](const QString& why) { result.gaps << why; });
        bool finished = false;
        QObject::connect(&recorder, &LiveRecorder::finished, [&finished] { finished = true; });
        QString why;
        EXPECT_TRUE(recorder.start(&why)) << why.toStdString();
        QElapsedTimer wall;
        EXPECT_TRUE(test::waitUntil([&] { return recorder.bytes() > 0 || finished; }, 15000));
        wall.start();
        test::waitUntil([&] { return finished; }, int(seconds * 1000));
        recorder.stop();
        result.wallSeconds = wall.elapsed() / 1000.0;
        EXPECT_TRUE(finished);
        result.failure = recorder.failure();
        result.joins = recorder.joins();
        result.mediaSeconds = recorder.mediaMs() / 1000.0;
        EXPECT_EQ(QFileInfo(result.file).size(), recorder.bytes());
        return result;
    }

    test::DemoPanel panel_;
    QTemporaryDir dir_;
    int count_ = 0;
};

// The demo's MPEG-TS channels send their newest picture group (2 s) at once, then run at their
// own pace; its HLS channels list 2-second segments of which the newest is fetched first. So a
// recording holds up to one picture group more than the wall time, per connection.
constexpr double kBurstSeconds = 2.0;

TEST_F(LiveRecording, MpegTsAcrossADroppedConnection)
{
    // The first connection breaks after 300 KB (about 8 s, mid-frame); the recorder reconnects.
    const Result r = record(QStringLiteral("/fault/drop=300000,times=1/live/demo/demo/1.ts"), 16);
    EXPECT_EQ(r.failure, QString());
    ASSERT_EQ(r.gaps.size(), 1);
    EXPECT_GE(r.joins, 2) << "the loop's restarts and the new connection";
    const double probed = probedSeconds(r.file);
    EXPECT_GE(probed, r.wallSeconds - 2.0);
    EXPECT_LE(probed, r.wallSeconds + 2 * kBurstSeconds + 1.0);
    EXPECT_NEAR(probed, r.mediaSeconds, 1.0);
    EXPECT_EQ(decodeErrors(r.file).toStdString(), "");
}

TEST_F(LiveRecording, HlsSegmentBySegmentAcrossAFailedPlaylist)
{
    // The playlist's fourth reload fails (a server error): the recorder tries again and goes on
    // with the segments after the last it has.
    const Result r = record(QStringLiteral("/fault/status=500,times=1,after=3/live/demo/demo/3.m3u8"), 16);
    EXPECT_EQ(r.failure, QString());
    ASSERT_EQ(r.gaps.size(), 1);
    EXPECT_TRUE(r.gaps.first().contains(QStringLiteral("500"))) << r.gaps.first().toStdString();
    EXPECT_GE(r.joins, 1) << "the loop's discontinuity";
    const double probed = probedSeconds(r.file);
    EXPECT_GE(probed, r.wallSeconds - 2.0);
    EXPECT_LE(probed, r.wallSeconds + kBurstSeconds + 1.0);
    EXPECT_EQ(decodeErrors(r.file).toStdString(), "");
    // Every segment once: no segment address asked for twice.
    QStringList segments;
    for (const QJsonValue& request : panel_.requests()) {
        const QString target = request.toObject().value(QStringLiteral("target")).toString();
        if (target.contains(QStringLiteral("/3/")) && target.endsWith(QStringLiteral(".ts")))
            segments << target;
    }
    EXPECT_GE(segments.size(), 6);
    EXPECT_EQ(QSet<QString>(segments.begin(), segments.end()).size(), segments.size()) << segments.join(QLatin1Char(' ')).toStdString();
}

TEST_F(LiveRecording, FailuresEndWithTheirReason)
{
    struct Case {
        QString address;
        QString file;
        const char* reason;  // part of the failure text
    };
    const Case cases[] = {
        {panel_.base() + QStringLiteral("/live/demo/wrong/1.ts"), dir_.filePath(QStringLiteral("refused.ts")), "403"},
        {panel_.base() + QStringLiteral("/fault/html/live/demo/demo/1.ts"), dir_.filePath(QStringLiteral("page.ts")), "not an MPEG transport stream"},
        {panel_.base() + QStringLiteral("/live/demo/demo/1.ts"), QStringLiteral("/dev/full"), "disk is full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        LiveRecorder recorder(QUrl(c.address), {}, c.file);
        bool finished = false;
        QObject::connect(&recorder, &LiveRecorder::finished, [&finished] { finished = true; });
        QString why;
        ASSERT_TRUE(recorder.start(&why)) << why.toStdString();
        ASSERT_TRUE(test::waitUntil([&] { return finished; }, 15000));
        EXPECT_TRUE(recorder.failure().contains(QString::fromLatin1(c.reason))) << recorder.failure().toStdString();
        EXPECT_FALSE(recorder.running());
    }
    LiveRecorder nowhere(QUrl(panel_.base() + QStringLiteral("/live/demo/demo/1.ts")), {}, dir_.filePath(QStringLiteral("no/such/folder/x.ts")));
    QString why;
    EXPECT_FALSE(nowhere.start(&why));
    EXPECT_FALSE(why.isEmpty());
}

TEST_F(LiveRecording, TheCommandLineRecordsForAsLongAsAsked)
{
    const QString out = dir_.filePath(QStringLiteral("cli.ts"));
    QProcess cli;
    cli.start(QStringLiteral(QUORVEL_BIN_DIR "/quorvel-cli"),
              {QStringLiteral("record"), panel_.base() + QStringLiteral("/live/demo/demo/2.ts"), QStringLiteral("--seconds"), QStringLiteral("5"),
               QStringLiteral("--out"), out});
    ASSERT_TRUE(cli.waitForFinished(60000));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    const QList<QByteArray> lines = cli.readAllStandardOutput().trimmed().split('\n');
    const QJsonObject summary = QJsonDocument::fromJson(lines.last()).object();
    EXPECT_EQ(summary.value(QStringLiteral("file")).toString(), out);
    EXPECT_EQ(summary.value(QStringLiteral("bytes")).toInteger(), QFileInfo(out).size());
    EXPECT_NEAR(summary.value(QStringLiteral("seconds")).toDouble(), probedSeconds(out), 1.0);
    EXPECT_NEAR(probedSeconds(out), 5 + kBurstSeconds, 2.0);
    EXPECT_EQ(summary.value(QStringLiteral("failure")).toString(), QString());

    // A channel that never answers records nothing, which is reported as the failure it is.
    QProcess silent;
    silent.start(QStringLiteral(QUORVEL_BIN_DIR "/quorvel-cli"),
                 {QStringLiteral("record"), panel_.base() + QStringLiteral("/fault/stall=30/live/demo/demo/2.ts"), QStringLiteral("--seconds"), QStringLiteral("2"),
                  QStringLiteral("--out"), dir_.filePath(QStringLiteral("silent.ts"))});
    ASSERT_TRUE(silent.waitForFinished(60000));
    EXPECT_EQ(silent.exitCode(), 1);
    const QJsonObject nothing = QJsonDocument::fromJson(silent.readAllStandardOutput().trimmed().split('\n').last()).object();
    EXPECT_EQ(nothing.value(QStringLiteral("bytes")).toInteger(), 0);
    EXPECT_FALSE(nothing.value(QStringLiteral("failure")).toString().isEmpty());

    QProcess usage;
    usage.start(QStringLiteral(QUORVEL_BIN_DIR "/quorvel-cli"), {QStringLiteral("record"), QStringLiteral("http://127.0.0.1:1/x.ts")});
    ASSERT_TRUE(usage.waitForFinished(10000));
    EXPECT_EQ(usage.exitCode(), 2);
}

// A channel watched (kept in the player's back buffer) and recorded is read once from the
// provider: the recording joins the running capture at a key frame, with the programme tables
// first, and goes on without a gap when the player lets go. The other way round, a buffer joins
// a running recording. A recording whose disk is full goes alone; the buffer fills on.
TEST_F(LiveRecording, TheChannelWatchedIsRecordedOverTheSameConnection)
{
    test::TempDataDir data;
    DataDirectory::set(data.path());
    const HttpHeaders headers{{"User-Agent", "QuorvelTest"}};
    auto requestsFor = [&](const QString& ending) {
        int n = 0;
        for (const QJsonValue& request : panel_.requests())
            n += request.toObject().value(QStringLiteral("target")).toString().endsWith(ending) ? 1 : 0;
        return n;
    };
    const QString channel = panel_.base() + QStringLiteral("/live/demo/demo/2.ts");
    auto buffer = std::make_unique<LiveBackBuffer>(QUrl(channel), headers, 30 * 60 * 1000);
    buffer->start();
    ASSERT_TRUE(test::waitUntil([&] { return buffer->ready(); }, 15000));
    QTest::qWait(1500);  // well into the stream: the recording must find its own start
    EXPECT_EQ(ProviderConnections::inUse(), 1);

    const QString file = dir_.filePath(QStringLiteral("shared.ts"));
    LiveRecorder recorder(QUrl(channel), headers, file);
    QStringList gaps;
    QObject::connect(&recorder, &LiveRecorder::gap, [&gaps](const QString& why) { gaps << why; });
    QString why;
    ASSERT_TRUE(recorder.start(&why)) << why.toStdString();
    EXPECT_EQ(ProviderConnections::inUse(), 1) << "no second connection";
    ASSERT_TRUE(test::waitUntil([&] { return recorder.bytes() > 0; }, 10000));
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(4000);
    buffer.reset();  // the player closes: the recording keeps the connection
    EXPECT_EQ(ProviderConnections::inUse(), 1);
    QTest::qWait(4000);
    recorder.stop();
    const double wallSeconds = wall.elapsed() / 1000.0;
    EXPECT_EQ(ProviderConnections::inUse(), 0);
    EXPECT_EQ(requestsFor(QStringLiteral("/demo/demo/2.ts")), 1);
    EXPECT_EQ(recorder.failure(), QString());
    EXPECT_TRUE(gaps.isEmpty()) << gaps.join(QLatin1Char(' ')).toStdString();
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray head = written.read(188);
    ASSERT_EQ(head.size(), 188);
    EXPECT_EQ(uchar(head[0]), 0x47);
    EXPECT_EQ(((uchar(head[1]) & 0x1f) << 8) | uchar(head[2]), 0) << "the programme association table first";
    const double probed = probedSeconds(file);
    EXPECT_GE(probed, wallSeconds - 1.5);
    EXPECT_LE(probed, wallSeconds + 1.5);
    EXPECT_NEAR(probed, recorder.mediaMs() / 1000.0, 1.0);
    EXPECT_EQ(decodeErrors(file).toStdString(), "");

    // A recording runs first; the player's buffer joins it and is ready at its next key frame.
    const QString other = panel_.base() + QStringLiteral("/live/demo/demo/4.ts");
    LiveRecorder first(QUrl(other), headers, dir_.filePath(QStringLiteral("first.ts")));
    ASSERT_TRUE(first.start(&why)) << why.toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return first.bytes() > 0; }, 10000));
    QTest::qWait(1000);
    LiveBackBuffer joined(QUrl(other), headers, 30 * 60 * 1000);
    joined.start();
    ASSERT_TRUE(test::waitUntil([&] { return joined.ready(); }, 10000));
    EXPECT_EQ(joined.store().startMediaMs(), 0) << "the buffer's own timeline starts at its first key frame";
    EXPECT_EQ(ProviderConnections::inUse(), 1);
    EXPECT_EQ(requestsFor(QStringLiteral("/demo/demo/4.ts")), 1);

    // The disk of a second recording is full: it ends with the reason; the buffer fills on.
    LiveRecorder full(QUrl(other), headers, QStringLiteral("/dev/full"));
    bool fullEnded = false;
    QObject::connect(&full, &LiveRecorder::finished, [&fullEnded] { fullEnded = true; });
    ASSERT_TRUE(full.start(&why)) << why.toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return fullEnded; }, 10000));
    EXPECT_TRUE(full.failure().contains(QStringLiteral("disk is full"))) << full.failure().toStdString();
    const qint64 filled = joined.store().endOffset();
    const qint64 recorded = first.bytes();
    EXPECT_TRUE(test::waitUntil([&] { return joined.store().endOffset() > filled && first.bytes() > recorded; }, 5000));
    EXPECT_EQ(joined.failure(), QString());
    EXPECT_TRUE(first.running());
}

}  // namespace

// A streamed answer whose owner goes (a capture stopped, its player closed) hands nothing more to
// the owner's sink, though the abort itself waits for the next turn of the event loop: bytes the
// network had already queued by then used to reach a sink whose object was gone.
TEST_F(LiveRecording, NothingReachesASinkOnceItsOwnerIsGone)
{
    test::DemoPanel panel;
    TransferLimits limits;
    limits.totalMs = 0;
    limits.maxBodyBytes = 0;
    HttpRequest request = HttpRequest::get(QUrl(panel.base() + QStringLiteral("/live/demo/demo/5.ts")), true, limits);
    auto owner = std::make_unique<QObject>();
    request.owner = owner.get();
    bool gone = false;
    int afterGone = 0;
    request.sink = [&](QByteArrayView) {
        if (gone) {
            ++afterGone;
        } else {
            // Let the network queue more of the body before the owner goes.
            QThread::msleep(300);
            gone = true;
            owner.reset();
        }
        return QString();
    };
    std::optional<HttpResponse> response;
    auto send = [&]() -> QCoro::Task<void> { response = co_await HttpClient::instance().send(std::move(request)); };
    auto task = send();
    ASSERT_TRUE(test::waitUntil([&] { return response.has_value(); }, 15000));
    EXPECT_TRUE(gone);
    EXPECT_EQ(afterGone, 0);
    EXPECT_EQ(response->error, QStringLiteral("cancelled"));
}
