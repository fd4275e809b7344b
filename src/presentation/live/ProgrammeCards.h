#pragma once

// Programmes as the guide's screens show them, and playing a past one from the panel's archive.

#include "logic/live/EpgProgrammes.h"

#include <QVariantList>

namespace quorvel::live {

// The guide's scale: 3 logical pixels a minute over one day from local midnight.
inline constexpr int kPixelsPerMinute = 3;
inline constexpr int kTimelineWidth = 1440 * kPixelsPerMinute;

// Local midnight of the day `now` (Unix seconds) falls in.
qint64 windowStart(qint64 now);
// x of a time on the day's timeline (whole minutes from the window start × 3).
int timelineX(qint64 seconds, qint64 windowStart);

// One programme for a card or a details sheet: { index, title ("—" when empty), description,
// subTitle, summary (sub-title · description, for a card), category, season, episode (0: unknown),
// icon (a picture address, or empty),
// time "HH:mm - HH:mm", start, end, now (on at `now`), archive (playable from the archive) }.
QVariantMap programmeCard(const EpgProgramme& programme, int index, qint64 now, int archiveDays);
// The programmes of a channel placed on the day's timeline: { index, title, time, start, end, now,
// archive, x, width }, clipped to the day; those outside it are left out.
QVariantList timelineCells(const std::vector<EpgProgramme>& programmes, qint64 windowStart, qint64 now, int archiveDays);

// The archive days of a live channel by stream id (0 when it keeps none or is not in the list).
int archiveDaysOf(const QString& streamId);
// Plays a past programme from the archive, on demand with a seek bar over its length. False
// when it cannot be played (no profile, not in the archive window).
bool playArchived(const QString& streamId, const EpgProgramme& programme, int archiveDays);

// Adds to a card whether the programme can still be recorded (it has not ended) and whether a
// recording already keeps it: { recordable, recordingKept }.
void markRecording(QVariantMap& card, const QString& streamId, const EpgProgramme& programme, qint64 now);
// Records a programme that has not ended: at once when it is on, else scheduled with its
// margins; a programme already kept gives the recording that keeps it. The recording's id
// (empty when there is no profile or the programme has ended).
QString recordProgramme(const QString& streamId, const QString& channelName, const EpgProgramme& programme);

}  // namespace quorvel::live
