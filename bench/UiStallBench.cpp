// ui-stall-bench: the interface thread's longest stall while each engine plays a 1080p movie into
// the image view of the player, at the view's full size. A 1 ms heartbeat on the interface thread
// records the longest gap between two beats (and the 99th percentile) over 10 s of playback.
#include "BenchSupport.h"
#include "core/ErrorZone.h"

#include "logic/player/PlayerSource.h"
#include "presentation/player/VideoSurface.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace quorvel;

namespace {

// Sixteen seconds cover the two of warm-up and the ten measured in each run, with some to spare.
bool makeMovie(const QString& path)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                                            QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc2=size=1920x1080:rate=25:duration=16"),
                                            QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                                            QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), path});
    // False when ffmpeg cannot be started, takes longer than two minutes or exits with an error.
    return ffmpeg.waitForFinished(120000) && ffmpeg.exitCode() == 0;
}

// Each engine gets a window and surface of its own, all torn down before the next, so the runs do
// not share a scene.
void run(const QString& backend, const QString& file)
{
    QQuickView view;
    view.resize(1920, 1080);
    view.show();
    bench::runEvents(300);
    EngineOptions options;
    options.headless = true;
    // The same size as the view and the surface.
    options.frameSize = QSize(1920, 1080);
    std::unique_ptr<MediaEngine> engine = PlayerBackends::create(backend, options);
    auto* surface = new VideoSurface(view.contentItem());
    surface->setSize(QSizeF(1920, 1080));
    surface->setProperty("engine", QVariant::fromValue<QObject*>(engine.get()));
    int frames = 0;
    // The handler writes to a local declared after the engine, which would go out of scope first;
    // the explicit reset at the end destroys the engine while the counter still exists.
    QObject::connect(engine.get(), &MediaEngine::frameReady, [&] { ++frames; });
    engine->open(file, {}, false);
    bench::runEvents(2000);  // past the start

    std::vector<qint64> gaps;
    QElapsedTimer beat;
    beat.start();
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(1);
    // Every gap is kept in nanoseconds, since a percentile needs them all and not just the
    // largest.
    QObject::connect(&heartbeat, &QTimer::timeout, [&] { gaps.push_back(beat.nsecsElapsed()); beat.restart(); });
    const int framesBefore = frames;
    heartbeat.start();
    QElapsedTimer span;
    span.start();
    while (span.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    heartbeat.stop();
    // Sorted ascending, the last gap is the longest. The percentile's index stays below the size:
    // 10,000 gaps read index 9,900, and a single gap reads index 0. With no beats both figures are
    // 0.
    std::sort(gaps.begin(), gaps.end());
    const double longest = gaps.empty() ? 0 : double(gaps.back()) / 1e6;
    const double p99 = gaps.empty() ? 0 : double(gaps[gaps.size() * 99 / 100]) / 1e6;
    std::printf("%-4s  longest stall %6.1f ms   99th percentile %5.1f ms   %5.1f pictures/s\n", backend.toLatin1().constData(), longest, p99,
                double(frames - framesBefore) / 10.0);
    // Pushes the line out at once, so a finished engine's result shows even when output goes to a
    // pipe and a later engine ends the process.
    std::fflush(stdout);
    // The order matters: the engine stops, then the surface that refers to it goes, and only then
    // the engine itself, so the surface is never left with a destroyed engine.
    engine->stop();
    delete surface;
    engine.reset();
    bench::runEvents(500);
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform while the application object is built, so this comes before it. A
    // platform already named in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    GuardedGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const QString movie = dir.filePath(QStringLiteral("movie-1080p.mp4"));
    if (!makeMovie(movie)) {
        std::fprintf(stderr, "ui-stall-bench: ffmpeg could not make the 1080p movie\n");
        return 1;
    }
    std::printf("interface thread while a 1080p movie plays in a 1920x1080 image view for 10 s\n");
    // All arguments after the program's name are taken as engine ids and run in the order given.
    const QStringList backends = argc > 1 ? QCoreApplication::arguments().mid(1) : PlayerBackends::all();
    for (const QString& backend : backends)
        run(backend, movie);
    return 0;
}
