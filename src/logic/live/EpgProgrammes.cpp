/*
 * Converts the panel's guide entries into a sorted list without overlaps, and answers questions
 * about it: what is on, how a time reads on the clock, and what the archive can play.
 * programmesOf() reads each time through epgTime(), in the zone that panelZone() picks; nowNext()
 * depends on the order it leaves. archiveUrl() needs that same panel zone, while clockTime() uses
 * the local one.
 */
#include "logic/live/EpgProgrammes.h"

#include "repository/api/IpTvApi.h"

#include <QDateTime>

#include <algorithm>
#include <charconv>
#include <limits>

namespace quorvel {

QTimeZone panelZone(const UserModel& user)
{
    if (user.serverInfo) {
        const QByteArray id = QByteArray::fromStdString(user.serverInfo->timezone()).trimmed();
        if (!id.isEmpty() && QTimeZone::isTimeZoneIdAvailable(id))
            return QTimeZone(id);
        // Still honoured where the system's zone database does not list them.
        if (id == "UTC" || id == "GMT")
            return QTimeZone::utc();
    }
    return QTimeZone::systemTimeZone();
}

std::optional<qint64> epgTime(std::string_view timestamp, std::string_view text, const QTimeZone& zone)
{
    qint64 seconds = 0;
    const auto [end, error] = std::from_chars(timestamp.data(), timestamp.data() + timestamp.size(), seconds);
    // The whole text must be the number; trailing characters, zero or a negative value fall
    // through to the date text.
    if (error == std::errc() && end == timestamp.data() + timestamp.size() && seconds > 0)
        return seconds;
    QString value = QString::fromUtf8(text.data(), qsizetype(text.size())).trimmed();
    if (value.isEmpty() || value == QLatin1String("null"))
        return std::nullopt;
    // Qt's ISO format expects a T between date and time.
    if (const int blank = value.indexOf(QLatin1Char(' ')); blank >= 0)
        value[blank] = QLatin1Char('T');
    QDateTime when = QDateTime::fromString(value, Qt::ISODate);
    if (!when.isValid())
        return std::nullopt;
    // A text without a zone is the panel's time.
    if (when.timeSpec() == Qt::LocalTime)
        when = QDateTime(when.date(), when.time(), zone);
    return when.toSecsSinceEpoch();
}

std::vector<EpgProgramme> programmesOf(const EpgList& list, const QTimeZone& zone)
{
    std::vector<EpgProgramme> programmes;
    programmes.reserve(list.size());
    for (const EpgModel& entry : list) {
        const auto start = epgTime(entry.startTimestamp(), entry.start(), zone);
        const auto end = epgTime(entry.stopTimestamp(), entry.end(), zone);
        if (!start || !end || *end <= *start)
            continue;
        // A field the panel left out reads as "null".
        auto text = [](QString value) {
            value = value.trimmed();
            return value == QLatin1String("null") ? QString() : value;
        };
        EpgProgramme& programme = programmes.emplace_back();
        programme.start = *start;
        programme.end = *end;
        programme.title = text(entry.decodedTitle());
        programme.description = text(entry.decodedDescription());
    }
    // Stable, so entries with equal starts keep the panel's order. The cut below then leaves only
    // the last of them: 10:00-10:30 followed by 10:00-11:00 makes the first end at 10:00, and it
    // is erased.
    std::stable_sort(programmes.begin(), programmes.end(), [](const EpgProgramme& a, const EpgProgramme& b) { return a.start < b.start; });
    // Overlaps: the earlier programme ends where the next begins (one that would vanish goes).
    for (size_t i = 0; i + 1 < programmes.size(); ++i)
        programmes[i].end = std::min(programmes[i].end, programmes[i + 1].start);
    std::erase_if(programmes, [](const EpgProgramme& p) { return p.end <= p.start; });
    return programmes;
}

// Needs the list sorted by start. In a gap between programmes `now` stays -1 while `next` is still
// found; after the last one both are -1.
NowNext nowNext(const std::vector<EpgProgramme>& programmes, qint64 now)
{
    NowNext result;
    for (size_t i = 0; i < programmes.size(); ++i) {
        if (programmes[i].start <= now && now < programmes[i].end)
            result.now = int(i);
        if (programmes[i].start > now) {
            result.next = int(i);
            break;
        }
    }
    return result;
}

namespace {

// The local zone's offset over the stretch of time between two of its transitions. Asking the
// C library's local time for each of the thousands of times a guide shows has it look at the
// zone's file again every time.
struct OffsetStretch {
    qint64 from = 1, to = 0;  // [from, to) in UTC seconds; empty at first
    int offset = 0;
    QByteArray zoneVariable;  // TZ when the stretch was found: another zone asks again
};

int localOffset(qint64 seconds)
{
    // One per thread, so no lock is needed.
    thread_local OffsetStretch stretch;
    const QByteArray zoneVariable = qgetenv("TZ");
    if (seconds >= stretch.from && seconds < stretch.to && zoneVariable == stretch.zoneVariable)
        return stretch.offset;
    const QDateTime at = QDateTime::fromSecsSinceEpoch(seconds);
    stretch.offset = at.offsetFromUtc();
    stretch.zoneVariable = zoneVariable;
    const QTimeZone zone = QTimeZone::systemTimeZone();
    // previousTransition() looks strictly before its argument; the added second includes a
    // transition falling exactly on `at`.
    const QTimeZone::OffsetData before = zone.previousTransition(at.addSecs(1));
    const QTimeZone::OffsetData after = zone.nextTransition(at);
    // The stretch is trusted only when the zone database agrees with the local time on it.
    if (!zone.isValid() || zone.offsetFromUtc(at) != stretch.offset) {
        // A stretch of one second: the offset is right for this moment, and any other second is
        // looked up afresh.
        stretch.from = seconds;
        stretch.to = seconds + 1;
        return stretch.offset;
    }
    // With no transition on a side the stretch is open there, so a zone that never changes is
    // looked up once.
    stretch.from = before.atUtc.isValid() ? before.atUtc.toSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    stretch.to = after.atUtc.isValid() ? after.atUtc.toSecsSinceEpoch() : std::numeric_limits<qint64>::max();
    return stretch.offset;
}

}  // namespace

QString clockTime(qint64 seconds)
{
    const qint64 local = seconds + localOffset(seconds);
    // The second modulo keeps times before 1970 positive: -3600 becomes 82800, which is 23:00.
    const int minuteOfDay = int(((local % 86400) + 86400) % 86400) / 60;
    const int hour = minuteOfDay / 60, minute = minuteOfDay % 60;
    const QChar text[] = {QChar(u'0' + hour / 10), QChar(u'0' + hour % 10), QChar(u':'), QChar(u'0' + minute / 10), QChar(u'0' + minute % 10)};
    return QString(text, 5);
}

std::optional<int> archiveDays(const ChannelLive& channel)
{
    if (channel.tvArchive() != "1")
        return std::nullopt;
    int days = 0;
    const auto text = channel.tvArchiveDuration();
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), days);
    // Leading digits are enough, so "7 days" gives 7; empty, zero, negative or overflowing text
    // gives nothing.
    if (error != std::errc() || days <= 0)
        return std::nullopt;
    return days;
}

bool inArchive(const EpgProgramme& programme, int days, qint64 now)
{
    // The start decides, not the end: with 3 days, a programme begun exactly 259200 seconds ago
    // still counts. The cast keeps the product from overflowing an int.
    return days > 0 && programme.start < now && programme.start >= now - qint64(days) * 86400;
}

QString archiveUrl(const UserModel& user, const QString& streamId, const EpgProgramme& programme, const QTimeZone& zone)
{
    // Rounded up so the last part-minute is not cut off: 3600 seconds give 60, 3601 give 61.
    const int minutes = int((programme.end - programme.start + 59) / 60);
    const QString start = QDateTime::fromSecsSinceEpoch(programme.start, zone).toString(QStringLiteral("yyyy-MM-dd:HH-mm"));
    return timeshiftUrl(user, streamId, minutes, start);
}

}  // namespace quorvel
