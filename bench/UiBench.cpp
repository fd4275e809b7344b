/*
 * Brings the program's shell up, signed in to a demo panel, and holds the caller until catalogue
 * and guide have settled, so that measuring starts from a steady state. Everything runs on the
 * interface thread: the waiting helpers turn its event loop themselves, and the stall probe's
 * timer can beat only while someone does so. A bench therefore starts the shell first, then hands
 * the probe work that keeps processing events, usually through those same helpers.
 */
#include "UiBench.h"

#include "logic/blocs/CatalogueBlocs.h"
#include "main/MyApp.h"
#include "logic/guide/GuideService.h"
#include "main/Translations.h"
#include "presentation/shell/Navigator.h"
#include "repository/api/BaseApi.h"
#include "repository/locale/DataDirectory.h"
#include "repository/locale/LocaleApi.h"
#include "repository/locale/Storage.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDateTime>

#include <cstdio>

using namespace quorvel;

namespace bench {

// Depth first, the item itself before its children, so the first match wins when a name occurs
// twice. It follows visual children, not QObject ownership, and a null item gives null.
QQuickItem* find(QQuickItem* item, const QString& name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = find(child, name))
            return found;
    return nullptr;
}

// The condition is tested before any event runs and once more at the end, so one that already
// holds returns at once and one met just at the limit still counts. It is called many times and
// must bear that.
bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

void pump(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

UiShell::UiShell(const QStringList& panelArguments) : panel_(panelArguments) { view_.resize(1280, 720); }

bool UiShell::start(const char* benchName)
{
    // The temporary directory is set before the first storage is opened.
    DataDirectory::set(data_.path());
    Storage::open(QString::fromLatin1(Storage::kDefault));
    Storage::open(QString::fromLatin1(Storage::kFavorites));
    Storage::open(QString::fromLatin1(Storage::kDownloads));
    Translations::instance().init();
    BaseApi::setDirectoryBase(panel_.base());
    // The signed-in user is written by hand instead of through a login. Its server address is the
    // demo panel's, and its server id matches the one saved below.
    const auto user = UserModel::parse(json::dump({{"user_info", {{"username", "demo"}, {"password", "demo"}}},
                                                    {"server_info", {{"server_url", panel_.base().toStdString()}}},
                                                    {"server_id", "1"}}));
    QCoro::waitFor(LocaleApi::saveUser(user));
    QString id = QStringLiteral("1");
    QCoro::waitFor(LocaleApi::saveServerID(std::move(id)));
    QDateTime time = QDateTime::currentDateTime();
    QCoro::waitFor(LocaleApi::saveLastRefreshDate(std::move(time)));
    if (!MyApp::instance().start(view_)) {
        std::fprintf(stderr, "%s: the shell did not start\n", benchName);
        return false;
    }
    view_.show();
    auto& app = MyApp::instance();
    // Movies, live channels and the home route must all be there in the same check; the series are
    // not waited for.
    if (!waitFor([&] {
            return app.movieCatyBloc().state().channels.size() >= 100000 && app.liveCatyBloc().state().channels.size() >= 20000 &&
                   Navigator::instance().currentRoute() == QLatin1String("/welcome");
        }, 120000)) {
        std::fprintf(stderr, "%s: the catalogue did not load\n", benchName);
        return false;
    }
    // The full guide is imported in the background once the catalogue is in: the measurements
    // start when it is (the guide's screens then read it).
    auto& guide = GuideService::instance();
    guide.setStartDelay(0);
    QElapsedTimer importing;
    importing.start();
    // Both halves are needed: before the import begins nothing is importing either, and only a set
    // time shows that one has finished. Running out of time is reported but does not fail the
    // start.
    if (!waitFor([&] { return guide.importedAt() > 0 && !guide.importing(); }, 300000))
        std::fprintf(stderr, "%s: the full guide was not imported (%s)\n", benchName, qPrintable(guide.error()));
    else
        std::fprintf(stderr, "%s: full guide of %lld programmes imported in %.1f s beside the shell\n", benchName,
                     guide.lastReport().programmesKept, importing.nsecsElapsed() / 1e9);
    pump(2000);
    return true;
}

StallProbe::StallProbe()
{
    // Qt's default coarse timers may drift by some percent; the precise type keeps the beat near 1
    // ms.
    heartbeat_.setTimerType(Qt::PreciseTimer);
    heartbeat_.setInterval(1);
    QObject::connect(&heartbeat_, &QTimer::timeout, [this] {
        // If a handler holds the thread for 80 ms, the next beat comes late and sees a gap of
        // about 80, which raises the longest gap and counts as one over 50.
        const double gap = beat_.nsecsElapsed() / 1e6;
        longest_ = std::max(longest_, gap);
        if (gap > 50) {
            ++over50_;
            if (qEnvironmentVariableIsSet("BENCH_TRACE"))
                std::fprintf(stderr, "stall %.1f ms at %.0f ms into the run\n", gap, run_.nsecsElapsed() / 1e6);
        }
        // Restarted last, so the time spent printing a trace line is not charged to the next gap.
        beat_.restart();
    });
}

// The work must return to the event loop on this thread. A blockage is seen only by the beat that
// follows it, so work that never processes events yields 0. The counters are reset, so one probe
// can measure several times.
double StallProbe::measure(const std::function<void()>& work)
{
    longest_ = 0;
    over50_ = 0;
    run_.start();
    beat_.start();
    heartbeat_.start();
    work();
    heartbeat_.stop();
    return longest_;
}

}  // namespace bench
