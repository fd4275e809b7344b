// From process start to the home screen painted with its catalogue rows, in the real program
// (offscreen), for a signed-in profile whose large catalogue (100,000 movies, 20,000 channels,
// 10,000 series) is already in the response cache. The clock runs from starting `quorvel` to its
// "Home: catalogue rows painted" line, which also carries the program's longest interface-thread
// stall since the home screen started. Warm runs have the files in the page cache; a cold run,
// measured when the page cache can be dropped (root, or sudo without a password), reads the
// program, its libraries and the cached catalogue from the disk. Then the same for a profile signed
// in with the panel's M3U playlist of that catalogue, whose first session kept the lists made from
// it (a start shows them and reads the playlist from the response cache behind them).
// The floor, measured in the same run, is a bare Qt Quick program drawing its first frame and then
// reading and decoding the same cached answers (home-start-floor).

#include "BenchSupport.h"

#include "core/ErrorZone.h"
#include "logic/controllers/OwnSignIn.h"
#include "platform/secrets/SecretBox.h"
#include "repository/api/CacheManager.h"
#include "repository/api/IpTvApi.h"
#include "repository/locale/DataDirectory.h"
#include "repository/locale/LocaleApi.h"
#include "repository/locale/Storage.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cstdio>

#include <unistd.h>

using namespace quorvel;

namespace {

QCoro::Task<void> fillCache()
{
    auto& api = IpTvApi::instance();
    for (const char* name : {"get_live_categories", "get_vod_categories", "get_series_categories"}) {
        QString action = QString::fromLatin1(name);
        co_await api.getCategories(std::move(action));
    }
    co_await api.getAllLiveChannels();
    co_await api.getAllMovieChannels();
    co_await api.getAllSeriesChannels();
}

QString stallNote;
QByteArray lastOutput;

// Milliseconds from starting `binary` to the line that starts with `marker`, or -1. The program's
// output until then lands in lastOutput.
qint64 startToLine(const QString& binary, const QStringList& arguments, const QByteArray& marker)
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=false;quorvel.ui.debug=true"));
    env.insert(QStringLiteral("QUORVEL_STALL_PROBE"), QStringLiteral("1"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    program.start(binary, arguments);
    qint64 reached = -1;
    QByteArray seen;
    while (reached < 0 && clock.elapsed() < 60000 && program.waitForReadyRead(60000)) {
        seen += program.readAll();
        const qsizetype at = seen.indexOf(marker);
        if (at >= 0 && seen.indexOf('\n', at) > 0) {
            reached = clock.elapsed();
            stallNote = QString::fromUtf8(seen.mid(at, seen.indexOf('\n', at) - at));
        }
    }
    if (reached < 0)
        std::fprintf(stderr, "%s never said \"%s\"; it said:\n%s\n", qPrintable(binary), marker.constData(), seen.right(3000).constData());
    program.kill();
    program.waitForFinished();
    lastOutput = seen;
    return reached;
}

// Milliseconds from starting the program to its painted home, or -1. The program's own note of
// its longest interface-thread stall until then lands in stallNote.
qint64 startToPaintedHome(const QString& directory, const QString& data)
{
    return startToLine(QStringLiteral(QUORVEL_BIN_DIR "/quorvel"), {QStringLiteral("--directory"), directory, QStringLiteral("--data-dir"), data},
                       "Home: catalogue rows painted");
}

// The floor: a bare Qt Quick program's first frame, then the same cached answers read and decoded.
qint64 floorRun(const QString& data)
{
    return startToLine(QStringLiteral(QUORVEL_BIN_DIR "/home-start-floor"), {QDir(data).filePath(QStringLiteral("api_cache"))},
                       "floor: done");
}

// The start-up log's steps that took 25 ms or more, from the last run's output.
void printSlowSteps()
{
    const QList<QByteArray> lines = lastOutput.split('\n');
    QDateTime previous;
    QByteArray previousLine;
    for (const QByteArray& line : lines) {
        const QDateTime at = QDateTime::fromString(QString::fromLatin1(line.left(23)), QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
        if (!at.isValid())
            continue;
        if (previous.isValid() && previous.msecsTo(at) >= 25)
            std::printf("    %4lld ms after: %s\n", static_cast<long long>(previous.msecsTo(at)), previousLine.left(110).constData());
        previous = at;
        previousLine = line.mid(27);
    }
}

qint64 medianOf(const std::vector<qint64>& values)
{
    return static_cast<qint64>(bench::median(std::vector<double>(values.begin(), values.end())));
}

bool dropPageCache()
{
    if (::geteuid() == 0) {
        ::sync();
        QFile drop(QStringLiteral("/proc/sys/vm/drop_caches"));
        return drop.open(QIODevice::WriteOnly) && drop.write("3\n") == 2;
    }
    return QProcess::execute(QStringLiteral("sudo"), {QStringLiteral("-n"), QStringLiteral("sh"), QStringLiteral("-c"),
                                                     QStringLiteral("sync; echo 3 > /proc/sys/vm/drop_caches")}) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    GuardedCoreApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    bench::LargePanel panel;
    QTemporaryDir data;
    {
        // A signed-in profile, refreshed just now, with its catalogue in the cache.
        DataDirectory::set(data.path());
        Storage::open(QStringLiteral("settings"));
        const auto user = UserModel::parse(json::dump({{"user_info", {{"username", "demo"}, {"password", "demo"}}},
                                                        {"server_info", {{"server_url", panel.base().toStdString()}}},
                                                        {"server_id", "1"}}));
        QCoro::waitFor(LocaleApi::saveUser(user));
        QString id = QStringLiteral("1");
        QCoro::waitFor(LocaleApi::saveServerID(std::move(id)));
        QDateTime timeArgument = QDateTime::currentDateTime();
        QCoro::waitFor(LocaleApi::saveLastRefreshDate(std::move(timeArgument)));
        QCoro::waitFor(CacheManager::instance().init());
        QCoro::waitFor(fillCache());
        CacheManager::instance().shutdown();
        Storage::closeAll();
    }
    std::vector<qint64> warm;
    std::vector<qint64> floor;
    for (int run = 0; run < 4; ++run) {
        const qint64 ms = startToPaintedHome(panel.base(), data.path());
        if (ms < 0)
            return 1;
        const QString programStall = stallNote;
        const qint64 floorMs = floorRun(data.path());
        if (floorMs < 0)
            return 1;
        if (run > 0) {  // the first run warms the page cache
            warm.push_back(ms);
            floor.push_back(floorMs);
        }
        std::printf("run %d: %lld ms (floor %lld ms); %s\n", run + 1, static_cast<long long>(ms), static_cast<long long>(floorMs),
                    qPrintable(programStall));
    }
    startToPaintedHome(panel.base(), data.path());
    std::printf("  the start-up log's slow steps (last run):\n");
    printSlowSteps();
    const qint64 warmMs = medianOf(warm);
    const qint64 floorMs = medianOf(floor);
    std::printf("start to painted home (large catalogue cached): warm %lld ms median of %zu; floor (bare Qt Quick frame + reading and "
                "decoding the cached answers) %lld ms; ratio %.2f (goal <= 1.5)\n",
                static_cast<long long>(warmMs), warm.size(), static_cast<long long>(floorMs), floorMs > 0 ? double(warmMs) / double(floorMs) : 0.0);
    QTemporaryDir playlistData;
    {
        DataDirectory::set(playlistData.path());
        SecretBox::resetKeys();  // the new folder's profile is sealed with its own key
        Storage::open(QStringLiteral("settings"));
        QCoro::waitFor(CacheManager::instance().init());
        const QString link = panel.base() + QStringLiteral("/get.php?username=demo&password=demo&type=m3u_plus");
        const QString noGuide;
        const SignInResult signedIn = QCoro::waitFor(signInWithPlaylist(link, noGuide));
        if (!signedIn.user) {
            std::fprintf(stderr, "the playlist sign-in failed: %s\n", qPrintable(signedIn.detail));
            return 1;
        }
        QDateTime time = QDateTime::currentDateTime();
        QCoro::waitFor(LocaleApi::saveLastRefreshDate(std::move(time)));
        QCoro::waitFor(fillCache());  // the first session's home asked for the lists
        CacheManager::instance().shutdown();
        Storage::closeAll();
    }
    std::vector<qint64> playlistWarm;
    for (int run = 0; run < 4; ++run) {
        const qint64 ms = startToPaintedHome(panel.base(), playlistData.path());
        if (ms < 0)
            return 1;
        if (run > 0)  // the first run warms the page cache
            playlistWarm.push_back(ms);
        std::printf("playlist run %d: %lld ms; %s\n", run + 1, static_cast<long long>(ms), qPrintable(stallNote));
    }
    std::printf("start to painted home (the same catalogue as a cached M3U playlist): warm %lld ms median of %zu (the panel's: %lld ms)\n",
                static_cast<long long>(bench::median(std::vector<double>(playlistWarm.begin(), playlistWarm.end()))), playlistWarm.size(),
                static_cast<long long>(warmMs));
    DataDirectory::set(data.path());
    if (dropPageCache()) {
        const qint64 cold = startToPaintedHome(panel.base(), data.path());
        const qint64 coldFloor = dropPageCache() ? floorRun(data.path()) : -1;
        std::printf("start to painted home (large catalogue cached): cold page cache %lld ms; floor %lld ms; ratio %.2f\n",
                    static_cast<long long>(cold), static_cast<long long>(coldFloor), coldFloor > 0 ? double(cold) / double(coldFloor) : 0.0);
    } else {
        std::printf("start to painted home: cold page cache not measured (dropping the page cache needs root)\n");
    }
    return 0;
}
