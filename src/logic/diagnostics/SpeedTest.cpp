/*
 * Measures the signed-in user's server with two requests, one small for latency and one large for
 * throughput, and turns the figures into grades, colours and text. The latency is handed over
 * through a callback before the download begins, while the throughput comes with the final result.
 * A failure is reported in the result's error field.
 */
#include "logic/diagnostics/SpeedTest.h"

#include "repository/api/HttpClient.h"
#include "repository/api/IpTvApi.h"
#include "repository/locale/LocaleApi.h"

#include <QElapsedTimer>

#include <algorithm>

namespace quorvel {

namespace speed {

// Tiny or very short transfers give no value, as their rate would be mostly noise. Megabits are
// decimal: 5,000,000 bytes in 2000 ms are 40 megabits over 2 seconds, so 20.
std::optional<double> throughputMbps(qint64 bytes, qint64 elapsedMs)
{
    if (bytes < 1024 || elapsedMs < 50)
        return std::nullopt;
    return double(bytes) * 8 / 1'000'000 / (double(elapsedMs) / 1000);
}

// Each bound belongs to the better grade, so exactly 8 is good.
QString gradeKey(double mbps)
{
    if (mbps >= 25)
        return QStringLiteral("speed_excellent");
    if (mbps >= 8)
        return QStringLiteral("speed_good");
    if (mbps >= 3)
        return QStringLiteral("speed_fair");
    return QStringLiteral("speed_poor");
}

// Shares the bounds 25 and 8 with gradeKey and must move with them; fair and poor are both red.
QString gradeColour(double mbps)
{
    if (mbps >= 25)
        return QStringLiteral("green");
    return mbps >= 8 ? QStringLiteral("yellow") : QStringLiteral("red");
}

// Units step by 1024, unlike the decimal megabits above: 1536 bytes show as "1.5 KB".
QString bytesText(qint64 bytes)
{
    if (bytes >= 1024 * 1024)
        return QString::number(double(bytes) / 1024 / 1024, 'f', 2) + QStringLiteral(" MB");
    if (bytes >= 1024)
        return QString::number(double(bytes) / 1024, 'f', 1) + QStringLiteral(" KB");
    return QString::number(bytes) + QStringLiteral(" B");
}

// The first entry other than "other" decides, so the list's order matters. An empty list means
// offline; no answer, or only "other" entries, means unknown.
QString connectionLabel(const std::optional<QList<Connection>>& connections, const std::function<QString(const QString&)>& translate)
{
    if (connections) {
        for (Connection c : *connections) {
            switch (c) {
            case Connection::wifi: return QStringLiteral("Wi-Fi");
            case Connection::ethernet: return QStringLiteral("Ethernet");
            case Connection::mobile: return translate(QStringLiteral("connection_cellular"));
            case Connection::none: return translate(QStringLiteral("connection_offline"));
            case Connection::other: break;
            }
        }
        if (connections->isEmpty())
            return translate(QStringLiteral("connection_offline"));
    }
    return translate(QStringLiteral("connection_unknown"));
}

}  // namespace speed

namespace {
// Stands in as the latency when the ping gets no answer; the download is still tried afterwards.
constexpr qint64 kUnreachableMs = 99'000;
// The movie list of the largest panels is tens of megabytes; more than this is not needed for a
// measurement and is not read.
constexpr qint64 kMaxBytes = 256LL * 1024 * 1024;
}  // namespace

QCoro::Task<SpeedTestResult> runSpeedTest(QPointer<QObject> owner, std::function<void(qint64, qint64)> progress,
                                         std::function<void(qint64 latencyMs)> latencyKnown)
{
    SpeedTestResult result;
    const auto user = LocaleApi::getUser();
    if (!user || !user->serverInfo || !user->serverInfo->serverUrl() || user->serverInfo->serverUrl()->empty()) {
        result.error = QStringLiteral("speed_test_no_server");
        co_return result;
    }
    QString base = QString::fromStdString(*user->serverInfo->serverUrl());
    // Keeps the joined address from getting a double slash.
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);

    // The round trip of one small request; any answer counts.
    HttpRequest ping = HttpRequest::get(QUrl(base + QStringLiteral("/player_api.php")), true);
    ping.limits.silenceMs = 5000;
    ping.limits.totalMs = 5000;
    ping.limits.maxBodyBytes = 1024 * 1024;
    ping.owner = owner;
    QElapsedTimer clock;
    clock.start();
    const HttpResponse pong = co_await HttpClient::instance().send(std::move(ping));
    // An error status still proves a round trip, so any positive status counts as reached.
    const bool reached = pong.status > 0;
    result.latencyMs = reached ? std::max<qint64>(1, clock.elapsed()) : kUnreachableMs;  // under a millisecond shows as 1
    // The owner may have been destroyed during the wait, and the callback must not run then.
    if (!owner)
        co_return result;
    latencyKnown(result.latencyMs);

    // The throughput: the whole movie list, as raw bytes, never kept in the response cache.
    const std::optional<QUrl> url = IpTvApi::requestAddress(*user, QStringLiteral("get_vod_streams"), {}, {}, true);
    if (!url) {
        result.error = QStringLiteral("speed_test_no_server");
        co_return result;
    }
    HttpRequest download = HttpRequest::get(*url, true);
    download.limits.silenceMs = 12000;
    download.limits.maxBodyBytes = kMaxBytes;
    download.progress = std::move(progress);
    download.owner = owner;
    // Restarted so the ping is left out; the wait for the download's first byte is included.
    clock.restart();
    const HttpResponse answer = co_await HttpClient::instance().send(std::move(download));
    const qint64 elapsed = clock.elapsed();
    // An answer with an error status still delivered a body, which is measured below; other
    // failures end the test.
    if (!answer.error.isEmpty() && answer.failure != HttpFailure::Status) {
        result.error = answer.error;
        co_return result;
    }
    result.mbps = speed::throughputMbps(answer.body.size(), elapsed);
    if (!result.mbps)
        result.error = QStringLiteral("Insufficient data for measurement");
    co_return result;
}

}  // namespace quorvel
