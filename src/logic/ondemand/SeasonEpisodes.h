#pragma once

// What the seasons and episodes screen shows of a series' details: the season keys in the
// provider's order and, for one season, each episode's title, picture, length, stream address,
// progress mark and resume position; and the next-episode queue for playing one of them.

#include "helpers/BingeQueue.h"
#include "repository/models/SerieDetails.h"
#include "repository/models/UserModel.h"
#include "repository/models/WatchingModel.h"

#include <QString>

#include <optional>
#include <vector>

namespace quorvel {

struct EpisodeRow {
    QString id;
    QString title;         // the episode's name, else "Episode N"
    QString episodeTitle;  // the episode's "title" as the panel sent it (may be empty)
    QString plot;
    QString image;         // the episode's picture, else the series cover; empty without either
    QString durationText;  // "01h 02m 03s" style, empty when unknown
    double durationSeconds = 0;  // what the panel says; 0 when it says nothing usable
    QString url;
    enum class Mark { None, InProgress, Watched } mark = Mark::None;
    double progress = 0;  // 0..1, for the in-progress bar
    std::optional<double> resumeAt;
};

std::vector<QString> seasonKeys(const SerieDetails& details);

// The rows of one season; entries without an id are listed but cannot be played (empty url).
// `episodeWord` is the translated "episode" for episodes without a name.
std::vector<EpisodeRow> episodeRows(const SerieDetails& details, const QString& seasonKey, const std::vector<WatchingModel>& watching,
                                    const UserModel& user, const QString& episodeWord);

// The queue for playing row `index`: every playable row of the season in order, the position of
// `index` within them, and those rows (position for position: the episode a queue index plays).
struct SeasonQueue {
    std::vector<BingeItem> items;
    int start = 0;
    std::vector<EpisodeRow> episodes;
};
SeasonQueue bingeQueueFor(const std::vector<EpisodeRow>& rows, int index);

// A record text for display: empty for a missing value, the panel's "null" and blanks.
QString presentText(const std::optional<std::string>& value);

// A panel's length text as seconds: "1500", "1500.0", or "HH:MM:SS"; 0 when it is neither.
double panelSeconds(const std::optional<std::string>& text);

}  // namespace quorvel
