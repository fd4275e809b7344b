/*
 * Turns guide programmes into property maps for the views and acts on a chosen one by playing it
 * from the archive or recording it. The card and timeline builders depend only on the programmes
 * and times passed in, while the playing and recording functions fetch the stored user and the
 * clock themselves. Programme times are Unix seconds throughout; they are multiplied by 1000 where
 * the recording service takes milliseconds. Cells and cards carry the programme's index, which
 * leads back to the full entry.
 */
#include "presentation/live/ProgrammeCards.h"

#include "core/ErrorZone.h"
#include "helpers/Clock.h"
#include "logic/blocs/CatalogueBlocs.h"
#include "logic/recording/RecordingService.h"
#include "main/MyApp.h"
#include "presentation/player/PlayerController.h"
#include "presentation/shell/PictureAddress.h"
#include "repository/api/IpTvApi.h"
#include "repository/locale/LocaleApi.h"
#include "repository/models/json/JsonText.h"

#include <QDateTime>

namespace quorvel::live {

qint64 windowStart(qint64 now)
{
    const QDateTime local = QDateTime::fromSecsSinceEpoch(now);
    return QDateTime(local.date(), QTime(0, 0)).toSecsSinceEpoch();
}

// The division drops the seconds before scaling, so every x is a multiple of 3. A time 5440
// seconds into the day is minute 90 and lands at x = 270.
int timelineX(qint64 seconds, qint64 windowStart) { return int((seconds - windowStart) / 60) * kPixelsPerMinute; }

QVariantMap programmeCard(const EpgProgramme& programme, int index, qint64 now, int archiveDays)
{
    // The summary gets its separator only when both parts exist; with one empty, plain joining
    // yields the other alone. Both bounds of "now" are exclusive, so of two programmes that meet,
    // at most one is on.
    return {{QStringLiteral("index"), index},
            {QStringLiteral("title"), programme.title.isEmpty() ? QStringLiteral("—") : programme.title},
            {QStringLiteral("description"), programme.description},
            {QStringLiteral("subTitle"), programme.subTitle},
            // For a card: the episode's own title, then the description.
            {QStringLiteral("summary"), programme.subTitle.isEmpty() || programme.description.isEmpty()
                                            ? programme.subTitle + programme.description
                                            : programme.subTitle + QStringLiteral(" · ") + programme.description},
            {QStringLiteral("category"), programme.category},
            {QStringLiteral("season"), programme.season},
            {QStringLiteral("episode"), programme.episode},
            {QStringLiteral("icon"), programme.icon.isEmpty() ? QString() : pictureAddress(programme.icon)},
            {QStringLiteral("time"), clockTime(programme.start) + QStringLiteral(" - ") + clockTime(programme.end)},
            {QStringLiteral("start"), programme.start},
            {QStringLiteral("end"), programme.end},
            {QStringLiteral("now"), programme.start < now && now < programme.end},
            {QStringLiteral("archive"), inArchive(programme, archiveDays, now)}};
}

QVariantList timelineCells(const std::vector<EpgProgramme>& programmes, qint64 windowStart, qint64 now, int archiveDays)
{
    const qint64 windowEnd = windowStart + 86400;
    QVariantList cells;
    for (size_t i = 0; i < programmes.size(); ++i) {
        const EpgProgramme& p = programmes[i];
        // A programme from 23:30 the evening before to 00:45 is cut to 00:00 - 00:45, giving x = 0
        // and width 45 × 3 = 135.
        const qint64 shownStart = std::max(p.start, windowStart);
        const qint64 shownEnd = std::min(p.end, windowEnd);
        // This drops programmes wholly before or after the day, and also those whose end is not
        // later than their start.
        if (shownEnd <= shownStart)
            continue;
        // What a cell shows; the details sheet asks for the rest of the programme.
        const int x = timelineX(shownStart, windowStart);
        // The index is the place in `programmes`, not in the returned list, so skipped entries
        // leave gaps in it. The time text is clipped to the day, but start and end stay the
        // programme's own. The width is the difference of two rounded positions, so adjoining
        // cells meet exactly; 20:00:10 - 20:00:40 would give 0 and is raised to 1.
        const QVariantMap cell{{QStringLiteral("index"), int(i)},
                               {QStringLiteral("title"), p.title.isEmpty() ? QStringLiteral("—") : p.title},
                               {QStringLiteral("time"), clockTime(shownStart) + QStringLiteral(" - ") + clockTime(shownEnd)},
                               {QStringLiteral("start"), p.start},
                               {QStringLiteral("end"), p.end},
                               {QStringLiteral("now"), p.start < now && now < p.end},
                               {QStringLiteral("archive"), inArchive(p, archiveDays, now)},
                               {QStringLiteral("x"), x},
                               {QStringLiteral("width"), std::max(1, timelineX(shownEnd, windowStart) - x)}};
        cells.append(cell);
    }
    return cells;
}

int archiveDaysOf(const QString& streamId)
{
    const QByteArray id = streamId.toUtf8();
    // The view points into `id`, which must therefore stay alive for the whole loop.
    const std::string_view wanted(id.constData(), size_t(id.size()));
    for (const ChannelLive& channel : MyApp::instance().liveCatyBloc().state().channels) {
        if (channel.streamId() == wanted)
            return archiveDays(channel).value_or(0);
    }
    return 0;
}

bool playArchived(const QString& streamId, const EpgProgramme& programme, int archiveDays)
{
    const auto user = LocaleApi::getUser();
    if (!user || !inArchive(programme, archiveDays, Clock::instance().nowMs() / 1000))
        return false;
    const QString url = archiveUrl(*user, streamId, programme, panelZone(*user));
    if (url.isEmpty())
        return false;
    OnDemandPlay options;
    // The length in seconds, taken from the guide entry.
    options.knownDuration = double(programme.end - programme.start);
    QString title = programme.title;
    QString address = url;
    // The lambda captures nothing and takes its values as parameters, because parameters are
    // copied into the coroutine's frame while captures would die with the temporary lambda. The
    // caller gets true once playback is handed over, before its outcome is known.
    runDetached([](QString address, QString title, OnDemandPlay options) -> QCoro::Task<void> {
        co_await playOnDemand(std::move(address), std::move(title), std::move(options));
    }(address, title, options));
    return true;
}

void markRecording(QVariantMap& card, const QString& streamId, const EpgProgramme& programme, qint64 now)
{
    // The same limit as in recordProgramme(), which refuses a programme whose end is not after the
    // current time.
    card.insert(QStringLiteral("recordable"), programme.end > now);
    card.insert(QStringLiteral("recordingKept"),
                !RecordingService::instance().keptFor(streamId, programme.start * 1000, programme.end * 1000).isEmpty());
}

QString recordProgramme(const QString& streamId, const QString& channelName, const EpgProgramme& programme)
{
    const auto user = LocaleApi::getUser();
    if (!user || programme.end <= Clock::instance().nowMs() / 1000)
        return {};
    auto& service = RecordingService::instance();
    service.load();
    // A programme without a title is recorded under the channel's name.
    const QString title = programme.title.isEmpty() ? channelName : programme.title;
    return service.schedule(title, channelName, streamId, generateLiveUrl(*user, streamId), programme.start * 1000, programme.end * 1000);
}

}  // namespace quorvel::live
