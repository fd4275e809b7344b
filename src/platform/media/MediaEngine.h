#pragma once

// What the player code asks of a media engine, whichever library is behind it. Every engine
// reports on the interface thread through these signals; none blocks the caller.

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSizeF>
#include <QString>

#include <algorithm>
#include <optional>

#include "helpers/Timers.h"
#include "platform/media/StreamInfoData.h"

namespace quorvel {

struct MediaTrack {
    QString id;        // "auto" and "no" are pseudo-tracks of the default engine
    QString title;     // empty when the stream has none
    QString language;  // empty when the stream has none
    friend bool operator==(const MediaTrack&, const MediaTrack&) = default;
};

using HttpHeaders = QHash<QByteArray, QByteArray>;

// How subtitles look: text colour, a black box behind them at some opacity, the font size in
// logical pixels. Engines take it when they are made; a change applies to the next player.
struct SubtitleStyle {
    quint32 colorArgb = 0xFFFFFFFF;
    double backgroundOpacity = 0.66;
    int fontPixels = 28;
    friend bool operator==(const SubtitleStyle&, const SubtitleStyle&) = default;
};

class MediaEngine : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // An on-demand item that stops more than this before its end was cut off.
    static constexpr double kEarlyEndSeconds = 3.0;
    // positionChanged is sent at most this often while playing on, at once after a jump (a seek,
    // a new source) and when playback stops or ends; position() is always the latest.
    static constexpr int kPositionIntervalMs = 250;

    virtual QString backendId() const = 0;

    // Opens a source and starts playing it. `headers` go with network requests; a local file
    // is opened with none. `live` sources have no end: reaching one is an error.
    virtual void open(const QString& source, const HttpHeaders& headers, bool live) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void playOrPause() = 0;
    virtual void seek(double seconds) = 0;
    virtual void setRate(double rate) = 0;
    virtual void setVolume(double percent) = 0;  // 0..100
    virtual void setAudioTrack(const QString& id) = 0;
    virtual void setSubtitleTrack(const QString& id) = 0;  // "no" switches subtitles off
    // Stops all playback and network activity; the engine may be opened again afterwards.
    virtual void stop() = 0;

    // Engines that fit and letterbox their pictures to the view themselves: their pictures are
    // rendered at the view's size and shown as they are.
    virtual bool rendersAtViewSize() const { return false; }
    // The view the pictures are shown in: its logical size and device pixel ratio.
    virtual void setView(QSizeF logicalSize, qreal devicePixelRatio) { Q_UNUSED(logicalSize) Q_UNUSED(devicePixelRatio) }
    // The shape the picture is shown at (width over height); 0 keeps the picture's own.
    virtual void setAspectOverride(double ratio) { Q_UNUSED(ratio) }
    // The engine has a volume level (not only muting).
    virtual bool hasVolume() const { return true; }
    // The engine lets the user choose among audio and subtitle tracks.
    virtual bool choosesTracks() const { return true; }
    // Subtitles from now on look like this (the picture follows as soon as the engine can).
    virtual void setSubtitleStyle(const SubtitleStyle& style) { Q_UNUSED(style) }
    // What the engine knows of the stream it plays now (codecs, sizes, rates, its buffer).
    virtual StreamInfoData streamInfo() const { return {}; }
    // Of a stream offered at several heights (an HLS master playlist), the tallest picture to
    // choose: the engine takes the tallest variant up to it, or the shortest when all are taller.
    // 0 leaves the choice to the engine. Taken by the next open.
    void setMaxVideoHeight(int lines) { maxVideoHeight_ = std::max(0, lines); }
    int maxVideoHeight() const { return maxVideoHeight_; }

    double position() const { return position_; }
    double duration() const { return duration_; }
    bool isPlaying() const { return playing_; }
    bool isBuffering() const { return buffering_; }
    double volume() const { return volume_; }
    const QList<MediaTrack>& audioTracks() const { return audioTracks_; }
    const QList<MediaTrack>& subtitleTracks() const { return subtitleTracks_; }
    QString currentAudioTrack() const { return currentAudio_; }
    QString currentSubtitleTrack() const { return currentSubtitle_; }
    QString errorDescription() const { return error_; }
    // The last decoded picture (null before the first frame, and while a view renders the
    // engine's pictures itself).
    QImage lastFrame() const { return frame_; }
    // A picture has been shown since the source was opened.
    bool hasShownFrame() const { return sawFrame_; }
    // The picture's display size in pixels (empty until known).
    QSize videoSize() const { return videoSize_; }

signals:
    void opened();
    void positionChanged(double seconds);
    void durationChanged(double seconds);
    void playingChanged(bool playing);
    void bufferingChanged(bool buffering);
    void tracksChanged();
    void volumeChanged(double percent);
    void errorOccurred(const QString& description);
    void firstFrame();
    void frameReady();
    void ended();
    void videoSizeChanged();

protected:
    // Setters for the engines: each emits only on change.
    void setPosition(double s);
    void setDuration(double s);
    void setPlaying(bool p);
    void setBuffering(bool b);
    void setTracks(QList<MediaTrack> audio, QList<MediaTrack> subtitles, QString currentAudio, QString currentSubtitle);
    void setVolumeValue(double v);
    void reportError(const QString& description);
    void reportFrame(QImage frame);
    // A picture was shown by a view that renders the engine's pictures itself.
    void reportShownFrame();
    void setVideoSize(QSize size);
    // A new source resets what was known about the previous one. A live source the engine opens
    // again itself keeps its position (`liveCarry`).
    void resetForOpen(bool live, std::optional<double> liveCarry = std::nullopt);
    // End of the source: an error for live sources and for items cut off early, the end otherwise.
    void reportEnd();
    // Once an on-demand source has opened: a Matroska file's length is read from its end when
    // the engine knows none, or may know a wrong one (files muxed on the fly carry no length;
    // some engines then count the length up as they play). The longer one is reported.
    void lookForLength(const QString& source, const HttpHeaders& headers);
    bool live() const { return live_; }

private:
    void emitPosition();
    void reportLiveFrame();
    void flushPosition();  // sends the latest position when it has not gone out yet

    double position_ = 0, duration_ = 0, volume_ = 100;
    // positionChanged goes out a few times a second, not at every picture: what was last sent and when.
    double sentPosition_ = 0;
    qint64 sentAtMs_ = -1;
    bool playing_ = false, buffering_ = false, live_ = false, sawFrame_ = false;
    QList<MediaTrack> audioTracks_, subtitleTracks_;
    QString currentAudio_, currentSubtitle_, error_;
    QImage frame_;
    QSize videoSize_;
    int maxVideoHeight_ = 0;
    QObject* lengthProbe_ = nullptr;  // a child, for the current source
    double probedLength_ = 0;
    // Live sources: at a discontinuity (an ad break, an encoder restart) engines restart their
    // clock and refill their buffers while the picture plays on. The position is a clock of its
    // own that only moves forward (from the start of playing), and a refill counts as a stall
    // only when no picture came for kLiveStallMs.
    static constexpr int kLiveStallMs = 1000;
    static constexpr double kLiveJumpSeconds = 5;
    double liveClock_ = 0, lastLivePosition_ = 0;
    bool hasLivePosition_ = false;
    OneShot liveStall_;
};

// Options every engine honours.
struct EngineOptions {
    bool headless = false;  // no window, no audio device: for tests and the CLI
    QSize frameSize = QSize(640, 360);  // largest size of the decoded pictures handed out
    SubtitleStyle subtitles;
};

}  // namespace quorvel
