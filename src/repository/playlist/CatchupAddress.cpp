/*
 * Builds the address that replays a past programme of a playlist entry. archiveAddress() first
 * checks that the start lies in the past and within the archive's days, then picks an address
 * pattern by catch-up mode, either from the playlist's own source or derived from the live
 * address. filled() finally puts the times into the pattern's placeholders, so the mode helpers
 * can leave {utc} or {duration:60} in their results.
 */
#include "repository/playlist/CatchupAddress.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

namespace quorvel::playlist {

namespace {

QString filled(QString pattern, qint64 start, qint64 end, qint64 now)
{
    const qint64 duration = end - start;
    const QDateTime at = QDateTime::fromSecsSinceEpoch(start, QTimeZone::utc());
    // {duration:N}: the duration divided by N (minutes with 60).
    static const QRegularExpression divided(QStringLiteral("\\{duration:(\\d+)\\}"));
    // Each pass replaces one match by plain digits, which cannot match again, so the loop ends.
    // With a duration of 5400 seconds, {duration:60} becomes 90; the lower bound of 1 keeps
    // {duration:0} from dividing by zero.
    for (auto match = divided.match(pattern); match.hasMatch(); match = divided.match(pattern)) {
        const qint64 by = std::max<qint64>(1, match.captured(1).toLongLong());
        pattern.replace(match.capturedStart(), match.capturedLength(), QString::number(duration / by));
    }
    // Order matters: "{start}" is also the tail of "${start}", so replacing the short form first
    // would leave a stray "$" before the number. Matching is case-sensitive, which keeps {m}
    // (month) apart from {M} (minute). The calendar parts are in UTC.
    const std::pair<const char*, QString> values[] = {
        {"${start}", QString::number(start)},   {"${end}", QString::number(end)},         {"${now}", QString::number(now)},
        {"${timestamp}", QString::number(now)}, {"${duration}", QString::number(duration)}, {"${offset}", QString::number(now - start)},
        {"{utcend}", QString::number(end)},     {"{utc}", QString::number(start)},        {"{start}", QString::number(start)},
        {"{end}", QString::number(end)},        {"{lutc}", QString::number(now)},         {"{now}", QString::number(now)},
        {"{duration}", QString::number(duration)}, {"{offset}", QString::number(now - start)},
        {"{Y}", at.toString(QStringLiteral("yyyy"))}, {"{m}", at.toString(QStringLiteral("MM"))}, {"{d}", at.toString(QStringLiteral("dd"))},
        {"{H}", at.toString(QStringLiteral("HH"))},   {"{M}", at.toString(QStringLiteral("mm"))}, {"{S}", at.toString(QStringLiteral("ss"))},
    };
    for (const auto& [name, value] : values)
        pattern.replace(QLatin1String(name), value);
    return pattern;
}

std::optional<QString> flussonic(const QString& address)
{
    // http(s)://host/<channel>/<index|video|...>.m3u8?query  or  http(s)://host/<channel>/mpegts?query
    static const QRegularExpression form(QStringLiteral("^(https?://[^/]+)/(.+)/([^/?]*?)(mpegts|\\.m3u8)(\\?.*)?$"));
    const auto match = form.match(address);
    if (!match.hasMatch())
        return std::nullopt;
    const QString host = match.captured(1), channel = match.captured(2), query = match.captured(5);
    if (match.captured(4) == QLatin1String("mpegts"))
        return host + QLatin1Char('/') + channel + QStringLiteral("/timeshift_abs-{utc}.ts") + query;
    const QString list = match.captured(3).isEmpty() ? QStringLiteral("index") : match.captured(3);
    return host + QLatin1Char('/') + channel + QLatin1Char('/') + list + QStringLiteral("-{utc}-{duration}.m3u8") + query;
}

std::optional<QString> xtream(const QString& address)
{
    // http(s)://host[/live]/<user>/<password>/<id>[.ext]
    static const QRegularExpression form(QStringLiteral("^(https?://[^/]+)(?:/live)?/([^/]+)/([^/]+)/(\\d+)(?:\\.\\w+)?$"));
    const auto match = form.match(address);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1) + QStringLiteral("/timeshift/") + match.captured(2) + QLatin1Char('/') + match.captured(3) +
           QStringLiteral("/{duration:60}/{Y}-{m}-{d}:{H}-{M}/") + match.captured(4) + QStringLiteral(".ts");
}

}  // namespace

std::optional<QString> archiveAddress(const Entry& entry, qint64 startUtc, int minutes, qint64 nowUtc)
{
    const Catchup& catchup = entry.catchup;
    if (catchup.mode.isEmpty() || catchup.mode == QLatin1String("disabled") || minutes <= 0 || startUtc >= nowUtc)
        return std::nullopt;
    // Zero or negative days set no limit. With 3 days, a start more than 259200 seconds ago is
    // refused. The cast widens to 64 bits before multiplying, so a large day count cannot overflow
    // int.
    if (catchup.days > 0 && startUtc < nowUtc - qint64(catchup.days) * 86400)
        return std::nullopt;
    // The end may lie after now, because a programme that is still running passes the checks
    // above.
    const qint64 endUtc = startUtc + qint64(minutes) * 60;
    std::optional<QString> pattern;
    if (catchup.mode == QLatin1String("default")) {
        if (!catchup.source.isEmpty())
            pattern = catchup.source;
    } else if (catchup.mode == QLatin1String("append")) {
        if (!catchup.source.isEmpty())
            pattern = entry.address + catchup.source;
    } else if (catchup.mode == QLatin1String("shift")) {
        pattern = entry.address + (entry.address.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) +
                  QStringLiteral("utc={utc}&lutc={lutc}");
    } else if (catchup.mode == QLatin1String("flussonic")) {
        pattern = flussonic(entry.address);
    } else if (catchup.mode == QLatin1String("xc")) {
        pattern = xtream(entry.address);
    }
    // Reached without a pattern when the mode is not one of these, its source is empty, or the
    // live address does not have the expected form.
    if (!pattern)
        return std::nullopt;
    return filled(*pattern, startUtc, endUtc, nowUtc);
}

}  // namespace quorvel::playlist
