// Global search over the large demo catalogue (20,000 channels, 100,000 movies, 10,000 series, with
// names in Latin, Cyrillic and accented letters): the name indexes built once on a worker, then
// what each keystroke costs the interface thread: the three tabs' matches with the adult rule
// applied, and their result rows made ready for the screen. Median of nine runs per query.

#include "BenchSupport.h"
#include "core/ErrorZone.h"

#include "helpers/ParentalLock.h"
#include "logic/search/CatalogueSearch.h"
#include "repository/api/IpTvApi.h"

#include <QElapsedTimer>
#include <QVariantMap>

#include <cstdio>

using namespace quorvel;

namespace {

QVariantList rowsOf(const QVector<SearchHit>& hits)
{
    QVariantList rows;
    for (const SearchHit& hit : hits)
        rows.append(QVariantMap{{QStringLiteral("name"), hit.name}, {QStringLiteral("image"), hit.image}, {QStringLiteral("adult"), hit.adultFlag}});
    return rows;
}

bool adult(const QString& flag, const QString& name) { return ParentalLock::isItemAdult(flag, name); }

}  // namespace

int main(int argc, char** argv)
{
    quorvel::GuardedCoreApplication app(argc, argv);
    QByteArray liveBody, movieBody, seriesBody;
    {
        bench::LargePanel panel;
        const QString api = panel.base() + QStringLiteral("/player_api.php?username=demo&password=demo&action=");
        liveBody = bench::fetch(api + QStringLiteral("get_live_streams"));
        movieBody = bench::fetch(api + QStringLiteral("get_vod_streams"));
        seriesBody = bench::fetch(api + QStringLiteral("get_series"));
    }
    QElapsedTimer timer;
    timer.start();
    const auto live = search::indexLive(IpTvApi::decodeLive(liveBody));
    const auto movies = search::indexMovies(IpTvApi::decodeMovies(movieBody));
    const auto series = search::indexSeries(IpTvApi::decodeSeries(seriesBody));
    const size_t names = live.names.size() + movies.names.size() + series.names.size();
    std::printf("search: %zu names indexed on the worker in %.1f ms (decoding included)\n", names, timer.nsecsElapsed() / 1e6);

    double worst = 0;
    for (const char* typed : {"n", "ni", "nig", "night", "night s", "é", "été", "н", "ноч", "ночь", "öykü", "4242", "zzzz-no-match"}) {
        std::vector<double> perKey;
        qsizetype shown = 0;
        for (int run = 0; run < 9; ++run) {
            QElapsedTimer key;
            key.start();
            const QString query = search::queryOf(QString::fromUtf8(typed));
            const QVariantList a = rowsOf(search::liveHits(live, query, &adult));
            const QVariantList b = rowsOf(search::movieHits(movies, query, &adult));
            const QVariantList c = rowsOf(search::seriesHits(series, query, &adult));
            perKey.push_back(key.nsecsElapsed() / 1e6);
            shown = a.size() + b.size() + c.size();
        }
        const double ms = bench::median(perKey);
        worst = std::max(worst, ms);
        std::printf("search \"%s\": %lld rows in three tabs, %.2f ms on the interface thread\n", typed, static_cast<long long>(shown), ms);
    }
    std::printf("search: worst keystroke %.2f ms over %zu names (goal <= 5 ms)\n", worst, names);
    return 0;
}
