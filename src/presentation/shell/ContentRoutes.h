#pragma once

// Where activating a catalogue item leads, the same from every screen that lists items (home,
// search, favourites): a movie or series opens its details, a live channel plays or opens the
// channel browser at its category.

#include <QString>

namespace quorvel::content {

void openMovieDetails(const QString& streamId, const QString& title);
void openSerieDetails(const QString& seriesId, const QString& title);
// With a stream id, that channel is previewed once the list is shown.
void openLiveChannels(const QString& categoryId, const QString& title, const QString& streamId = {});
// Plays a live channel with the signed-in profile's stream address; false (nothing played)
// without a profile.
bool playLiveChannel(const QString& streamId, const QString& name);

}  // namespace quorvel::content
