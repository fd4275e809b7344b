#pragma once

// A channel's programmes as the guide shows them: times as Unix seconds (from the panel's
// timestamps, else its date-time texts read in the panel's time zone), titles and descriptions
// decoded, ordered by start, programmes without usable times left out and overlaps cut.

#include "repository/models/CatalogueRecords.h"
#include "repository/models/UserModel.h"

#include <QString>
#include <QTimeZone>

#include <optional>
#include <vector>

namespace quorvel {

struct EpgProgramme {
    qint64 start = 0;  // Unix seconds
    qint64 end = 0;
    QString title;        // decoded; may be empty
    QString description;  // decoded; may be empty
    // What a full guide may add (the short EPG has none of it).
    QString subTitle;  // the episode's own title
    QString category;
    QString icon;  // a picture's address
    int season = 0, episode = 0;  // from 1; 0: not known
};

// The zone the panel's date-time texts are in: the panel's "timezone" when it names a known zone,
// else the user's own.
QTimeZone panelZone(const UserModel& user);

// One time of a programme: the Unix timestamp when it is a positive number, else the text
// ("2024-05-01 10:00:00", ISO 8601 with or without a zone; without one it is in `zone`).
// Nothing for "", "null" and text that does not parse.
std::optional<qint64> epgTime(std::string_view timestamp, std::string_view text, const QTimeZone& zone);

// The programmes of a short-EPG answer, ready for the guide: those without a start or an end, or
// ending before they start, are dropped; the rest ordered by start, and one that runs into the
// next is cut where the next begins.
std::vector<EpgProgramme> programmesOf(const EpgList& list, const QTimeZone& zone);

// What is on at `now` and what follows (indices into the list; -1 for none).
struct NowNext {
    int now = -1;
    int next = -1;
};
NowNext nowNext(const std::vector<EpgProgramme>& programmes, qint64 now);

// "HH:mm" in the user's time zone.
QString clockTime(qint64 seconds);

// TV archive: a channel keeps its past programmes for `tv_archive_duration` days when its
// `tv_archive` is 1. Nothing when the channel keeps none.
std::optional<int> archiveDays(const ChannelLive& channel);
// A programme that has begun and began within the archive window can be played from the archive.
bool inArchive(const EpgProgramme& programme, int days, qint64 now);
// The panel's archive address of a programme: /timeshift/USER/PASSWORD/MINUTES/YYYY-MM-DD:HH-MM/ID.ts,
// the start in the panel's zone. Empty without a complete profile.
QString archiveUrl(const UserModel& user, const QString& streamId, const EpgProgramme& programme, const QTimeZone& zone);

}  // namespace quorvel
