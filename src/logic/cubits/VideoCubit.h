#pragma once

// The shared state of the player screens: what the engine reports and what the controls show.
// Reset at every playVideo, so nothing of an earlier player leaks into the next.

#include "platform/media/MediaEngine.h"

#include <QObject>

#include <optional>

namespace quorvel {

struct VideoState {
    bool isPlaying = true;
    bool isBuffering = false;
    double position = 0;  // seconds; during a seek the target
    double duration = 0;
    double playbackSpeed = 1.0;
    QString aspectRatio = QStringLiteral("16:9");
    bool showControls = true;
    bool showSeekVisual = false;
    bool isSeekForward = true;
    int seekAccumulator = 0;
    bool isSeeking = false;
    QList<MediaTrack> availableAudioTracks;
    std::optional<MediaTrack> selectedAudioTrack;
    QList<MediaTrack> availableSubtitleTracks;
    std::optional<MediaTrack> selectedSubtitleTrack;
    bool isInPip = false;
    bool isCasting = false;
};

class VideoCubit : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY stateChanged)
    Q_PROPERTY(bool isBuffering READ isBuffering NOTIFY stateChanged)
    Q_PROPERTY(double position READ position NOTIFY stateChanged)
    Q_PROPERTY(double duration READ duration NOTIFY stateChanged)
    Q_PROPERTY(bool showControls READ showControls NOTIFY stateChanged)
    Q_PROPERTY(QString aspectRatio READ aspectRatio NOTIFY stateChanged)
    Q_PROPERTY(double playbackSpeed READ playbackSpeed NOTIFY stateChanged)
    Q_PROPERTY(bool isCasting READ isCasting NOTIFY stateChanged)
    // The selected ratio as width over height: "16:9", "4:3", "1:1", "21:9".
    Q_PROPERTY(double aspectValue READ aspectValue NOTIFY stateChanged)
    // The seek bubble: shown while presses of ±10 s add up, with their sum and direction.
    Q_PROPERTY(bool isSeeking READ isSeeking NOTIFY stateChanged)
    Q_PROPERTY(bool showSeekVisual READ showSeekVisual NOTIFY stateChanged)
    Q_PROPERTY(int seekAccumulator READ seekAccumulator NOTIFY stateChanged)
    Q_PROPERTY(bool isSeekForward READ isSeekForward NOTIFY stateChanged)
public:
    using QObject::QObject;
    const VideoState& state() const { return state_; }
    bool isPlaying() const { return state_.isPlaying; }
    bool isBuffering() const { return state_.isBuffering; }
    double position() const { return state_.position; }
    double duration() const { return state_.duration; }
    bool showControls() const { return state_.showControls; }
    QString aspectRatio() const { return state_.aspectRatio; }
    double playbackSpeed() const { return state_.playbackSpeed; }
    bool isCasting() const { return state_.isCasting; }
    bool isSeeking() const { return state_.isSeeking; }
    bool showSeekVisual() const { return state_.showSeekVisual; }
    int seekAccumulator() const { return state_.seekAccumulator; }
    bool isSeekForward() const { return state_.isSeekForward; }
    double aspectValue() const;

    void reset();
    // Another source in the same player (a channel change): what the user chose for the player
    // (picture shape, controls shown, picture-in-picture, casting) stays; the rest starts again.
    void resetForNewSource();
    Q_INVOKABLE void toggleControls(bool show);
    void updatePlaying(bool playing);
    void updateBuffering(bool buffering);
    void updatePosition(double position, double duration);
    void updateAudioTracks(QList<MediaTrack> list);
    void updateSubtitleTracks(QList<MediaTrack> list);
    void selectAudioTrack(MediaTrack track);
    void selectSubtitleTrack(std::optional<MediaTrack> track);
    void updateSeeking(bool seeking);
    // The position shown while the user seeks: the target, whatever the engine reports.
    void setSeekTarget(double position, double duration);
    void updatePlaybackSpeed(double speed);
    void updateAspectRatio(QString label);
    void updateSeekUI(bool show, std::optional<int> accumulator = std::nullopt, std::optional<bool> forward = std::nullopt);
    void updatePipState(bool pip);
    void updateCastState(bool casting);
    void changeUrlVideo();

signals:
    void stateChanged();

private:
    template <class F>
    void publish(F change)
    {
        VideoState next = state_;
        change(next);
        state_ = std::move(next);
        emit stateChanged();
    }
    VideoState state_;
};

}  // namespace quorvel
