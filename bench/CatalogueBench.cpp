// Loading the large catalogue (100,000 movies, 20,000 channels, 10,000 series) the way the refresh
// screen does, while a 1 ms timer on the UI thread records the longest gap between its ticks; then
// a second start that takes all six lists from the response cache, with the panel gone.

#include "BenchSupport.h"

#include "core/ErrorZone.h"
#include "repository/api/CacheManager.h"
#include "repository/api/IpTvApi.h"
#include "repository/locale/DataDirectory.h"
#include "repository/locale/LocaleApi.h"
#include "repository/locale/Storage.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace quorvel;

namespace {

struct StallProbe {
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    StallProbe()
    {
        timer.setTimerType(Qt::PreciseTimer);
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        clock.start();
        timer.start();
    }
};

QCoro::Task<size_t> loadAll()
{
    auto& api = IpTvApi::instance();
    size_t total = 0;
    QString actionValue = QStringLiteral("get_live_categories");
    total += (co_await api.getCategories(std::move(actionValue))).size();
    total += (co_await api.getAllLiveChannels()).size();
    QString actionArgument = QStringLiteral("get_vod_categories");
    total += (co_await api.getCategories(std::move(actionArgument))).size();
    total += (co_await api.getAllMovieChannels()).size();
    QString action = QStringLiteral("get_series_categories");
    total += (co_await api.getCategories(std::move(action))).size();
    total += (co_await api.getAllSeriesChannels()).size();
    co_return total;
}

}  // namespace

int main(int argc, char** argv)
{
    GuardedCoreApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});  // the request trace is not the point here
    QTemporaryDir data;
    DataDirectory::set(data.path());
    Storage::open(QStringLiteral("settings"));

    auto panel = std::make_unique<bench::LargePanel>();
    const auto user = UserModel::parse(json::dump(
        {{"user_info", {{"username", "demo"}, {"password", "demo"}}}, {"server_info", {{"server_url", panel->base().toStdString()}}}}));
    QCoro::waitFor(LocaleApi::saveUser(user));
    QCoro::waitFor(CacheManager::instance().init());

    size_t total = 0;
    qint64 longestGap = 0;
    QElapsedTimer loadTimer;
    {
        StallProbe probe;
        loadTimer.start();
        total = QCoro::waitFor(loadAll());
        longestGap = probe.longest;
    }
    std::printf("first load over loopback: %zu records in %lld ms; longest UI-thread gap %.1f ms (goal <= 50 ms)\n", total,
                loadTimer.elapsed(), longestGap / 1e6);

    // Let the worker finish its files, then start again with the panel gone.
    CacheManager::instance().shutdown();
    panel.reset();
    QElapsedTimer secondStart;
    secondStart.start();
    qint64 cacheReadyMs = 0;
    size_t cached = 0;
    {
        StallProbe probe;
        QCoro::waitFor(CacheManager::instance().init());
        cacheReadyMs = secondStart.elapsed();
        cached = QCoro::waitFor(loadAll());
        longestGap = probe.longest;
    }
    std::printf("second start: cache worker reported after %lld ms; all six lists (%zu records) in memory %lld ms after the worker "
                "started (goal <= 1000 ms); longest UI-thread gap %.1f ms\n",
                cacheReadyMs, cached, secondStart.elapsed(), longestGap / 1e6);
    CacheManager::instance().shutdown();
    Storage::closeAll();
    return cached == total ? 0 : 1;
}
