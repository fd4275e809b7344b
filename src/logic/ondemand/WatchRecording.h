#pragma once

// Continue-watching progress: where to resume an item, and storing where the user got to when a
// player reports back (at its close and now and then while it plays).

#include "repository/models/WatchingModel.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace quorvel {

class WatchingCubit;

enum class WatchKind { Movie, Episode };

struct PlayerProgress {
    double position = 0;  // seconds
    double duration = 0;  // seconds; 0 when neither the engine nor the panel knows
};

// A player's result as progress: a list of two finite, non-negative numbers; anything else
// (no result, "minimize", a broken pair) is none.
std::optional<PlayerProgress> playerProgress(const QVariant& result);

// The stored position of the first entry with this id; none without one.
std::optional<double> resumePosition(const std::vector<WatchingModel>& entries, const QString& streamId);

// Stores `entry` with the progress of `result` in the signed-in profile's list of its kind.
// False, and nothing stored, when the result carries no usable progress.
bool recordProgress(WatchingCubit& watching, WatchKind kind, WatchingModel entry, const QVariant& result);

}  // namespace quorvel
