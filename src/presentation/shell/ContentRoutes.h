#pragma once

// Where activating a catalogue item leads, the same from every screen that lists items (home,
// search, favourites): a movie or series opens its details, a live channel plays or opens the
// channel browser at its category.

#include <QString>

namespace quorvel::content {

void openMovieDetails(const QString& streamId, const QString& title);
void openSerieDetails(const QString& seriesId, const QString& title);
void openLiveChannels(const QString& categoryId, const QString& title);
// Plays a live channel with the signed-in profile's stream address; false (nothing played)
// without a profile.
bool playLiveChannel(const QString& streamId, const QString& name);

}  // namespace quorvel::content
