// Zap time: from the call to the first shown frame of the next live channel, switching channels
// in one running process, for each engine, beside a bare libmpv program that does `loadfile` on
// the same streams in the same run. Also the memory while playing.
#include "BenchSupport.h"
#include "core/ErrorZone.h"

#include "logic/player/PlayerSource.h"
#include "repository/locale/DataDirectory.h"
#include "repository/locale/Storage.h"

#include <mpv/client.h>
#include <mpv/render.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <cstdio>

using namespace quorvel;

namespace {

constexpr int kZaps = 20;

// Runs the Qt event loop in slices of at most about 5 ms until done() holds, so the signals and
// timers of the engine under test are delivered while the benchmark waits. The condition is tested
// between slices only. Returns false once more than timeoutMs has passed.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 15000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    return true;
}

QString channel(const QString& base, int n, const char* ext)
{
    return base + QStringLiteral("/live/demo/demo/%1.%2").arg(n).arg(QLatin1String(ext));
}

// Our engines through the same code the player runs.
std::vector<double> zapEngine(const QString& backend, const QString& base, const char* ext, long long* rss)
{
    EngineOptions options;
    options.headless = true;
    auto engine = PlayerBackends::create(backend, options);
    std::vector<double> times;
    // Makes 21 opens for 20 samples, since i = 0 is a warm-up. The channel number 1 + i % 4 runs
    // 1, 2, 3, 4, 1 and so on, so each open moves to a channel other than the one before.
    for (int i = 0; i <= kZaps; ++i) {
        bool shown = false;
        auto c = QObject::connect(engine.get(), &MediaEngine::firstFrame, [&] { shown = true; });
        QElapsedTimer t;
        t.start();
        openSource(*engine, channel(base, 1 + i % 4, ext), true);
        const bool ok = waitFor([&] { return shown; });
        // The slot writes to the local shown by reference, so the connection has to go before this
        // iteration ends; a later firstFrame would otherwise write to a dead variable.
        QObject::disconnect(c);
        if (!ok) {
            std::printf("  %s %s zap %d: no frame within 15 s\n", qPrintable(backend), ext, i);
            continue;
        }
        if (i > 0)  // the first open also starts the engine's threads: not a zap
            times.push_back(double(t.nsecsElapsed()) / 1e6);
        waitFor([] { return false; }, 300);  // let it play a little, as a viewer would
    }
    *rss = bench::residentBytes();
    engine->stop();
    return times;
}

// A bare libmpv program: loadfile, and the first frame its software renderer draws.
std::vector<double> zapBareMpv(const QString& base, const char* ext)
{
    // libmpv creates no handle unless LC_NUMERIC is C, so the guarded application object in main
    // must exist first.
    mpv_handle* mpv = mpv_create();
    mpv_set_option_string(mpv, "vo", "libmpv");
    mpv_set_option_string(mpv, "ao", "null");
    mpv_set_option_string(mpv, "hwdec", "no");
    mpv_set_option_string(mpv, "idle", "yes");
    mpv_initialize(mpv);
    mpv_render_context* render = nullptr;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)}, {MPV_RENDER_PARAM_INVALID, nullptr}};
    mpv_render_context_create(&render, mpv, params);
    // libmpv may call the update callback from its own threads, hence the atomic. It is static
    // because a lambda passed as a plain function pointer cannot capture. The callback only raises
    // a flag, as libmpv forbids calling its API from there.
    static std::atomic<bool> update{false};
    mpv_render_context_set_update_callback(render, [](void*) { update = true; }, nullptr);
    QImage image(640, 360, QImage::Format_RGBX8888);
    std::vector<double> times;
    for (int i = 0; i <= kZaps; ++i) {
        const QByteArray url = channel(base, 1 + i % 4, ext).toUtf8();
        const char* cmd[] = {"loadfile", url.constData(), "replace", nullptr};
        QElapsedTimer t;
        t.start();
        mpv_command_async(mpv, 0, cmd);
        bool loaded = false, shown = false;
        while (!shown && t.elapsed() < 15000) {
            mpv_event* e = mpv_wait_event(mpv, 0.002);
            if (e->event_id == MPV_EVENT_FILE_LOADED)
                loaded = true;
            // exchange clears the flag before the update is queried, so a callback that comes in
            // during the query or the drawing is kept for the next turn.
            if (update.exchange(false) && (mpv_render_context_update(render) & MPV_RENDER_UPDATE_FRAME)) {
                int size[2] = {image.width(), image.height()};
                size_t stride = size_t(image.bytesPerLine());
                mpv_render_param r[] = {{MPV_RENDER_PARAM_SW_SIZE, size}, {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char*>("rgb0")},
                                        {MPV_RENDER_PARAM_SW_STRIDE, &stride}, {MPV_RENDER_PARAM_SW_POINTER, image.bits()},
                                        {MPV_RENDER_PARAM_INVALID, nullptr}};
                mpv_render_context_render(render, r);
                // A frame of the previous channel can still arrive after loadfile; it is drawn but
                // does not end the measurement until FILE_LOADED has been seen.
                shown = loaded;
            }
        }
        if (i > 0 && shown)
            times.push_back(double(t.nsecsElapsed()) / 1e6);
        QElapsedTimer play;
        play.start();
        while (play.elapsed() < 300) {
            mpv_wait_event(mpv, 0.005);
            if (update.exchange(false))
                mpv_render_context_update(render);
        }
    }
    // The render context must be freed before the core it belongs to is destroyed.
    mpv_render_context_free(render);
    mpv_terminate_destroy(mpv);
    return times;
}

std::pair<double, double> spread(const std::vector<double>& v)
{
    // min_element of an empty vector returns end(), which must not be dereferenced, so a run
    // without samples shows as 0..0.
    if (v.empty())
        return {0, 0};
    return {*std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end())};
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt reads this when the application object is built, so it has to be set before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    quorvel::GuardedGuiApplication app(argc, argv);
    QTemporaryDir data;
    DataDirectory::set(data.path());
    Storage::open(QString::fromLatin1(Storage::kDefault));
    bench::LargePanel panel;
    std::printf("zap time, call to first shown frame, %d zaps between 4 live channels on loopback: median [min..max]\n", kZaps);
    for (const char* ext : {"ts", "m3u8"}) {
        const auto bareTimes = zapBareMpv(panel.base(), ext);
        const double bare = bench::median(bareTimes);
        std::printf("%-5s bare libmpv loadfile          %7.1f ms [%.0f..%.0f]\n", ext, bare, spread(bareTimes).first, spread(bareTimes).second);
        for (const QString& backend : PlayerBackends::all()) {
            long long rss = 0;
            const auto times = zapEngine(backend, panel.base(), ext, &rss);
            const double ms = bench::median(times);
            // The ratio is printed for the mpv engine only, and only when bare is above zero,
            // which avoids a division by zero. An engine at 120 ms against 100 ms bare prints
            // 1.20.
            std::printf("%-5s %-4s engine                   %7.1f ms [%.0f..%.0f]%s   (RSS while playing %.0f MB)\n", ext, qPrintable(backend), ms,
                        spread(times).first, spread(times).second,
                        backend == QLatin1String("mpv") && bare > 0 ? qPrintable(QStringLiteral("  = %1 x bare").arg(ms / bare, 0, 'f', 2)) : "",
                        double(rss) / 1e6);
        }
    }
    return 0;
}
