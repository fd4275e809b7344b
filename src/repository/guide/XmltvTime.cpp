/*
 * Turns a guide's time texts into UTC seconds, and shift values in hours into signed seconds. A
 * time is read in two parts: the leading run of digits gives date and clock, which are
 * range-checked before daysFromCivil() makes a day count of them, and the rest is the zone, whose
 * offset is applied last. A refused text gives nullopt, so 0 stays a valid result, the start of
 * 1970.
 */
#include "repository/guide/XmltvTime.h"

#include <QByteArray>

#include <cmath>

namespace quorvel::guide {

namespace {

// The digits at [from, from + count) as a number; nothing when one is not a digit.
std::optional<int> digits(QByteArrayView text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
qint64 daysFromCivil(qint64 y, unsigned m, unsigned d)
{
    // The year is counted from March, so that a leap day comes at its very end: 1 March is day 0,
    // and 1 January is day 306 of the year before.
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 this is era 4 and year 369 of it: 584388 + 135080 - 719468 = 0.
    return era * 146097 + qint64(doe) - 719468;
}

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysIn(int y, int m)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : days[m - 1];
}

}  // namespace

std::optional<qint64> parseXmltvTime(QByteArrayView text)
{
    text = text.trimmed();
    qsizetype length = 0;
    while (length < text.size() && text[length] >= '0' && text[length] <= '9')
        ++length;
    if (length != 8 && length != 10 && length != 12 && length != 14)
        return std::nullopt;
    // The run holds digits only and at least 8 of them, so each dereference finds a value.
    const int year = *digits(text, 0, 4), month = *digits(text, 4, 2), day = *digits(text, 6, 2);
    const int hour = length >= 10 ? *digits(text, 8, 2) : 0;
    const int minute = length >= 12 ? *digits(text, 10, 2) : 0;
    const int second = length >= 14 ? *digits(text, 12, 2) : 0;
    // Second 60 is let through for leap seconds and counts as the first second of the next minute.
    if (month < 1 || month > 12 || day < 1 || day > daysIn(year, month) || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    qint64 utc = daysFromCivil(year, unsigned(month), unsigned(day)) * 86400 + hour * 3600 + minute * 60 + second;

    QByteArrayView zone = text.sliced(length).trimmed();
    if (zone.isEmpty() || zone == "Z" || zone == "UTC" || zone == "GMT")
        return utc;
    if ((zone[0] != '+' && zone[0] != '-') || (zone.size() != 5 && zone.size() != 6))
        return std::nullopt;  // a zone name: its offset is unknown
    // "+hhmm", also seen as "+hh:mm".
    const QByteArray compact =
        zone.size() == 6 && zone[3] == ':' ? zone.sliced(1, 2).toByteArray() + zone.sliced(4, 2).toByteArray() : zone.sliced(1).toByteArray();
    if (compact.size() != 4)
        return std::nullopt;
    const auto hours = digits(compact, 0, 2), minutes = digits(compact, 2, 2);
    if (!hours || !minutes || *hours > 14 || *minutes > 59)
        return std::nullopt;
    const qint64 offset = qint64(*hours) * 3600 + qint64(*minutes) * 60;
    // A zone ahead of UTC shows a later clock, so its offset is taken off: 12:00 +0100 is 11:00
    // UTC.
    return zone[0] == '+' ? utc - offset : utc + offset;
}

std::optional<qint64> parseShiftHours(QByteArrayView text)
{
    QByteArray value = text.trimmed().toByteArray();
    value.replace(',', '.');
    if (value.startsWith('+'))
        value.remove(0, 1);
    bool ok = false;
    const double hours = value.toDouble(&ok);
    if (!ok || !std::isfinite(hours) || std::abs(hours) > 48)
        return std::nullopt;
    return qint64(std::llround(hours * 3600));
}

}  // namespace quorvel::guide
