/*
 * Turns engine reports and user choices into changes of one state struct. The changes go through
 * publish, which edits a copy, puts it in place and emits stateChanged once, so fields set
 * together are seen together. The playing, buffering and position updates compare first and stay
 * silent when there is nothing new to show; the other setters signal even for an equal value.
 */
#include "logic/cubits/VideoCubit.h"

#include "logic/player/PlayerControlRules.h"

#include <cmath>

namespace quorvel {

double VideoCubit::aspectValue() const { return aspectRatioOf(state_.aspectRatio); }

void VideoCubit::reset() { publish([](VideoState& s) { s = VideoState{}; }); }

void VideoCubit::resetForNewSource()
{
    publish([](VideoState& s) {
        // Starts from the defaults, so a field added to VideoState is reset here unless it is
        // copied over too.
        VideoState next;
        next.aspectRatio = s.aspectRatio;
        next.showControls = s.showControls;
        next.isInPip = s.isInPip;
        next.isCasting = s.isCasting;
        s = std::move(next);
    });
}
void VideoCubit::toggleControls(bool show) { publish([show](VideoState& s) { s.showControls = show; }); }

void VideoCubit::updatePlaying(bool playing)
{
    if (playing != state_.isPlaying)
        publish([playing](VideoState& s) { s.isPlaying = playing; });
}

void VideoCubit::updateBuffering(bool buffering)
{
    if (buffering != state_.isBuffering)
        publish([buffering](VideoState& s) { s.isBuffering = buffering; });
}

void VideoCubit::updatePosition(double position, double duration)
{
    // Only a change of whole seconds is published: after 12.2, a report of 12.9 is dropped and
    // 13.0 goes through, if the duration stays the same.
    if (std::floor(position) == std::floor(state_.position) && std::floor(duration) == std::floor(state_.duration))
        return;
    publish([&](VideoState& s) {
        // While the user seeks, the engine's positions must not overwrite the target.
        if (!s.isSeeking)
            s.position = position;
        // The duration is taken even during a seek, when the position is held.
        s.duration = duration;
    });
}

void VideoCubit::updateAudioTracks(QList<MediaTrack> list) { publish([&](VideoState& s) { s.availableAudioTracks = std::move(list); }); }
void VideoCubit::updateSubtitleTracks(QList<MediaTrack> list) { publish([&](VideoState& s) { s.availableSubtitleTracks = std::move(list); }); }
void VideoCubit::selectAudioTrack(MediaTrack track) { publish([&](VideoState& s) { s.selectedAudioTrack = std::move(track); }); }
void VideoCubit::selectSubtitleTrack(std::optional<MediaTrack> track) { publish([&](VideoState& s) { s.selectedSubtitleTrack = std::move(track); }); }
void VideoCubit::updateSeeking(bool seeking) { publish([seeking](VideoState& s) { s.isSeeking = seeking; }); }
// Writes both values directly, past the whole-second check and the seeking guard of
// updatePosition.
void VideoCubit::setSeekTarget(double position, double duration)
{
    publish([&](VideoState& s) {
        s.position = position;
        s.duration = duration;
    });
}
void VideoCubit::updatePlaybackSpeed(double speed) { publish([speed](VideoState& s) { s.playbackSpeed = speed; }); }
void VideoCubit::updateAspectRatio(QString label) { publish([&](VideoState& s) { s.aspectRatio = std::move(label); }); }

void VideoCubit::updateSeekUI(bool show, std::optional<int> accumulator, std::optional<bool> forward)
{
    publish([&](VideoState& s) {
        s.showSeekVisual = show;
        if (forward)
            s.isSeekForward = *forward;
        // A given sum wins. Without one, the old sum stays while the bubble shows and returns to 0
        // when it hides: 20 stays 20 on show, and becomes 0 on hide.
        s.seekAccumulator = accumulator ? *accumulator : (show ? s.seekAccumulator : 0);
    });
}

void VideoCubit::updatePipState(bool pip) { publish([pip](VideoState& s) { s.isInPip = pip; }); }
void VideoCubit::updateCastState(bool casting) { publish([casting](VideoState& s) { s.isCasting = casting; }); }
// Changes no field but still emits stateChanged, so listeners read the state again.
void VideoCubit::changeUrlVideo() { publish([](VideoState&) {}); }

}  // namespace quorvel
