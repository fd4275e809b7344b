// The live back buffer: its store on disk (the window trimmed by whole chunks, key frames to
// start at, gaps, the folder gone with it and after a crash), the loopback server that hands it
// to the engines (from a key frame, following as it grows, ending when it is withdrawn), and a
// buffer filled from the demo panel whose served bytes decode cleanly.
#include "logic/recording/BackBufferStore.h"
#include "logic/recording/LiveBackBuffer.h"
#include "logic/recording/TsCleaner.h"
#include "platform/network/BackBufferServer.h"
#include "repository/locale/DataDirectory.h"
#include "support/DemoPanel.h"
#include "support/TempDataDir.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

QByteArray loopFile()
{
    QFile file(QStringLiteral(QUORVEL_DEMO_MEDIA_DIR "/live.ts"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Feeds `loops` rounds of the demo loop through a cleaner into the store.
void fill(BackBufferStore& store, ts::TsCleaner& cleaner, int loops)
{
    const QByteArray loop = loopFile();
    for (int i = 0; i < loops; ++i) {
        for (qsizetype at = 0; at < loop.size(); at += 18800) {
            cleaner.push(QByteArrayView(loop).sliced(at, qMin<qsizetype>(18800, loop.size() - at)));
            QList<BackBufferStore::Mark> marks;
            for (const auto& key : cleaner.takeKeyFrames())
                marks.append({key.offset, key.mediaMs});
            store.setProgramTables(cleaner.programTables());
            ASSERT_EQ(store.append(cleaner.takeOutput(), marks, cleaner.mediaMs()), QString());
        }
    }
}

// A plain client of the server: the status line, then whatever body has come.
struct Reader {
    QTcpSocket socket;
    QByteArray received;
    explicit Reader(const QUrl& url)
    {
        socket.connectToHost(url.host(), quint16(url.port()));
        socket.waitForConnected(5000);
        socket.write("GET " + url.path().toUtf8() + " HTTP/1.1\r\nHost: x\r\n\r\n");
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { received += socket.readAll(); });
    }
    QByteArray body() const { return received.mid(received.indexOf("\r\n\r\n") + 4); }
};

TEST(BackBufferStore, KeepsTheWindowByWholeChunksAndStartsAtKeyFrames)
{
    test::TempDataDir data;
    DataDirectory::set(data.path());
    const QString folder = QDir(BackBufferStore::root()).filePath(QStringLiteral("one"));
    {
        BackBufferStore store(folder, 20000, 0, 64 * 1024);
        ts::TsCleaner cleaner;
        fill(store, cleaner, 5);  // 60 s
        EXPECT_NEAR(store.endMediaMs(), 60000, 1000);
        // At least the window is kept, and not much more than a chunk (about 2 s here) beyond it.
        EXPECT_LE(store.startMediaMs(), store.endMediaMs() - 20000);
        EXPECT_GE(store.startMediaMs(), store.endMediaMs() - 20000 - 4000);
        EXPECT_LT(QDir(folder).entryList(QDir::Files).size(), 20);

        const QByteArray first = store.read(store.startOffset(), 188);
        ASSERT_EQ(first.size(), 188);
        EXPECT_TRUE(ts::randomAccess(reinterpret_cast<const uchar*>(first.constData())));
        EXPECT_TRUE(store.read(0, 188).isEmpty()) << "trimmed";
        EXPECT_TRUE(store.read(store.endOffset(), 188).isEmpty()) << "not there yet";

        struct Case {
            qint64 askedMs;
            qint64 expectedMs;
        };
        const qint64 start = store.startMediaMs();
        const Case cases[] = {
            {start - 5000, start},                              // before the window: its first key frame
            {start + 3000, start + 2000}, {start + 3999, start + 2000}, {start + 4000, start + 4000},  // the one at or before
            {store.endMediaMs() + 60000, store.newestKeyFrame()->mediaMs},  // after the end: the newest
        };
        for (const Case& c : cases) {
            const auto key = store.keyFrameFor(c.askedMs);
            ASSERT_TRUE(key.has_value());
            EXPECT_NEAR(key->mediaMs, c.expectedMs, 100) << c.askedMs;
        }
        store.markGap();
        store.markGap();
        EXPECT_EQ(store.gapsMs(), QList<qint64>{store.endMediaMs()});

        // A size bound trims too.
        BackBufferStore small(folder + QStringLiteral("-small"), 3600000, 300 * 1024, 64 * 1024);
        ts::TsCleaner other;
        fill(small, other, 3);
        EXPECT_LE(small.diskBytes(), 300 * 1024 + 64 * 1024 + 100 * 1024);
    }
    EXPECT_FALSE(QDir(folder).exists()) << "the folder goes with the store";

    // A crash leaves a folder behind; the next start removes it.
    QDir().mkpath(QDir(BackBufferStore::root()).filePath(QStringLiteral("left/behind")));
    BackBufferStore::removeLeftovers();
    EXPECT_FALSE(QDir(BackBufferStore::root()).exists());
}

TEST(BackBufferServer, ServesFromAKeyFrameFollowsTheGrowthAndEndsWhenWithdrawn)
{
    test::TempDataDir data;
    DataDirectory::set(data.path());
    auto store = std::make_shared<BackBufferStore>(QDir(BackBufferStore::root()).filePath(QStringLiteral("served")), 600000, 0, 64 * 1024);
    ts::TsCleaner cleaner;
    fill(*store, cleaner, 2);
    BackBufferServer& server = BackBufferServer::instance();
    const QString token = server.publish(store);
    const auto key = store->keyFrameFor(10000);
    ASSERT_TRUE(key.has_value());

    Reader reader(server.address(token, key->offset));
    const QByteArray tables = store->programTables();
    const qint64 expected = tables.size() + store->endOffset() - key->offset;
    ASSERT_TRUE(test::waitUntil([&] { return reader.body().size() >= expected; }));
    EXPECT_TRUE(reader.received.startsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_EQ(reader.body().left(tables.size()), tables);
    EXPECT_EQ(reader.body().mid(tables.size(), 4096), store->read(key->offset, 4096));

    // It follows the buffer as it grows.
    fill(*store, cleaner, 1);
    const qint64 grown = tables.size() + store->endOffset() - key->offset;
    ASSERT_TRUE(test::waitUntil([&] { return reader.body().size() >= grown; }));
    EXPECT_EQ(reader.body().size(), grown);

    // What it sent plays cleanly from that key frame on.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("served.ts"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(reader.body());
    }
    QProcess probe;
    probe.setStandardOutputFile(QProcess::nullDevice());
    probe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_frames"), file});
    probe.waitForFinished(60000);
    EXPECT_EQ(probe.readAllStandardError().trimmed().toStdString(), "");

    server.withdraw(token);
    ASSERT_TRUE(test::waitUntil([&] { return reader.socket.state() == QAbstractSocket::UnconnectedState; }));

    Reader unknown(server.address(token, 0));
    ASSERT_TRUE(test::waitUntil([&] { return unknown.received.contains("\r\n\r\n"); }));
    EXPECT_TRUE(unknown.received.startsWith("HTTP/1.1 404"));
}

TEST(LiveBackBuffer, FillsFromTheDemoPanelAcrossADrop)
{
    test::TempDataDir data;
    DataDirectory::set(data.path());
    test::DemoPanel panel;
    LiveBackBuffer buffer(QUrl(panel.base() + QStringLiteral("/fault/drop=120000,times=1/live/demo/demo/5.ts")), {}, 30 * 60 * 1000);
    QStringList gaps;
    QObject::connect(&buffer, &LiveBackBuffer::gap, [&gaps](const QString& why) { gaps << why; });
    buffer.start();
    ASSERT_TRUE(test::waitUntil([&] { return buffer.ready(); }));
    const QUrl live = buffer.liveAddress();
    EXPECT_EQ(live.host(), QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(test::waitUntil([&] { return !gaps.isEmpty() && buffer.store().endMediaMs() > 8000; }, 20000));
    EXPECT_EQ(buffer.store().gapsMs().size(), 1);
    EXPECT_EQ(buffer.failure(), QString());
    qint64 startMs = -1;
    EXPECT_TRUE(buffer.addressAt(0, &startMs).isValid());
    EXPECT_EQ(startMs, buffer.store().startMediaMs());
}

}  // namespace
