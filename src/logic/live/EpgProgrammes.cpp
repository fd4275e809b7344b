#include "logic/live/EpgProgrammes.h"

#include "repository/api/IpTvApi.h"

#include <QDateTime>

#include <algorithm>
#include <charconv>

namespace quorvel {

QTimeZone panelZone(const UserModel& user)
{
    if (user.serverInfo) {
        const QByteArray id = QByteArray::fromStdString(user.serverInfo->timezone()).trimmed();
        if (!id.isEmpty() && QTimeZone::isTimeZoneIdAvailable(id))
            return QTimeZone(id);
        if (id == "UTC" || id == "GMT")
            return QTimeZone::utc();
    }
    return QTimeZone::systemTimeZone();
}

std::optional<qint64> epgTime(std::string_view timestamp, std::string_view text, const QTimeZone& zone)
{
    qint64 seconds = 0;
    const auto [end, error] = std::from_chars(timestamp.data(), timestamp.data() + timestamp.size(), seconds);
    if (error == std::errc() && end == timestamp.data() + timestamp.size() && seconds > 0)
        return seconds;
    QString value = QString::fromUtf8(text.data(), qsizetype(text.size())).trimmed();
    if (value.isEmpty() || value == QLatin1String("null"))
        return std::nullopt;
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
        programmes.push_back({*start, *end, text(entry.decodedTitle()), text(entry.decodedDescription())});
    }
    std::stable_sort(programmes.begin(), programmes.end(), [](const EpgProgramme& a, const EpgProgramme& b) { return a.start < b.start; });
    // Overlaps: the earlier programme ends where the next begins (one that would vanish goes).
    for (size_t i = 0; i + 1 < programmes.size(); ++i)
        programmes[i].end = std::min(programmes[i].end, programmes[i + 1].start);
    std::erase_if(programmes, [](const EpgProgramme& p) { return p.end <= p.start; });
    return programmes;
}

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

QString clockTime(qint64 seconds) { return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("HH:mm")); }

std::optional<int> archiveDays(const ChannelLive& channel)
{
    if (channel.tvArchive() != "1")
        return std::nullopt;
    int days = 0;
    const auto text = channel.tvArchiveDuration();
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), days);
    if (error != std::errc() || days <= 0)
        return std::nullopt;
    return days;
}

bool inArchive(const EpgProgramme& programme, int days, qint64 now)
{
    return days > 0 && programme.start < now && programme.start >= now - qint64(days) * 86400;
}

QString archiveUrl(const UserModel& user, const QString& streamId, const EpgProgramme& programme, const QTimeZone& zone)
{
    const int minutes = int((programme.end - programme.start + 59) / 60);
    const QString start = QDateTime::fromSecsSinceEpoch(programme.start, zone).toString(QStringLiteral("yyyy-MM-dd:HH-mm"));
    return timeshiftUrl(user, streamId, minutes, start);
}

}  // namespace quorvel
