// The downloads screen in the real shell against the demo panel, driven with real key events:
// live progress with pace, pause and resume with a byte-identical file, a failed transfer with
// its reason and a retry, delete with the file, a file gone behind the program's back, and a
// finished file played with the panel stopped.
#include "helpers/BingeQueue.h"
#include "logic/cubits/DownloadCubit.h"
#include "logic/services/DesktopDownloadService.h"
#include "main/MyApp.h"
#include "platform/media/MediaEngine.h"
#include "presentation/shell/Navigator.h"
#include "logic/recording/RecordingService.h"
#include "repository/models/DownloadModel.h"
#include "support/ShellFixture.h"
#include "support/Wait.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QScopeGuard>
#include <QFile>
#include <QFileInfo>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

bool routeIs(const char* route) { return Navigator::instance().currentRoute() == QLatin1String(route); }

QByteArray digest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

class DownloadsScreen : public test::ShellFixture {
protected:
    explicit DownloadsScreen(bool tv = false) : ShellFixture("en", tv) {}
    void SetUp() override
    {
        ShellFixture::SetUp();
        DesktopDownloadService::instance().initialize();  // as the program's start does
    }
    test::QuickScene& downloadsScreen()
    {
        auto& scene = startShell();
        EXPECT_TRUE(test::waitUntil([] { return routeIs("/welcome"); }, 20000));
        focusTop("tileDownloads");
        scene.key(Qt::Key_Return);
        EXPECT_TRUE(test::waitUntil([] { return routeIs("/downloads"); }));
        return scene;
    }
    DownloadCubit& cubit() { return MyApp::instance().downloadCubit(); }
    // Starts the demo movie `id` through the panel's fault prefix (empty: none).
    void start(const char* id, const QString& fault)
    {
        const QString streamId = QString::fromLatin1(id);
        const QString url = panel_.base() + (fault.isEmpty() ? QString() : QStringLiteral("/fault/") + fault) +
                            QStringLiteral("/movie/demo/demo/") + streamId + QStringLiteral(".mp4");
        const QString image = panel_.base() + QStringLiteral("/media/poster.jpg");
        const QString title = QStringLiteral("Demo movie ") + streamId;
        const QString type = QStringLiteral("movie");
        QCoro::waitFor(cubit().startDownload(streamId, image, title, type, url));
    }
    const DownloadModel* record(const char* id)
    {
        for (const auto& r : cubit().state().downloads)
            if (r.id == id)
                return &r;
        return nullptr;
    }
    QString status(const char* id) const
    {
        QQuickItem* row = top(qPrintable(QStringLiteral("download_") + QString::fromLatin1(id)));
        return row ? row->property("status").toString() : QString();
    }
    QString rowText(const char* id, const char* child) const
    {
        QQuickItem* row = top(qPrintable(QStringLiteral("download_") + QString::fromLatin1(id)));
        QQuickItem* text = row ? row->findChild<QQuickItem*>(QString::fromLatin1(child)) : nullptr;
        return text ? text->property("text").toString() : QString();
    }
    void press(const QString& name)
    {
        focusTop(qPrintable(name));
        scene_->key(Qt::Key_Return);
    }
    static QString source(const char* file) { return QStringLiteral(QUORVEL_DEMO_MEDIA_DIR "/") + QString::fromLatin1(file); }
};

}  // namespace

TEST_F(DownloadsScreen, EveryStateOfADownloadAndOfflinePlay)
{
    signInToDemo();
    auto& scene = downloadsScreen();
    ASSERT_TRUE(test::waitUntil([&] { return top("noDownloads") && top("noDownloads")->isVisible(); }));
    scene.shoot(QStringLiteral("downloads-empty"));

    // Running: progress, pace and time left, at the pace the panel allows.
    start("1002", QStringLiteral("rate=600000"));
    ASSERT_TRUE(test::waitUntil([&] { return status("1002") == QLatin1String("running") && rowText("1002", "downloadStatus").contains(QLatin1String("/s")); }, 10000));
    EXPECT_TRUE(rowText("1002", "downloadStatus").contains(QLatin1String("left"))) << rowText("1002", "downloadStatus").toStdString();
    EXPECT_FALSE(top("noDownloads")->isVisible());
    scene.shoot(QStringLiteral("downloads-running"));

    // Paused: the file stops growing; resumed: it completes and equals the source byte for byte.
    press(QStringLiteral("downloadToggle_1002"));
    ASSERT_TRUE(test::waitUntil([&] { return status("1002") == QLatin1String("paused"); }));
    EXPECT_TRUE(record("1002")->isPaused);
    const QString path = QString::fromStdString(record("1002")->filePath);
    const qint64 pausedAt = QFileInfo(path).size();
    QTest::qWait(800);
    EXPECT_EQ(QFileInfo(path).size(), pausedAt) << "nothing written while paused";
    EXPECT_LT(pausedAt, QFileInfo(source("movie_long.mp4")).size());
    EXPECT_EQ(rowText("1002", "downloadStatus"), QStringLiteral("Paused"));
    scene.shoot(QStringLiteral("downloads-paused"));
    press(QStringLiteral("downloadToggle_1002"));
    ASSERT_TRUE(test::waitUntil([&] { return status("1002") == QLatin1String("done"); }, 20000));
    EXPECT_EQ(rowText("1002", "downloadStatus"), QStringLiteral("Downloaded"));
    EXPECT_EQ(digest(path), digest(source("movie_long.mp4"))) << "byte-identical after a pause";

    // Failed with the reason (the panel drops the connection once), then retried to the end.
    start("1003", QStringLiteral("drop=200000,times=1"));
    ASSERT_TRUE(test::waitUntil([&] { return status("1003") == QLatin1String("failed"); }, 10000));
    EXPECT_TRUE(rowText("1003", "downloadStatus").startsWith(QLatin1String("Failed: "))) << rowText("1003", "downloadStatus").toStdString();
    EXPECT_TRUE(rowText("1003", "downloadStatus").contains(QLatin1String("200000"))) << "says how far it got";
    scene.shoot(QStringLiteral("downloads-failed"));
    press(QStringLiteral("downloadToggle_1003"));
    ASSERT_TRUE(test::waitUntil([&] { return status("1003") == QLatin1String("done"); }, 20000));
    EXPECT_EQ(digest(QString::fromStdString(record("1003")->filePath)), digest(source("movie_short.mp4")));
    scene.shoot(QStringLiteral("downloads-done"));

    // Delete takes the file with it.
    const QString shortPath = QString::fromStdString(record("1003")->filePath);
    press(QStringLiteral("downloadDelete_1003"));
    ASSERT_TRUE(test::waitUntil([&] { return !top("download_1003"); }));
    EXPECT_FALSE(QFileInfo::exists(shortPath));
    EXPECT_FALSE(record("1003"));

    // A file deleted behind the program's back: the row says so and offers to fetch it again.
    ASSERT_TRUE(QFile::remove(path));
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/welcome"); }));
    focusTop("tileDownloads");
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return routeIs("/downloads") && status("1002") == QLatin1String("missing"); }));
    EXPECT_EQ(rowText("1002", "downloadStatus"), QStringLiteral("The file is no longer on this device"));
    scene.shoot(QStringLiteral("downloads-missing"));
    press(QStringLiteral("downloadAgain_1002"));
    ASSERT_TRUE(test::waitUntil([&] { return status("1002") == QLatin1String("done"); }, 20000));
    EXPECT_EQ(digest(path), digest(source("movie_long.mp4")));

    // Played with the provider gone.
    panel_.stop();
    press(QStringLiteral("downloadPlay_1002"));
    ASSERT_TRUE(test::waitUntil([] { return routeIs("player"); }));
    ASSERT_TRUE(test::waitUntil([&] {
        QQuickItem* surface = scene.item("videoSurface");
        return surface && surface->property("hasFrame").toBool();
    }, 20000)) << "the finished file plays offline";
    scene.key(Qt::Key_Escape);
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/downloads"); }, 10000));

    // Deleting the last one brings the empty state back.
    press(QStringLiteral("downloadDelete_1002"));
    ASSERT_TRUE(test::waitUntil([&] { return top("noDownloads")->isVisible(); }));
    EXPECT_FALSE(QFileInfo::exists(path));
}

// Recordings are listed beside the downloads with their states: scheduled with its time,
// recording with its size and length, recorded, failed with the reason. A running one plays
// while it is written and stops from its row; a finished one is deleted with its file.
TEST_F(DownloadsScreen, RecordingsAreListedWithTheirStates)
{
    auto& service = RecordingService::instance();
    service.closeDown();
    const auto cleanUp = qScopeGuard([&] { service.closeDown(); });
    signInToDemo();
    service.load();
    const QString channel = panel_.base() + QStringLiteral("/live/demo/demo/");
    const qint64 tonight = QDateTime::currentMSecsSinceEpoch() + 3 * 3600 * 1000;
    const QString scheduled = service.schedule(QStringLiteral("Late film"), QStringLiteral("Channel four"), QStringLiteral("4"),
                                               channel + QStringLiteral("4.ts"), tonight, tonight + 2 * 3600 * 1000);
    const QString done = service.recordNow(QStringLiteral("Morning show"), QStringLiteral("Channel two"), QStringLiteral("2"), channel + QStringLiteral("2.ts"));
    const QString failed = service.recordNow(QStringLiteral("Quiz"), QStringLiteral("Channel three"), QStringLiteral("3"),
                                             panel_.base() + QStringLiteral("/fault/status=403/live/demo/demo/3.ts"));
    const QString running = service.recordNow(QStringLiteral("Match"), QStringLiteral("Channel five"), QStringLiteral("5"), channel + QStringLiteral("5.ts"));
    QTest::qWait(3000);
    service.stop(done);

    auto& scene = downloadsScreen();
    const auto shows = [&](const QString& id, const char* state) { return status(qPrintable(id)) == QLatin1String(state); };
    ASSERT_TRUE(test::waitUntil([&] { return shows(scheduled, "rec_scheduled") && shows(done, "rec_done") && shows(running, "rec_recording"); }));
    ASSERT_TRUE(test::waitUntil([&] { return shows(failed, "rec_failed"); }, 10000));
    EXPECT_TRUE(rowText(qPrintable(running), "downloadStatus").contains(QLatin1String("MB"))) << rowText(qPrintable(running), "downloadStatus").toStdString();
    EXPECT_TRUE(rowText(qPrintable(failed), "downloadStatus").contains(QLatin1String("403"))) << rowText(qPrintable(failed), "downloadStatus").toStdString();
    EXPECT_TRUE(rowText(qPrintable(scheduled), "downloadStatus").startsWith(QLatin1String("Scheduled")));
    QTest::qWait(1500);
    scene.shoot(QStringLiteral("downloads-recordings"));

    // The running one plays from its file while it grows.
    press(QStringLiteral("downloadPlay_") + running);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("player"); }));
    ASSERT_TRUE(test::waitUntil([&] {
        QQuickItem* surface = scene.item("videoSurface");
        return surface && surface->property("hasFrame").toBool();
    }, 20000));
    scene.key(Qt::Key_Escape);
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/downloads"); }, 10000));

    // Interrupted (the program closed and came back within its time), it goes on as a second
    // part. Played, the parts come one after the other: the next is queued as a series' next
    // episode, and the queue is let go with the player.
    service.closeDown();
    service.load();
    ASSERT_TRUE(test::waitUntil([&] {
        const QStringList parts = service.partPaths(running);
        return parts.size() == 2 && QFileInfo(parts.last()).size() > 0;
    }, 10000));
    ASSERT_TRUE(test::waitUntil([&] { return top(qPrintable(QStringLiteral("downloadPlay_") + running)) != nullptr; }));
    press(QStringLiteral("downloadPlay_") + running);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("player"); }));
    const auto& queue = BingeQueue::instance();
    ASSERT_EQ(queue.items().size(), 2u);
    EXPECT_EQ(queue.index(), 0);
    EXPECT_EQ(queue.items().front().url, service.partPaths(running).first());
    EXPECT_EQ(queue.nextUp()->url, service.partPaths(running).last());
    EXPECT_EQ(queue.nextUp()->title, QStringLiteral("Match (2/2)"));
    scene.key(Qt::Key_Escape);
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/downloads"); }, 10000));
    EXPECT_TRUE(test::waitUntil([&] { return queue.items().empty(); }));

    press(QStringLiteral("recordingStop_") + running);
    EXPECT_TRUE(test::waitUntil([&] { return shows(running, "rec_done"); }));
    EXPECT_TRUE(test::waitUntil([&] { return scene.focused(qPrintable(QStringLiteral("downloadPlay_") + running)); }))
        << "the focus Stop had goes on to Play";
    const QString file = service.partPaths(done).first();
    ASSERT_TRUE(QFileInfo::exists(file));
    press(QStringLiteral("downloadDelete_") + done);
    EXPECT_TRUE(test::waitUntil([&] { return !top(qPrintable(QStringLiteral("download_") + done)); }));
    EXPECT_FALSE(QFileInfo::exists(file));
}

class DownloadsScreenTv : public DownloadsScreen {
protected:
    DownloadsScreenTv() : DownloadsScreen(true) {}
};

// On a TV the first entry's button takes the focus; the arrows reach the others.
TEST_F(DownloadsScreenTv, TheFirstEntryTakesTheFocusAndTheArrowsMoveOn)
{
    signInToDemo();
    start("1003", QString());
    start("1005", QStringLiteral("rate=40000"));  // twenty seconds: still running when paused
    ASSERT_TRUE(test::waitUntil([&] { return record("1003") && record("1003")->isCompleted; }, 20000));
    auto& scene = downloadsScreen();
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("downloadPlay_1003"); })) << "the first entry's button";
    scene.key(Qt::Key_Right);
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("downloadDelete_1003"); }));
    scene.key(Qt::Key_Down);
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("downloadDelete_1005") || scene.focused("downloadToggle_1005"); }));
    scene.shoot(QStringLiteral("downloads-tv"));
    QMetaObject::invokeMethod(top("downloadToggle_1005"), "forceActiveFocus");
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return status("1005") == QLatin1String("paused"); }));
    EXPECT_TRUE(scene.focused("downloadToggle_1005")) << "the row keeps its delegate and the focus";
}
