#pragma once

// The player screen's logic: one playback session, the shared VideoCubit kept up to date, the
// back rule, the reconnecting pill and the failure panel, and the closing result.

#include "helpers/KidsMode.h"
#include "platform/window/DisplayKeepAwake.h"
#include "presentation/player/BackgroundWatcher.h"
#include "presentation/player/PlayerControls.h"
#include "logic/cubits/VideoCubit.h"
#include "logic/live/ZapRules.h"
#include "logic/player/LiveTimeshift.h"
#include "logic/player/PlaybackSession.h"
#include "logic/player/RelativeSeek.h"
#include "logic/player/UpNext.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQuickItem>
#include <QTimer>
#include <QVariant>

#include <functional>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

class PlayerController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* engine READ engine NOTIFY sessionChanged)
    Q_PROPERTY(QString title READ title NOTIFY sessionChanged)
    // The stream playing (what a cast hands to a renderer).
    Q_PROPERTY(QString url READ url NOTIFY sessionChanged)
    Q_PROPERTY(QString backend READ backend NOTIFY sessionChanged)
    Q_PROPERTY(bool live READ live NOTIFY sessionChanged)
    Q_PROPERTY(QString reconnectState READ reconnectState NOTIFY supervisionChanged)
    Q_PROPERTY(QString health READ health NOTIFY supervisionChanged)
    Q_PROPERTY(bool supervised READ supervised NOTIFY sessionChanged)
    Q_PROPERTY(QObject* video READ video CONSTANT)
    // The control layer: auto-hide, speed, aspect, tracks, quality, sleep timer, stream information.
    Q_PROPERTY(quorvel::PlayerControls* controls READ controls CONSTANT)
    // The next-episode offer: shown near the end of an episode with a next one queued.
    Q_PROPERTY(bool upNextVisible READ upNextVisible NOTIFY upNextChanged)
    Q_PROPERTY(int upNextRemaining READ upNextRemaining NOTIFY upNextChanged)
    Q_PROPERTY(QString upNextTitle READ upNextTitle NOTIFY upNextChanged)
    Q_PROPERTY(QString upNextImage READ upNextImage NOTIFY upNextChanged)
    // Live from the back buffer: the span kept (seconds), the picture's place in it, how far
    // behind live ("−04:12"; empty at live), and where the stream broke (0..1 along the span).
    Q_PROPERTY(bool timeshift READ timeshift NOTIFY sessionChanged)
    Q_PROPERTY(double bufferSeconds READ bufferSeconds NOTIFY timeshiftChanged)
    Q_PROPERTY(double bufferPosition READ bufferPosition NOTIFY timeshiftChanged)
    Q_PROPERTY(bool atLive READ atLive NOTIFY timeshiftChanged)
    Q_PROPERTY(QString behindLive READ behindLive NOTIFY timeshiftChanged)
    Q_PROPERTY(QVariantList bufferGaps READ bufferGaps NOTIFY timeshiftChanged)
    // Live: the channel playing is being recorded.
    Q_PROPERTY(bool recording READ recording NOTIFY recordingChanged)
public:
    explicit PlayerController(QObject* parent = nullptr);
    ~PlayerController() override;

    QObject* engine() const;
    QString title() const { return title_; }
    QString image() const { return image_; }  // the item's picture, when the opener gave one
    QString backend() const { return backend_; }
    bool live() const { return live_; }
    QString reconnectState() const { return reconnectState_; }
    QString health() const { return health_; }
    bool supervised() const { return session_ && session_->reconnect(); }
    QObject* video() const;
    PlayerControls* controls() { return &controls_; }
    bool upNextVisible() const { return upNext_.visible(); }
    int upNextRemaining() const { return upNext_.remaining(); }
    QString upNextTitle() const;
    QString upNextImage() const;
    bool timeshift() const { return timeshift_ != nullptr; }
    bool recording() const;
    double bufferSeconds() const;
    double bufferPosition() const;
    bool atLive() const;
    QString behindLive() const;
    QVariantList bufferGaps() const;
    LiveTimeshift* liveTimeshift() const { return timeshift_.get(); }

    // Starts playing what the screen was opened with (its route arguments).
    Q_INVOKABLE void start(const QVariantMap& arguments);
    // The back rule: hide the controls first; the second back closes with the result.
    Q_INVOKABLE void back();
    Q_INVOKABLE void retry();
    // The video is drawn by mpv with OpenGL in `view` (else it comes as images).
    Q_INVOKABLE bool openGlVideo(QQuickItem* view) const;
    Q_INVOKABLE void close();
    // Live: closes with a result for the channel browser ("next", "prev", "recall", "minimize").
    Q_INVOKABLE void closeWith(const QString& result);
    // Live: a channel chosen in the zap list; the browser previews it.
    Q_INVOKABLE void chooseRecent(const QString& streamId);
    // Live: a horizontal swipe over the picture ended at this velocity (logical px/s).
    Q_INVOKABLE void swipeEnded(double velocity);
    // M: silent, or back to full volume; the volume keys: ±5 on 0..100.
    Q_INVOKABLE void toggleMute();
    Q_INVOKABLE void stepVolume(int delta);
    // The channel playing (live, when the opener said).
    Q_INVOKABLE QString streamId() const { return streamId_; }
    QString url() const { return url_; }

    // Live from the back buffer: back to the newest picture; a place on the buffer's bar
    // (seconds from its start).
    Q_INVOKABLE void jumpToLive();
    // Live: the record button. Ends the recording of the channel that runs; else records the
    // channel until `untilMs` (the programme's end; 0: an hour) under the programme's title
    // (empty: the channel's), unless one more connection would pass the provider's limit: then
    // nothing starts and the question to ask first comes back (record() after a yes).
    Q_INVOKABLE QString toggleRecording(const QString& programmeTitle, double untilMs);
    Q_INVOKABLE void record(const QString& programmeTitle, double untilMs);
    Q_INVOKABLE void seekBuffer(double seconds);
    // On demand, and live from the back buffer: pause or play; ±10 s that add up (live also
    // ±60 s); the progress bar's drag.
    Q_INVOKABLE void togglePlay();
    Q_INVOKABLE void seekRelative(int deltaSeconds);
    Q_INVOKABLE void dragStarted();
    Q_INVOKABLE void draggedTo(double seconds);
    Q_INVOKABLE void dragEnded(double seconds);
    // The next-episode offer's buttons.
    Q_INVOKABLE void playNext();
    Q_INVOKABLE void dismissUpNext();
    // "07:05" / "1:02:03" for a position in seconds.
    Q_INVOKABLE static QString clockText(double seconds);

    // How often the progress of an on-demand item is handed to its caller while it plays: a
    // crash or a power cut costs at most this much of it.
    static constexpr qint64 kCheckpointMs = 5000;

private:
    // `keepEngine`: the session before hands its engine (and so the picture's surface) to the
    // new one instead of a fresh engine being made.
    void startSession(const QString& url, std::optional<double> startAt, double knownDuration, bool keepEngine = false);
    // Live: the channel's back buffer, when the setting keeps one and the address may be read.
    void startTimeshift(const QString& url);
    // Live: the buffer cannot read the channel; it plays straight from the provider instead.
    void playDirect();
    // Live: the engine opens the buffer at the chosen point.
    void applyLiveSeek();
    // Live: the question before one more connection than the provider allows; empty when none.
    QString recordQuestion() const;
    // Live: the picture's place on the bar, or where the presses of ±10 s are taking it.
    qint64 barPositionMs() const;
    // Live: what names the channel among the recordings (its id; its address without one).
    QString recordingKey() const { return streamId_.isEmpty() ? url_ : streamId_; }
    // Live: the opener named the channel to change to ("next", "prev", "recall"); it plays here.
    bool zapInPlace(const QString& result);
    void checkpoint(bool force);
    // The sleep timer ran out: what plays pauses, and stays paused through a reconnect until the
    // user plays it again.
    void fallAsleep();

    UpNext upNext_{BingeQueue::instance()};
    std::unique_ptr<RelativeSeek> seek_;
    qint64 lastCheckpointMs_ = 0;
    std::unique_ptr<PlaybackSession> session_;
    std::unique_ptr<LiveTimeshift> timeshift_;
    bool direct_ = false;  // this channel plays straight from the provider
    std::optional<qint64> pendingLiveSeekMs_;  // presses of ±10 s add up here before the engine moves
    QTimer liveSeek_;
    QVariant liveResult_;  // what a live close hands back instead of the session's result
    QString streamId_;
    QString url_;
    QString title_, image_, backend_, reconnectState_ = QStringLiteral("idle"), health_ = QStringLiteral("good");
    bool live_ = false;
    bool closing_ = false;
    bool asleep_ = false;
    PlayerControls controls_;
    KidsUsageCounter kidsUsage_;  // counts watching time while kids mode is on
    std::unique_ptr<DisplayKeepAwake> keepAwake_;  // while the player is open
    std::unique_ptr<BackgroundWatcher> background_;
    int token_ = 0;

signals:
    void sessionChanged();
    void supervisionChanged();
    void upNextChanged();
    void timeshiftChanged();
    void recordingChanged();
};

// Plays a stream full screen and yields the screen's closing result: [position, duration] in
// whole seconds on demand, "minimize" (or "prev"/"next") live.
QCoro::Task<QVariant> playVideo(QString url, QString title, std::optional<double> initPosition = std::nullopt, bool isLive = false);

// A movie or episode whose progress the caller keeps.
struct OnDemandPlay {
    std::optional<double> start;  // seconds
    double knownDuration = 0;     // the panel's length, used when the engine reports none
    QString image;                // the poster, shown by the desktop's media controls
    // Handed the player's progress ([position, duration]) every few seconds while it plays, and
    // once more before the player moves on to the next queued episode (with BingeQueue's index
    // still at the finished one).
    std::function<void(const QVariant&)> checkpoint;
};
QCoro::Task<QVariant> playOnDemand(QString url, QString title, OnDemandPlay options);

// A live channel full screen, knowing which channel it is (for its now and next programmes).
// Yields "minimize", "prev", "next", "recall" (back to the channel watched before), or, when the
// user chose a channel in the zap list, { "result": "minimize", "streamId": the chosen one }.
// With `zap`, channel changes stay in the player: the same engine and picture go on with the
// channel `zap` names, and the player yields only when it is left.
QCoro::Task<QVariant> playLive(QString url, QString title, QString streamId, LiveZap zap = {});

// The shell's video state, known to QML by name but made only by the shell.
struct VideoCubitForeign {
    Q_GADGET
    QML_FOREIGN(quorvel::VideoCubit)
    QML_NAMED_ELEMENT(VideoCubit)
    QML_UNCREATABLE("the shell's video state")
};

}  // namespace quorvel
