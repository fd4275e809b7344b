#pragma once

// Plays a continue-watching entry from a given position and keeps its progress: while it plays
// and when the player closes, the entry is stored again with the new position (its stored
// length kept when it has one). Used by the catch-up screen and the home screen's rows.

#include "logic/ondemand/WatchRecording.h"

namespace quorvel {

void playWatched(WatchKind kind, WatchingModel entry, double startSeconds);

// A stored entry and its kind, found by its id and address in the profile's lists; none when
// neither list has it.
std::optional<std::pair<WatchKind, WatchingModel>> findWatched(const QString& streamId, const QString& stream);

}  // namespace quorvel
