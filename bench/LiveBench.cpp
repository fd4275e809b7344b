// live-bench: live TV in the real shell (offscreen, 1280x720) over the large demo catalogue
// (20,000 channels):
// - opening "all channels": from the push to the first frame with its cards laid out;
// - scrolling the grid with held arrow keys (30 presses a second), the interface thread's
//   longest stall;
// - a typed channel number committed: its cost on the interface thread;
// - zapping, per engine: the engine's own zap (opening the next channel on a bare engine, to
//   its first picture), from choosing the next channel to its first picture in the inline
//   preview, and from the full-screen player's "next channel" key to the next channel's first
//   picture (medians of several, and each against the engine's own);
// - the programme guide: opening it, holding the down arrow through its rows, then the left,
//   right and down arrows through the hours of a row (each with its stall), and
//   the most programme requests in flight at once.

#include "UiBench.h"

#include "core/ErrorZone.h"
#include "logic/guide/GuideService.h"
#include "logic/live/EpgStore.h"
#include "logic/player/PlayerSource.h"
#include "main/MyApp.h"
#include "presentation/shell/Navigator.h"
#include "repository/api/IpTvApi.h"
#include "repository/guide/GuideStore.h"
#include "repository/models/json/JsonText.h"
#include "repository/locale/LocaleApi.h"

#include <QCoro/QCoroTask>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdio>

using namespace quorvel;
using bench::find;
using bench::pump;
using bench::waitFor;

namespace {

constexpr int kZaps = 15;

QQuickItem* topScreen(QQuickView& view, const char* name)
{
    QQuickItem* stack = bench::find(view.rootObject(), QStringLiteral("screenStack"));
    auto* current = stack ? stack->property("currentItem").value<QQuickItem*>() : nullptr;
    return current ? bench::find(current, QString::fromLatin1(name)) : nullptr;
}

// The engine alone: the channels after `row` opened one after the other on one engine, from the
// call to the first picture.
std::vector<double> engineZaps(const char* backend, QObject* list, int row)
{
    EngineOptions options;
    options.headless = true;
    options.frameSize = QSize(1280, 720);
    auto engine = PlayerBackends::create(QString::fromLatin1(backend), options);
    const auto user = LocaleApi::getUser();
    std::vector<double> times;
    for (int i = 0; i <= kZaps; ++i) {
        QVariant info;
        QMetaObject::invokeMethod(list, "channelInfo", Q_RETURN_ARG(QVariant, info), Q_ARG(int, row + i));
        const QString url = generateLiveUrl(*user, info.toMap().value(QStringLiteral("streamId")).toString());
        bool shown = false;
        auto shownConnection = QObject::connect(engine.get(), &MediaEngine::firstFrame, [&] { shown = true; });
        QElapsedTimer zap;
        zap.start();
        openSource(*engine, url, true);
        const bool ok = waitFor([&] { return shown; }, 15000);
        QObject::disconnect(shownConnection);
        if (i > 0 && ok)  // the first open also starts the engine's threads: not a zap
            times.push_back(zap.nsecsElapsed() / 1e6);
        pump(300);
    }
    engine->stop();
    return times;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QUORVEL_HEADLESS_MEDIA", "1");
    GuardedGuiApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
        if (context.category && QByteArray(context.category).startsWith("qt."))
            std::fprintf(stderr, "%s: %s\n", context.category, qPrintable(text));
    });
    bench::UiShell shell;
    if (!shell.start("live-bench"))
        return 1;
    QQuickView& view = shell.view();
    bench::StallProbe probe;

    // Opening "all channels".
    bool painted = false;
    QObject::connect(&view, &QQuickWindow::frameSwapped, [&] {
        QQuickItem* screen = topScreen(view, "liveChannelsScreen");
        painted = screen && find(screen, QStringLiteral("channelCard_0"));
    });
    QElapsedTimer open;
    open.start();
    Navigator::instance().pushScreen(QStringLiteral("live-channels"), Navigator::screenFor(QStringLiteral("live-channels")),
                                     {{QStringLiteral("categoryId"), QStringLiteral("all")}, {QStringLiteral("title"), QStringLiteral("All channels")}});
    if (!waitFor([&] { return painted; }, 20000)) {
        std::fprintf(stderr, "live-bench: the channels did not show\n");
        return 1;
    }
    const double openMs = open.nsecsElapsed() / 1e6;
    QQuickItem* screen = topScreen(view, "liveChannelsScreen");
    QObject* list = screen->property("list").value<QObject*>();
    std::printf("open all channels (%d): first cards painted %.1f ms after the tap (goal <= 150 ms)\n", list->property("count").toInt(), openMs);
    pump(1000);

    // Held arrow keys through the grid.
    QMetaObject::invokeMethod(find(screen, QStringLiteral("channelCard_0")), "forceActiveFocus");
    pump(200);
    const double gridStall = probe.measure([&] {
        for (int i = 0; i < 300; ++i) {
            QTest::keyClick(&view, Qt::Key_Down);
            pump(33);
        }
    });
    QQuickItem* grid = find(screen, QStringLiteral("channelGrid"));
    std::printf("grid: 300 down presses at 30/s, %.0f rows; longest interface-thread stall %.1f ms, %d over 50 ms (goal <= 50 ms)\n",
                grid->property("contentY").toDouble() / grid->property("cellHeight").toDouble(), gridStall, probe.over50());

    // --guide-only: straight to the guide (the number entry and the zaps left out).
    const bool guideOnly = app.arguments().contains(QStringLiteral("--guide-only"));
    if (!guideOnly) {
        // A typed number: the digits, then OK.
        QElapsedTimer commit;
        for (const char digit : {'1', '5', '0', '0'})
            QMetaObject::invokeMethod(list, "typeDigit", Q_ARG(QString, QString(QLatin1Char(digit))));
        commit.start();
        QMetaObject::invokeMethod(list, "commitDigits");
        std::printf("channel number 1500 committed: %.2f ms on the interface thread (preview row %d)\n", commit.nsecsElapsed() / 1e6,
                    list->property("previewRow").toInt());
        auto* preview = list->property("preview").value<QObject*>();
        waitFor([&] { return preview->property("state").toString() == QLatin1String("playing"); }, 15000);

        // Zapping, per engine.
        for (const char* engine : {"mpv", "vlc", "qt"}) {
            QString id = QString::fromLatin1(engine);
            QCoro::waitFor(LocaleApi::savePlayerType(std::move(id)));
            const std::vector<double> own = engineZaps(engine, list, 60);
            pump(500);
            std::vector<double> inline_, full;
            int row = 100;
            QMetaObject::invokeMethod(list, "activate", Q_ARG(int, row));
            waitFor([&] { return preview->property("state").toString() == QLatin1String("playing") && preview->property("backend") == engine; }, 15000);
            for (int i = 0; i < kZaps; ++i) {
                QElapsedTimer zap;
                zap.start();
                QMetaObject::invokeMethod(list, "activate", Q_ARG(int, ++row));
                if (!waitFor([&] { return preview->property("state").toString() == QLatin1String("playing"); }, 15000))
                    std::fprintf(stderr, "live-bench: %s preview did not play\n", engine);
                inline_.push_back(zap.nsecsElapsed() / 1e6);
                pump(300);
            }
            // Full screen, then the next-channel key several times.
            QMetaObject::invokeMethod(list, "openFullScreen");
            auto playerFrame = [&] {
                QQuickItem* player = topScreen(view, "videoSurface");
                return player && player->property("hasFrame").toBool();
            };
            waitFor([&] { return Navigator::instance().currentRoute() == QLatin1String("player") && playerFrame(); }, 15000);
            for (int i = 0; i < kZaps; ++i) {
                const int before = list->property("previewRow").toInt();
                // The next channel's first picture, on whichever engine the player then shows.
                bool shown = false;
                QMetaObject::Connection shownConnection;
                auto watchEngine = [&] {
                    QObject::disconnect(shownConnection);
                    QQuickItem* surface = topScreen(view, "videoSurface");
                    auto* playing = surface ? qobject_cast<MediaEngine*>(surface->property("engine").value<QObject*>()) : nullptr;
                    if (playing)
                        shownConnection = QObject::connect(playing, &MediaEngine::firstFrame, [&] { shown = true; });
                    return playing;
                };
                MediaEngine* watched = watchEngine();
                QElapsedTimer zap;
                zap.start();
                QTest::keyClick(&view, Qt::Key_PageUp);
                const bool ok = waitFor([&] {
                    if (list->property("previewRow").toInt() == before || Navigator::instance().currentRoute() != QLatin1String("player"))
                        return false;
                    QQuickItem* surface = topScreen(view, "videoSurface");
                    if (surface && surface->property("engine").value<QObject*>() != watched)
                        watched = watchEngine();  // a player of its own: its first picture counts
                    return shown && playerFrame();
                }, 15000);
                QObject::disconnect(shownConnection);
                if (!ok)
                    std::fprintf(stderr, "live-bench: %s full-screen zap showed no picture\n", engine);
                full.push_back(zap.nsecsElapsed() / 1e6);
                pump(300);
            }
            QTest::keyClick(&view, Qt::Key_F);  // back to the preview
            waitFor([&] { return Navigator::instance().currentRoute() == QLatin1String("live-channels"); }, 10000);
            pump(500);
            const double ownMedian = bench::median(own);
            std::printf("zap %s: engine alone median %.0f ms; inline preview median %.0f ms (max %.0f) = %.2f x; full screen median %.0f ms "
                        "(max %.0f) = %.2f x; over %d zaps (goal <= 1.2 x)\n",
                        engine, ownMedian, bench::median(inline_), *std::max_element(inline_.begin(), inline_.end()),
                        ownMedian > 0 ? bench::median(inline_) / ownMedian : 0.0, bench::median(full), *std::max_element(full.begin(), full.end()),
                        ownMedian > 0 ? bench::median(full) / ownMedian : 0.0, kZaps);
        }
    }
    QMetaObject::invokeMethod(list, "back");
    pump(300);

    // The guide.
    EpgStore::instance().resetForTests();
    bool guidePainted = false;
    QObject::connect(&view, &QQuickWindow::frameSwapped, [&] {
        QQuickItem* guide = topScreen(view, "epgGridScreen");
        guidePainted = guide && find(guide, QStringLiteral("epgChannel_0"));
    });
    QElapsedTimer guideOpen;
    guideOpen.start();
    Navigator::instance().push(QStringLiteral("/epg-grid"));
    waitFor([&] { return guidePainted; }, 20000);
    std::printf("guide: first rows painted %.1f ms after the tap\n", guideOpen.nsecsElapsed() / 1e6);
    pump(1500);
    QMetaObject::invokeMethod(topScreen(view, "epgChannel_0"), "forceActiveFocus");
    pump(200);
    const double guideStall = probe.measure([&] {
        for (int i = 0; i < 150; ++i) {
            QTest::keyClick(&view, Qt::Key_Down);
            pump(33);
        }
        pump(1000);
    });
    std::printf("guide: 150 down presses at 30/s through 200 channels; longest stall %.1f ms, %d over 50 ms (goal <= 50 ms); "
                "at most %d programme requests in flight (limit %d), %d channels' programmes fetched of 200 rows\n",
                guideStall, probe.over50(), EpgStore::instance().peakInFlight(), EpgStore::kParallel, EpgStore::instance().started());
    // Through the hours: the right arrow along a row's programmes and back, the strips moving.
    QQuickItem* guideScreen = topScreen(view, "epgGridScreen");
    QMetaObject::invokeMethod(guideScreen, "jumpToNow");
    pump(500);
    // From the focused channel into its programme on now (the row's programmes may still be on their way).
    const auto cellFocused = [&] { return view.activeFocusItem() && view.activeFocusItem()->objectName().startsWith(QStringLiteral("epgCell_")); };
    for (int i = 0; i < 20 && !cellFocused(); ++i) {
        QTest::keyClick(&view, Qt::Key_Right);
        pump(200);
    }
    // 40 presses of one arrow at 30 a second: the longest stall, and how far the strips moved.
    const auto hold = [&](Qt::Key key, const char* what) {
        const double before = guideScreen->property("offset").toDouble();
        const double stall = probe.measure([&] {
            for (int i = 0; i < 40; ++i) {
                QTest::keyClick(&view, key);
                pump(33);
            }
            pump(500);
        });
        std::printf("guide: 40 %s presses at 30/s, the strips moved %.0f px; longest stall %.1f ms, %d over 50 ms (goal <= 50 ms)\n", what,
                    std::abs(guideScreen->property("offset").toDouble() - before), stall, probe.over50());
    };
    hold(Qt::Key_Left, "left");    // back through the morning
    hold(Qt::Key_Right, "right");  // forward through the day
    hold(Qt::Key_Down, "down");    // and down the channels there
    // Now and next of every channel from the stored guide, read on a worker while the interface
    // goes on (what a list of all channels with their programmes would ask).
    QStringList ids;
    for (const ChannelLive& channel : MyApp::instance().liveCatyBloc().state().channels)
        ids << json::toQString(channel.streamId());
    const QString storePath = GuideService::storePath();
    const qint64 nowSeconds = QDateTime::currentSecsSinceEpoch();
    QElapsedTimer nowNextTime;
    nowNextTime.start();
    QFuture<int> nowNext = QtConcurrent::run([storePath, ids, nowSeconds] {
        const guide::GuideStore store(storePath);
        int withNow = 0;
        for (const QString& id : ids) {
            const auto programmes = store.programmes(id, nowSeconds, nowSeconds + 4 * 3600);
            withNow += !programmes.empty() && programmes.front().start <= nowSeconds ? 1 : 0;
        }
        return withNow;
    });
    const double nowNextStall = probe.measure([&] {
        while (!nowNext.isFinished())
            pump(10);
    });
    std::printf("now and next of %lld channels read from the stored guide on a worker in %.0f ms (%d on now); longest interface stall "
                "meanwhile %.1f ms\n",
                qlonglong(ids.size()), nowNextTime.nsecsElapsed() / 1e6, nowNext.result(), nowNextStall);
    std::printf("resident memory with 20,000 channels listed and the guide open: %.0f MB\n", bench::residentBytes() / 1048576.0);
    return 0;
}
