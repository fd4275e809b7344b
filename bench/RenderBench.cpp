// What drawing the default engine's pictures costs: the same movie played for 10 s in a full HD
// window, once through mpv's OpenGL renderer into the scene and once as software-rendered images,
// reporting the process's CPU time per second of playback and the pictures shown per second.
// Needs an X server (make bench runs it on Xvfb of its own); Mesa's llvmpipe does the GL work
// on the CPU there, so the OpenGL figure is an upper bound for a real GPU.
#include "BenchSupport.h"
#include "core/ErrorZone.h"

#include "platform/media/mpv/MpvEngine.h"
#include "presentation/player/MpvVideoSurface.h"
#include "presentation/player/VideoSurface.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickView>
#include <QTimer>
#include <sys/resource.h>

#include <cstdio>

using namespace quorvel;

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void run(bool openGl, const QString& file)
{
    QQuickView view;
    view.resize(1920, 1080);
    view.show();
    bench::runEvents(500);
    EngineOptions options;
    options.headless = true;
    MpvEngine engine(options);
    QQuickItem* surface = openGl ? static_cast<QQuickItem*>(new MpvVideoSurface(view.contentItem()))
                                 : static_cast<QQuickItem*>(new VideoSurface(view.contentItem()));
    surface->setSize(QSizeF(1920, 1080));
    surface->setProperty("engine", QVariant::fromValue<QObject*>(&engine));
    int frames = 0;
    QObject::connect(&engine, &MediaEngine::frameReady, [&] { ++frames; });
    engine.open(file, {}, false);
    bench::runEvents(2000);  // past the start
    const int framesBefore = frames;
    const double cpuBefore = cpuSeconds();
    bench::runEvents(10000);
    const double cpu = cpuSeconds() - cpuBefore;
    std::printf("%-9s  CPU %5.1f %% of one core   %5.1f pictures/s   (RSS %.0f MB)\n", openGl ? "opengl" : "software", cpu * 10.0,
                double(frames - framesBefore) / 10.0, double(bench::residentBytes()) / 1e6);
    engine.stop();
    delete surface;
    bench::runEvents(300);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QUORVEL_VIDEO_RENDER", "opengl");  // measure it even where it is not the default
    quorvel::GuardedGuiApplication app(argc, argv);
    const QString file = QStringLiteral(QUORVEL_DEMO_MEDIA_DIR "/movie_long.mp4");
    std::printf("drawing a 25 fps movie in a 1920x1080 window for 10 s, default engine\n");
    QQuickView probe;
    probe.show();
    bench::runEvents(300);
    if (MpvVideoSurface::usableIn(&probe)) {
        std::printf("(OpenGL %s)\n", MpvVideoSurface::openGlRunsOnProcessor() ? "emulated on the processor" : "on a graphics processor");
        run(true, file);
    }
    else
        std::printf("opengl     not available here (Qt Quick does not draw with OpenGL)\n");
    probe.hide();
    run(false, file);
    return 0;
}
