// Live TV from the back buffer, for each engine, beside a zap on the same engine in the same
// run: pause-to-play (play() to the next picture), a seek back (the engine opened at an
// earlier key frame, to its first shown frame), the longest stall of the interface thread while
// the buffer fills and plays, and the memory a recording adds for as long as it runs.
#include "BenchSupport.h"
#include "UiBench.h"
#include "core/ErrorZone.h"

#include "logic/player/LiveTimeshift.h"
#include "logic/player/PlaybackSession.h"
#include "logic/player/PlayerSource.h"
#include "logic/recording/LiveRecorder.h"
#include "repository/locale/DataDirectory.h"
#include "repository/locale/Storage.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>

using namespace quorvel;

namespace {

// Until `done`, at most 15 s.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 15000) { return bench::waitFor(done, timeoutMs); }

constexpr qint64 kSeekBackMs = 10 * 60 * 1000;

QString channel(const QString& base, int n) { return base + QStringLiteral("/live/demo/demo/%1.ts").arg(n); }

// Opening a live channel straight, to its first shown frame, a few times over.
double zapMs(MediaEngine& engine, const QString& base)
{
    std::vector<double> times;
    for (int i = 0; i < 7; ++i) {
        bool shown = false;
        auto c = QObject::connect(&engine, &MediaEngine::firstFrame, [&] { shown = true; });
        QElapsedTimer t;
        t.start();
        openSource(engine, channel(base, 11 + i % 3), true);
        const bool ok = waitFor([&] { return shown; });
        QObject::disconnect(c);
        if (ok && i > 0)
            times.push_back(double(t.nsecsElapsed()) / 1e6);
        waitFor([] { return false; }, 300);
    }
    return bench::median(times);
}

void benchEngine(const QString& backend, const QString& base)
{
    EngineOptions options;
    options.headless = true;
    auto zapEngine = PlayerBackends::create(backend, options);
    const double zap = zapMs(*zapEngine, base);
    zapEngine->stop();
    zapEngine.reset();

    // The buffered channel comes about forty times faster than it plays, so that ten minutes
    // are kept within seconds and the seek goes back as far as a user's would.
    LiveTimeshift shift(QUrl(base + QStringLiteral("/fault/rate=2000000/live/demo/demo/3.ts")), {}, 30 * 60 * 1000);
    PlaybackSession session(PlayerBackends::create(backend, options), QStringLiteral("unused"), true);
    MediaEngine& engine = session.engine();
    shift.attach(session);
    bench::StallProbe stalls;
    std::vector<double> resumes;
    std::vector<double> seeks;
    double behind = 0;
    const double longestStall = stalls.measure([&] {
        shift.start();
        session.start();
        waitFor([&] { return shift.positionMs() > 1000; }, 20000);
        waitFor([&] { return shift.endMs() - shift.startMs() > kSeekBackMs + 30000; }, 60000);

        for (int i = 0; i < 5; ++i) {
            engine.pause();
            waitFor([&] { return !engine.isPlaying(); });
            waitFor([] { return false; }, 2500);
            // The next picture after play(), as the zap's first one: position reports come too
            // seldom on some engines to time a resume by.
            bool drawn = false;
            auto c = QObject::connect(&engine, &MediaEngine::frameReady, [&] { drawn = true; });
            waitFor([] { return false; }, 100);
            drawn = false;
            QElapsedTimer t;
            t.start();
            engine.play();
            if (waitFor([&] { return drawn; }))
                resumes.push_back(double(t.nsecsElapsed()) / 1e6);
            QObject::disconnect(c);
            waitFor([] { return false; }, 500);
        }

        for (int i = 0; i < 5; ++i) {
            bool shown = false;
            auto c = QObject::connect(&engine, &MediaEngine::firstFrame, [&] { shown = true; });
            const qint64 target = shift.endMs() - kSeekBackMs + 1000 * (i % 2);
            behind = double(shift.endMs() - target) / 1000.0;
            QElapsedTimer t;
            t.start();
            shift.seekTo(target);
            session.reopen();
            if (waitFor([&] { return shown; }))
                seeks.push_back(double(t.nsecsElapsed()) / 1e6);
            QObject::disconnect(c);
            waitFor([] { return false; }, 800);
        }
    });
    session.close();
    const double resume = bench::median(resumes);
    const double seek = bench::median(seeks);
    std::printf("%-4s zap %6.1f ms | pause-to-play %6.1f ms = %.2f x zap | seek back %4.0f s: %6.1f ms = %.2f x zap | longest UI stall %5.1f ms\n",
                qPrintable(backend), zap, resume, zap > 0 ? resume / zap : 0.0, behind, seek, zap > 0 ? seek / zap : 0.0, longestStall);
}

void benchRecording(const QString& base, int seconds)
{
    QTemporaryDir dir;
    bench::runEvents(500);
    const long long idle = bench::residentBytes();
    LiveRecorder recorder(QUrl(channel(base, 7)), {}, dir.filePath(QStringLiteral("recording.ts")));
    QString why;
    if (!recorder.start(&why)) {
        std::printf("recording: %s\n", qPrintable(why));
        return;
    }
    long long peak = idle;
    for (int s = 0; s < seconds; ++s) {
        bench::runEvents(1000);
        peak = std::max(peak, bench::residentBytes());
    }
    recorder.stop();
    std::printf("recording %d s: %.1f MB written, RSS idle %.0f MB, peak %.0f MB = %.1f MB above idle\n", seconds, double(recorder.bytes()) / 1e6,
                double(idle) / 1e6, double(peak) / 1e6, double(peak - idle) / 1e6);
}

// The user's journey at full length on one engine, at the channel's own pace: a two-minute
// pause, play (it goes on where it paused), five minutes back, and back to live.
void journey(const QString& backend, const QString& base)
{
    EngineOptions options;
    options.headless = true;
    LiveTimeshift shift(QUrl(channel(base, 4)), {}, 30 * 60 * 1000);
    PlaybackSession session(PlayerBackends::create(backend, options), QStringLiteral("unused"), true);
    MediaEngine& engine = session.engine();
    shift.attach(session);
    shift.start();
    session.start();
    waitFor([&] { return shift.positionMs() > 10000; }, 30000);
    engine.pause();
    waitFor([&] { return !engine.isPlaying(); });
    const qint64 pausedAt = shift.positionMs();
    waitFor([] { return false; }, 120000);
    const qint64 behindWhilePaused = shift.behindLiveMs();
    engine.play();
    waitFor([] { return false; }, 2000);
    std::printf("%s: paused at %.1f s for 120 s (then %.1f s behind live); 2 s after play at %.1f s\n", qPrintable(backend), pausedAt / 1000.0,
                behindWhilePaused / 1000.0, shift.positionMs() / 1000.0);
    waitFor([&] { return shift.endMs() - shift.startMs() > 5 * 60 * 1000 + 5000; }, 6 * 60 * 1000);
    const qint64 target = shift.endMs() - 5 * 60 * 1000;
    bool shown = false;
    auto c = QObject::connect(&engine, &MediaEngine::firstFrame, [&] { shown = true; });
    shift.seekTo(target);
    session.reopen();
    const bool seeked = waitFor([&] { return shown; });
    QObject::disconnect(c);
    waitFor([] { return false; }, 2000);
    std::printf("%s: 5 min back to %.1f s: picture %s, 2 s later at %.1f s, %.1f s behind live\n", qPrintable(backend), target / 1000.0,
                seeked ? "shown" : "NOT shown", shift.positionMs() / 1000.0, shift.behindLiveMs() / 1000.0);
    shift.goLive();
    session.reopen();
    waitFor([] { return false; }, 3000);
    std::printf("%s: live again: %.1f s behind live\n", qPrintable(backend), shift.behindLiveMs() / 1000.0);
    session.close();
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    quorvel::GuardedGuiApplication app(argc, argv);
    QTemporaryDir data;
    DataDirectory::set(data.path());
    Storage::open(QString::fromLatin1(Storage::kDefault));
    bench::LargePanel panel;
    // "--journey ENGINE": the user's journey at full length (about seven minutes) on one engine.
    if (argc > 2 && QByteArray(argv[1]) == "--journey") {
        journey(QString::fromLatin1(argv[2]), panel.base());
        return 0;
    }
    const int recordSeconds = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 60;
    // Memory first, before any engine has loaded its libraries.
    benchRecording(panel.base(), recordSeconds);
    std::printf("live from the back buffer, medians of 5 beside 6 zaps on the same engine:\n");
    // An engine's id as the second argument measures that one alone.
    const QString only = argc > 2 ? QString::fromLatin1(argv[2]) : QString();
    for (const QString& backend : PlayerBackends::all())
        if (only.isEmpty() || only == backend)
            benchEngine(backend, panel.base());
    return 0;
}
