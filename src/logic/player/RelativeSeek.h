#pragma once

// The on-demand player's seeking: ±10 s presses that add up to one target (with a bubble that
// counts them), one engine seek 800 ms after the last press, and dragging the progress bar.

#include "helpers/Timers.h"
#include "logic/cubits/VideoCubit.h"
#include "platform/media/MediaEngine.h"

#include <optional>

namespace quorvel {

class RelativeSeek {
public:
    static constexpr int kDebounceMs = 800;
    static constexpr int kBubbleMs = 1500;
    static constexpr int kResumeAfterSeekMs = 300;
    static constexpr int kSettleMs = 1000;

    RelativeSeek(MediaEngine& engine, VideoCubit& video);

    // delta: +10 or -10 seconds (any whole number works).
    void seekRelative(int deltaSeconds);
    // The progress bar: the thumb follows the finger; the engine seeks when it is let go.
    void dragStarted();
    void draggedTo(double seconds);
    void dragEnded(double seconds);

    std::optional<double> pendingTarget() const { return pending_; }

private:
    void seekEngine(double target);

    MediaEngine& engine_;
    VideoCubit& video_;
    std::optional<double> pending_;
    bool resumeAfter_ = false;
    OneShot debounce_, bubble_, resume_, settle_;
};

}  // namespace quorvel
