/*
 * Turns presses and drags into engine seeks while VideoCubit shows the target. A press restarts
 * debounce_, and its expiry leads to seekEngine; a finished drag goes there at once. After the
 * seek, resume_ restarts playback if it was running, then settle_ ends the seeking state.
 */
#include "logic/player/RelativeSeek.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

RelativeSeek::RelativeSeek(MediaEngine& engine, VideoCubit& video) : engine_(engine), video_(video)
{
    bubble_.setAction([this] { video_.updateSeekUI(false); });
    debounce_.setAction([this] {
        if (!pending_)
            return;
        const double target = *pending_;
        pending_.reset();
        seekEngine(target);
    });
    resume_.setAction([this] {
        if (resumeAfter_) {
            engine_.play();
            video_.updatePlaying(true);
        }
        settle_.start(kSettleMs);
    });
    settle_.setAction([this] { video_.updateSeeking(false); });
}

void RelativeSeek::seekRelative(int deltaSeconds)
{
    const VideoState& state = video_.state();
    // While a seek is under way its target is the base, so repeated presses add up.
    const double base = state.isSeeking ? state.position : engine_.position();
    const double duration = engine_.duration() > 0 ? engine_.duration() : state.duration;
    // At 95 s of 100, a press of +10 gives 105, cut to 100. With an unknown duration only the
    // lower bound holds.
    double target = std::max(0.0, base + deltaSeconds);
    if (duration > 0)
        target = std::min(target, duration);
    // A settle left from an earlier seek would end the seeking state while this target is still
    // waiting.
    settle_.cancel();
    video_.updateSeeking(true);
    video_.setSeekTarget(target, duration);
    pending_ = target;
    const int accumulated = (state.showSeekVisual ? state.seekAccumulator : 0) + deltaSeconds;
    video_.updateSeekUI(true, accumulated, deltaSeconds > 0);
    video_.toggleControls(true);
    bubble_.start(kBubbleMs);
    debounce_.start(kDebounceMs);
}

void RelativeSeek::dragStarted()
{
    settle_.cancel();
    video_.updateSeeking(true);
}

void RelativeSeek::draggedTo(double seconds) { video_.setSeekTarget(seconds, video_.state().duration); }

void RelativeSeek::dragEnded(double seconds)
{
    // Otherwise a press made shortly before would still seek and override the drag.
    debounce_.cancel();
    pending_.reset();
    seekEngine(std::floor(std::max(0.0, seconds)));
}

void RelativeSeek::seekEngine(double target)
{
    // Read before the seek, which may itself change the playing state.
    resumeAfter_ = engine_.isPlaying();
    engine_.seek(target);
    resume_.start(kResumeAfterSeekMs);
}

}  // namespace quorvel
