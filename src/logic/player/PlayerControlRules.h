#pragma once

// The rules of the player's control layer that do not depend on a screen: the speed button's
// cycle, the aspect ratios, and the rows of the audio and subtitle pickers.

#include "platform/media/MediaEngine.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quorvel {

// 1.0 → 1.5 → 2.0 → 0.5 → 1.0; any other rate goes back to 1.0.
double nextPlaybackSpeed(double rate);

// The aspect button's ratios, in the order it steps through them.
const QStringList& aspectLabels();
double aspectRatioOf(const QString& label);  // width over height; 16/9 for an unknown label
QString nextAspectLabel(const QString& label);

// One row of a track picker. `id` is "no" for the subtitles' "off" row.
struct TrackRow {
    QString id;
    QString label;
    bool selected = false;
    friend bool operator==(const TrackRow&, const TrackRow&) = default;
};

// The picker's rows: the tracks without the pseudo-tracks "auto" and "no", labelled by title,
// else language, else `tracksWord` and their number (from 1). The subtitle picker starts with an
// "off" row (labelled `offLabel`), selected when no real track is.
QList<TrackRow> trackRows(const QList<MediaTrack>& tracks, const QString& selectedId, bool subtitles, const QString& tracksWord,
                          const QString& offLabel = {});
// The audio picker opens only when there is something to choose.
bool hasTrackChoice(const QList<MediaTrack>& tracks);

// A track list's entry for a preferred language ("en", "eng", "English", case-insensitive);
// empty when none matches or nothing is preferred.
QString trackForLanguage(const QList<MediaTrack>& tracks, const QString& preferred);

// The preferred audio and subtitle languages, stored for every stream ("" = the stream's own
// choice); a language code or name as the user chose it.
namespace TrackLanguagePrefs {
QString audio();
QString subtitle();
void setAudio(const QString& language);
void setSubtitle(const QString& language);
// The languages offered, as codes, after "" (the stream's own choice).
const QStringList& offered();
}  // namespace TrackLanguagePrefs

}  // namespace quorvel
