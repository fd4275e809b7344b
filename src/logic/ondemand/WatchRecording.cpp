/*
 * Carries a player's closing or interim result into the watching lists, and finds a stored
 * position again. recordProgress lets playerProgress judge the result first, so an unusable one
 * leaves the stored entry untouched.
 */
#include "logic/ondemand/WatchRecording.h"

#include "core/ErrorZone.h"
#include "logic/cubits/LibraryCubits.h"

#include <cmath>

namespace quorvel {

std::optional<PlayerProgress> playerProgress(const QVariant& result)
{
    // The exact type is required, so a text result such as "minimize" ends here.
    if (result.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    const QVariantList pair = result.toList();
    if (pair.size() != 2)
        return std::nullopt;
    bool positionOk = false, durationOk = false;
    const double position = pair[0].toDouble(&positionOk);
    const double duration = pair[1].toDouble(&durationOk);
    // A duration of 0 passes, as the length may be unknown.
    if (!positionOk || !durationOk || !std::isfinite(position) || !std::isfinite(duration) || position < 0 || duration < 0)
        return std::nullopt;
    return PlayerProgress{position, duration};
}

std::optional<double> resumePosition(const std::vector<WatchingModel>& entries, const QString& streamId)
{
    const std::string id = streamId.toStdString();
    for (const auto& entry : entries)
        if (entry.streamId == id)
            return entry.sliderValue;
    return std::nullopt;
}

bool recordProgress(WatchingCubit& watching, WatchKind kind, WatchingModel entry, const QVariant& result)
{
    const auto progress = playerProgress(result);
    if (!progress)
        return false;
    entry.sliderValue = progress->position;
    entry.durationStrm = progress->duration;
    // The task runs detached, so true means the progress was usable, not that storing it has
    // succeeded.
    runDetached(kind == WatchKind::Movie ? watching.addMovie(std::move(entry)) : watching.addSerie(std::move(entry)));
    return true;
}

}  // namespace quorvel
