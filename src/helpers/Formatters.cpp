/*
 * Turns panel texts and player seconds into the strings shown on screen. The date functions parse
 * first and answer bad input with a fixed fallback or the text itself, never an exception, so
 * callers can show the result directly. Date texts without a zone count as local time, and dates
 * are written with English month names whatever the system language. Only the programme check
 * depends on the current time, which it takes from Clock.
 */
#include "helpers/Formatters.h"

#include <algorithm>
#include <cmath>

#include "helpers/Clock.h"
#include "helpers/DebugLog.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>

namespace quorvel {

namespace {

// The first format that yields a valid value wins. Callers get nullopt for empty or unknown text
// and decide on the fallback and the log line themselves.
std::optional<QDateTime> parseDateTime(const QString& text)
{
    for (const auto format : {Qt::ISODateWithMs, Qt::ISODate}) {
        QDateTime t = QDateTime::fromString(text.trimmed(), format);
        if (t.isValid())
            return t;
    }
    // "2026-12-15 20:00:00", the panels' usual form.
    QDateTime t = QDateTime::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (t.isValid())
        return t;
    return std::nullopt;
}

}  // namespace

QString getDurationMovie(const std::optional<QString>& text)
{
    if (!text)
        return {};
    const QStringList parts = text->split(QLatin1Char(':'));
    // The count of three must hold before parts[0] to parts[2] are read below: "45:10" splits into
    // two parts and ends as "error".
    bool ok = parts.size() == 3;
    for (const QString& part : parts) {
        bool digits = false;
        part.toInt(&digits);
        ok = ok && digits;
    }
    if (!ok) {
        debugLine(lcLogic(), QStringLiteral("Error: FormatException: not a duration: ") + *text);
        return QStringLiteral("error");
    }
    // Only the exact text "00" is dropped, so "0" still gives "0h". "00:45:00" becomes " 45m ",
    // with both joining blanks kept.
    auto piece = [](const QString& value, QChar unit) {
        return value == QLatin1String("00") ? QString() : value + unit;
    };
    return piece(parts[0], QLatin1Char('h')) + QLatin1Char(' ') + piece(parts[1], QLatin1Char('m')) + QLatin1Char(' ') +
           piece(parts[2], QLatin1Char('s'));
}

QString expirationDate(const std::optional<QString>& text)
{
    bool ok = false;
    // ok stays false when there is no text, so absent, empty and non-numeric input share one
    // fallback. A valid number is shown as a date in local time, so the day can differ from the
    // UTC one.
    const qint64 seconds = text ? text->trimmed().toLongLong(&ok) : 0;
    if (!ok)
        return QStringLiteral("error date");
    // "dd MMM, yyy": a three-letter year pattern prints the full year.
    return QLocale(QLocale::English).toString(QDateTime::fromSecsSinceEpoch(seconds), QStringLiteral("dd MMM, yyyy"));
}

QString releaseDateText(const std::optional<QString>& text)
{
    const QString value = text ? text->trimmed() : QString();
    if (value.isEmpty())
        return {};
    bool number = false;
    value.toLongLong(&number);
    // "1577836800" has ten digits and is read as seconds, the start of 2020 in UTC. "2020" has
    // four, is no ISO date either, and so comes back unchanged at the end.
    if (number && value.size() > 4)  // a lone year stays as it is
        return expirationDate(value);
    // Cutting to ten characters drops a time part: "2020-01-01 12:00:00" is parsed as
    // "2020-01-01".
    const QDate date = QDate::fromString(value.left(10), Qt::ISODate);
    if (date.isValid())
        return QLocale(QLocale::English).toString(date, QStringLiteral("dd MMM, yyyy"));
    return value;
}

QString getTimeFromDate(const QString& text)
{
    const auto t = parseDateTime(text);
    if (!t) {
        debugLine(lcLogic(), QStringLiteral("Error: FormatException: Invalid date format ") + text);
        return {};
    }
    const QLocale english(QLocale::English);
    return english.toString(*t, QStringLiteral("HH:mm")) + QLatin1Char(' ') + english.toString(*t, QStringLiteral("AP"));
}

bool checkEpgTimeIsNow(const QString& start, const QString& end)
{
    const auto from = parseDateTime(start);
    const auto to = parseDateTime(end);
    if (!from || !to) {
        // One text is logged: the end if the start was readable, otherwise the start, even when
        // both are bad.
        debugLine(lcLogic(), QStringLiteral("Error: FormatException: Invalid date format ") + (from ? end : start));
        return false;
    }
    const QDateTime now = Clock::instance().nowLocal();
    // Both bounds are exclusive, so when one programme ends at the instant the next begins,
    // neither counts as running at that instant.
    return now > *from && now < *to;
}

QString getLanguageName(const QString& code)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("en"), QStringLiteral("English")}, {QStringLiteral("ar"), QStringLiteral(" العربية")},
        {QStringLiteral("de"), QStringLiteral("Deutsch")},  {QStringLiteral("es"), QStringLiteral("Español")},
        {QStringLiteral("fr"), QStringLiteral("French")},   {QStringLiteral("hi"), QStringLiteral("Hindi")},
        {QStringLiteral("it"), QStringLiteral("Italian")},  {QStringLiteral("ru"), QStringLiteral("Russian")},
        {QStringLiteral("tr"), QStringLiteral("Turkish")},
    };
    return names.value(code, QStringLiteral("Unknown"));
}

QString positionText(double seconds)
{
    // NaN and infinity become 0 before the cast, because converting them to int is undefined.
    // Fractions are cut, so 59.9 still shows "00:59".
    const int total = int(std::max(0.0, std::floor(std::isfinite(seconds) ? seconds : 0.0)));
    // For 3723 seconds: h is 1, m is 62 % 60 = 2 and s is 3, giving "1:02:03".
    const int h = total / 3600, m = total / 60 % 60, s = total % 60;
    const QString ms = QStringLiteral("%1:%2").arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
    return h > 0 ? QString::number(h) + QLatin1Char(':') + ms : ms;
}

QString formatDuration(double seconds)
{
    const int total = int(std::max(0.0, std::floor(std::isfinite(seconds) ? seconds : 0.0)));
    const int h = total / 3600;
    // Below 3600 positionText adds no hour part, so the padded hour can be put in front here: 3723
    // leaves 123, which gives "02:03" and then "01:02:03".
    const QString ms = positionText(total % 3600);
    return h > 0 ? QStringLiteral("%1:").arg(h, 2, 10, QLatin1Char('0')) + ms : ms;
}

}  // namespace quorvel
