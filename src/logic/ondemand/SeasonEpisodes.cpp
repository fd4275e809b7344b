/*
 * Turns a series' details into display rows, and those rows into a play queue. episodeRows cleans
 * the record texts through presentText, reads lengths through panelSeconds, and then takes
 * progress from the watching entries. bingeQueueFor works on the finished rows and relies on an
 * empty url to tell which cannot play.
 */
#include "logic/ondemand/SeasonEpisodes.h"

#include "helpers/Formatters.h"
#include "repository/api/IpTvApi.h"
#include "repository/models/json/JsonText.h"

#include <QStringList>

#include <cmath>

namespace quorvel {

namespace {

QString pictureOf(const Episode& episode, const SerieDetails& details)
{
    const QString own = episode.info ? presentText(episode.info->at(0)) : QString();
    if (!own.trimmed().isEmpty())
        return own;
    return details.info ? presentText(details.info->at(1)) : QString();
}

}  // namespace

QString presentText(const std::optional<std::string>& value)
{
    // Record texts use "null" for what the panel left out.
    if (!value || *value == "null")
        return {};
    return QString::fromStdString(*value).trimmed();
}

double panelSeconds(const std::optional<std::string>& text)
{
    if (!text)
        return 0;
    const QString value = QString::fromStdString(*text).trimmed();
    bool ok = false;
    const double seconds = value.toDouble(&ok);
    if (ok)
        return std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    const QStringList parts = value.split(QLatin1Char(':'));
    if (parts.size() != 3)
        return 0;
    double total = 0;
    for (const QString& part : parts) {
        const int n = part.toInt(&ok);
        if (!ok || n < 0)
            return 0;
        // Each part moves the earlier ones up by a factor of sixty: "01:02:03" runs 1, 62, 3723.
        total = total * 60 + n;
    }
    return total;
}

std::vector<QString> seasonKeys(const SerieDetails& details)
{
    std::vector<QString> keys;
    keys.reserve(details.episodes.size());
    for (const auto& [key, list] : details.episodes)
        keys.push_back(QString::fromStdString(key));
    return keys;
}

std::vector<EpisodeRow> episodeRows(const SerieDetails& details, const QString& seasonKey, const std::vector<WatchingModel>& watching,
                                    const UserModel& user, const QString& episodeWord)
{
    std::vector<EpisodeRow> rows;
    const auto* list = details.episodesOf(seasonKey.toStdString());
    if (!list)
        return rows;
    rows.reserve(list->size());
    for (size_t i = 0; i < list->size(); ++i) {
        const Episode& episode = (*list)[i];
        EpisodeRow row;
        row.id = presentText(episode.at(0));
        const QString name = episode.info ? presentText(episode.info->at(4)) : QString();
        // The fallback number is the place in this list, counted from 1, not a number sent by the
        // panel.
        row.title = name.isEmpty() ? episodeWord + QLatin1Char(' ') + QString::number(i + 1) : name;
        row.episodeTitle = presentText(episode.at(2));
        row.plot = episode.info ? presentText(episode.info->at(1)) : QString();
        row.image = pictureOf(episode, details);
        if (episode.info) {
            const QString duration = presentText(episode.info->at(6));
            row.durationText = duration.isEmpty() ? QString() : getDurationMovie(duration);
            row.durationSeconds = panelSeconds(episode.info->at(5));
            // The second field is tried when the first is missing, unreadable or zero; "00:45:00"
            // there gives 2700.
            if (row.durationSeconds <= 0)
                row.durationSeconds = panelSeconds(episode.info->at(6));
        }
        if (!row.id.isEmpty())
            row.url = episodeUrl(user, row.id, presentText(episode.at(3)));
        for (const auto& entry : watching) {
            // The empty check keeps a row without an id from matching an entry whose id is empty
            // too.
            if (entry.streamId != row.id.toStdString() || row.id.isEmpty())
                continue;
            // Set even when the stored duration is 0; progress and mark then keep their defaults.
            row.resumeAt = entry.sliderValue;
            if (entry.durationStrm > 0 && entry.sliderValue > 0) {
                row.progress = WatchingProgress::fraction(entry.durationStrm, entry.sliderValue);
                // 2850 of 3000 seconds is 0.95 and counts as watched; 1500 is 0.5 and stays in
                // progress.
                row.mark = entry.sliderValue / entry.durationStrm >= 0.9 ? EpisodeRow::Mark::Watched : EpisodeRow::Mark::InProgress;
            }
            break;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

SeasonQueue bingeQueueFor(const std::vector<EpisodeRow>& rows, int index)
{
    SeasonQueue queue;
    for (int i = 0; i < int(rows.size()); ++i) {
        const EpisodeRow& row = rows[size_t(i)];
        if (row.url.isEmpty())
            continue;
        // The start counts only rows already queued: with row 0 unplayable, index 2 starts at 1.
        // If the chosen row has no url or the index is out of range, it stays 0.
        if (i == index)
            queue.start = int(queue.items.size());
        queue.items.push_back(BingeItem{row.url, row.episodeTitle, row.image, row.durationSeconds});
        queue.episodes.push_back(row);
    }
    return queue;
}

}  // namespace quorvel
