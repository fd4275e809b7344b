/*
 * Works out where a past programme on a playlist channel can be played from. archiveAddress first
 * turns down times that can't be served, then picks a template by the entry's catch-up mode, and
 * filled puts the times into it. flussonic and xtream return templates with placeholders rather
 * than finished addresses, so the five modes share one filling step. Nothing is kept between
 * calls, and the current time comes in as an argument.
 */
#include "repository/playlist/CatchupAddress.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

namespace quorvel::playlist {

namespace {

// Counted in characters of the template before it is filled; the finished address may be longer.
constexpr qsizetype kMaxTemplateChars = 8192;

// The pattern with its placeholders filled in one pass: what was put in is never read again.
QString filled(const QString& pattern, qint64 start, qint64 end, qint64 now)
{
    const qint64 duration = end - start;
    // The date fields are taken in UTC, so {H} and {d} don't shift with the time zone of the
    // machine.
    const QDateTime at = QDateTime::fromSecsSinceEpoch(start, QTimeZone::utc());
    // Names are matched whole with their closing brace, so "{utc}" can't match the start of
    // "{utcend}" and the order of the rows doesn't matter. Mind the case: {m} is the month and {M}
    // the minute, while Qt's formats are "MM" and "mm" for the same two.
    const std::pair<QLatin1String, QString> values[] = {
        {QLatin1String("${start}"), QString::number(start)},   {QLatin1String("${end}"), QString::number(end)},
        {QLatin1String("${now}"), QString::number(now)},       {QLatin1String("${timestamp}"), QString::number(now)},
        {QLatin1String("${duration}"), QString::number(duration)}, {QLatin1String("${offset}"), QString::number(now - start)},
        {QLatin1String("{utcend}"), QString::number(end)},     {QLatin1String("{utc}"), QString::number(start)},
        {QLatin1String("{start}"), QString::number(start)},    {QLatin1String("{end}"), QString::number(end)},
        {QLatin1String("{lutc}"), QString::number(now)},       {QLatin1String("{now}"), QString::number(now)},
        {QLatin1String("{duration}"), QString::number(duration)}, {QLatin1String("{offset}"), QString::number(now - start)},
        {QLatin1String("{Y}"), at.toString(QStringLiteral("yyyy"))}, {QLatin1String("{m}"), at.toString(QStringLiteral("MM"))},
        {QLatin1String("{d}"), at.toString(QStringLiteral("dd"))},   {QLatin1String("{H}"), at.toString(QStringLiteral("HH"))},
        {QLatin1String("{M}"), at.toString(QStringLiteral("mm"))},   {QLatin1String("{S}"), at.toString(QStringLiteral("ss"))},
    };
    const QStringView text(pattern);
    QString out;
    out.reserve(pattern.size() + 64);
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c != QLatin1Char('{') && c != QLatin1Char('$')) {
            out.append(c);
            ++i;
            continue;
        }
        const QStringView rest = text.sliced(i);
        // {duration:N}: the duration divided by N (minutes with 60).
        if (rest.startsWith(QLatin1String("{duration:"))) {
            // 10 is the length of "{duration:". Stopping at 28 allows at most 18 digits, which fit
            // a qint64. The test against 128 is needed because isDigit() also accepts the digits
            // of other scripts.
            qsizetype digits = 10;
            while (digits < rest.size() && digits < 28 && rest[digits].isDigit() && rest[digits].unicode() < 128)
                ++digits;
            if (digits > 10 && digits < rest.size() && rest[digits] == QLatin1Char('}')) {
                // "{duration:0}" divides by 1 instead of by zero. The division drops the rest:
                // 5430 seconds with {duration:60} give 90.
                const qint64 by = std::max<qint64>(1, rest.sliced(10, digits - 10).toLongLong());
                out += QString::number(duration / by);
                i += digits + 1;
                continue;
            }
        }
        bool replaced = false;
        for (const auto& [name, value] : values)
            if (rest.startsWith(name)) {
                out += value;
                i += name.size();
                replaced = true;
                break;
            }
        // An unknown placeholder stays in the address as written: its first character is copied
        // here and the scan goes on right behind it.
        if (!replaced) {
            out.append(c);
            ++i;
        }
    }
    return out;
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
    // The start must lie in the past, but the end need not: a programme that is still running gets
    // an address.
    if (catchup.mode.isEmpty() || catchup.mode == QLatin1String("disabled") || minutes <= 0 || startUtc >= nowUtc)
        return std::nullopt;
    // Zero days means no limit is known. The product is made in 64 bits because an int of seconds
    // overflows from 24856 days on.
    if (catchup.days > 0 && startUtc < nowUtc - qint64(catchup.days) * 86400)
        return std::nullopt;
    const qint64 endUtc = startUtc + qint64(minutes) * 60;
    // Stays empty for an unknown mode, for an empty source and for an address the mode's form
    // doesn't fit; all of these end in the one refusal below.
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
    // No real archive address is this long: a longer template is not worked on.
    if (!pattern || pattern->size() > kMaxTemplateChars)
        return std::nullopt;
    return filled(*pattern, startUtc, endUtc, nowUtc);
}

}  // namespace quorvel::playlist
