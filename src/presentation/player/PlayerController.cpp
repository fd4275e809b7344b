/*
 * Runs a player screen from opening to result. The play functions at the end go through
 * openPlayer(), which registers a gate under a token, pushes the screen and suspends until close()
 * fires that gate. start() reads the screen's arguments, and startSession() builds engine, session
 * and, for live channels, a buffer, wiring their signals to the shared VideoCubit. Next episode,
 * channel change and fallback to direct play all replace the session through startSession(). Live
 * seeks are buffer positions in milliseconds applied by reopening the session, while on-demand
 * seeks go to the engine's RelativeSeek.
 */
#include "presentation/player/PlayerController.h"

#include "logic/player/StreamHealthMonitor.h"

#include "helpers/Clock.h"
#include "helpers/DebugLog.h"
#include "helpers/Formatters.h"
#include "logic/cubits/VideoCubit.h"
#include "logic/live/ZapRules.h"
#include "logic/player/PlayerSource.h"
#include "logic/player/SleepTimer.h"
#include "logic/player/SubtitleStylePrefs.h"
#include "logic/player/ProviderConnections.h"
#include "logic/recording/RecordingService.h"
#include "main/MyApp.h"
#include "main/Translations.h"
#include "presentation/shell/Toaster.h"
#include "repository/locale/LocaleApi.h"
#include "presentation/shell/Navigator.h"
#include "presentation/player/MprisBridge.h"
#include "presentation/player/MpvVideoSurface.h"
#include "presentation/player/VideoSurface.h"

#include <QCoro/QCoroSignal>
#include <QHash>
#include <QPointer>
#include <QQmlEngine>
#include <QTimer>

namespace quorvel {

namespace {

// Where a player screen hands its result to the playVideo call that opened it: one gate per
// call, fired once.
class ResultGate : public QObject {
    Q_OBJECT
public:
    // Receives progress while an on-demand video plays; empty when the caller wants none, which
    // checkpoint() tests for.
    std::function<void(const QVariant&)> checkpoint;
    LiveZap zap;

    // The awaiting coroutine expects a single result, so later calls are ignored.
    void fire(const QVariant& result)
    {
        if (fired_)
            return;
        fired_ = true;
        emit done(result);
    }
signals:
    void done(QVariant result);

private:
    bool fired_ = false;
};

// Maps tokens to open gates. The pointers are guarded, so a gate that has been deleted reads as
// null instead of dangling.
QHash<int, QPointer<ResultGate>>& gates()
{
    static QHash<int, QPointer<ResultGate>> all;
    return all;
}

// Tokens start at 1. A screen opened without a token argument reads 0, which matches no gate.
int nextToken()
{
    static int token = 0;
    return ++token;
}

// One engine plays at a time: a new player closes the one before.
QPointer<PlayerController>& currentPlayer()
{
    static QPointer<PlayerController> current;
    return current;
}

}  // namespace

PlayerController::PlayerController(QObject* parent) : QObject(parent), controls_(MyApp::instance().videoCubit())
{
    connect(&SleepTimer::instance(), &SleepTimer::expired, this, &PlayerController::fallAsleep);
    // A quality chosen in the sheet applies at once: the stream opens again under the new cap
    // (on demand where it was).
    connect(&RecordingService::instance(), &RecordingService::changed, this, &PlayerController::recordingChanged);
    // Each start() of this timer restarts the 400 ms, so a burst of live skips ends in one
    // applyLiveSeek(), and the stream is reopened once rather than per key press.
    liveSeek_.setSingleShot(true);
    liveSeek_.setInterval(400);
    connect(&liveSeek_, &QTimer::timeout, this, &PlayerController::applyLiveSeek);
    connect(&controls_, &PlayerControls::qualityChanged, this, [this] {
        // The engine carries the cap it was opened with, so choosing the quality already in force
        // does not interrupt playback.
        if (session_ && !closing_ && session_->engine().maxVideoHeight() != StreamQualityPrefs::maxVideoHeight())
            session_->reopen();
    });
}

// asleep_ outlasts this pause: the playingChanged handler in startSession() pauses the engine
// again while it is set. togglePlay(), jumpToLive() and applyLiveSeek() clear it, as those are the
// viewer asking to go on.
void PlayerController::fallAsleep()
{
    if (!session_ || closing_)
        return;
    asleep_ = true;
    session_->engine().pause();
    MyApp::instance().videoCubit().updatePlaying(false);
    MyApp::instance().videoCubit().toggleControls(true);
}

PlayerController::~PlayerController()
{
    if (session_)
        session_->close();
}

QObject* PlayerController::engine() const { return session_ ? &session_->engine() : nullptr; }
QObject* PlayerController::video() const { return &MyApp::instance().videoCubit(); }

void PlayerController::start(const QVariantMap& arguments)
{
    // The earlier player is closed before this one registers itself and builds its engine, so its
    // connection and audio are released first.
    if (auto& previous = currentPlayer(); previous && previous != this)
        previous->close();
    currentPlayer() = this;

    const QString url = arguments.value(QStringLiteral("url")).toString();
    title_ = arguments.value(QStringLiteral("title")).toString();
    image_ = arguments.value(QStringLiteral("image")).toString();
    live_ = arguments.value(QStringLiteral("live")).toBool();
    backend_ = PlayerBackends::normalise(arguments.value(QStringLiteral("backend")).toString());
    token_ = arguments.value(QStringLiteral("token")).toInt();
    streamId_ = arguments.value(QStringLiteral("streamId")).toString();
    direct_ = false;
    std::optional<double> startAt;
    if (arguments.contains(QStringLiteral("start")))
        startAt = arguments.value(QStringLiteral("start")).toDouble();

    // Unique connections keep a repeated start() from doubling these handlers; a doubled
    // countdownFinished would skip an episode.
    connect(&upNext_, &UpNext::changed, this, &PlayerController::upNextChanged, Qt::UniqueConnection);
    connect(&upNext_, &UpNext::countdownFinished, this, &PlayerController::playNext, Qt::UniqueConnection);
    startSession(url, startAt, arguments.value(QStringLiteral("knownDuration")).toDouble());
    keepAwake_ = std::make_unique<DisplayKeepAwake>(QStringLiteral("Playing video"));
    MprisBridge::instance().attach(this);
}

// Replaces whatever plays with a new session. The old session and buffer are moved aside first,
// cut off from this object, and deleted only after the new ones are in place. With keepEngine the
// running engine moves into the new session; otherwise the old session is closed and a fresh
// engine is created.
void PlayerController::startSession(const QString& url, std::optional<double> startAt, double knownDuration, bool keepEngine)
{
    url_ = url;
    EngineOptions options;
    options.headless = qEnvironmentVariableIsSet("QUORVEL_HEADLESS_MEDIA");
    options.frameSize = QSize(1280, 720);
    options.subtitles = SubtitleStylePrefs::textStyle();
    // The session before (an episode that ended) stops first and goes once the view has let go
    // of its engine; on a channel change its engine plays on into the new session.
    std::unique_ptr<PlaybackSession> previous = std::move(session_);
    std::unique_ptr<LiveTimeshift> previousTimeshift = std::move(timeshift_);
    // A pending seek is a position in the old channel's buffer and means nothing in the next one.
    pendingLiveSeekMs_.reset();
    liveSeek_.stop();
    // Both are tied to the old engine, so they go before it is closed or handed on.
    seek_.reset();
    background_.reset();
    if (previous) {
        // Nothing the stopping engine still reports (a last position) reaches this player.
        previous->disconnect(this);
        QObject::disconnect(&previous->engine(), nullptr, this, nullptr);
        // The engine may live on in the next session while the cubit lambdas below hold a raw
        // pointer to the old session. Without this cut they would read a deleted session.
        QObject::disconnect(&previous->engine(), nullptr, &MyApp::instance().videoCubit(), nullptr);
        if (!keepEngine)
            previous->close();
    }
    std::unique_ptr<MediaEngine> engineToPlay = keepEngine && previous ? previous->releaseEngine() : PlayerBackends::create(backend_, options);
    session_ = std::make_unique<PlaybackSession>(std::move(engineToPlay), url, live_, startAt);
    session_->setKnownDuration(knownDuration);
    // The buffer attaches to the session before session_->start() further down, so it is in place
    // when the source is first opened.
    if (live_ && !direct_)
        startTimeshift(url);
    auto& cubit = MyApp::instance().videoCubit();
    MediaEngine& engine = session_->engine();
    seek_ = std::make_unique<RelativeSeek>(engine, cubit);
    connect(&engine, &MediaEngine::playingChanged, &cubit, &VideoCubit::updatePlaying);
    connect(&engine, &MediaEngine::positionChanged, this, [this, &engine] {
        // Usage is counted from position reports while playing; a report that arrives during a
        // pause adds nothing.
        if (engine.isPlaying())
            kidsUsage_.playing(Clock::instance().nowMs());
    });
    connect(&engine, &MediaEngine::playingChanged, this, [this](bool playing) {
        if (!playing)
            kidsUsage_.stopped(Clock::instance().nowMs());
    });
    connect(&engine, &MediaEngine::bufferingChanged, &cubit, &VideoCubit::updateBuffering);
    // Asleep: a source opened again (a reconnect) does not start playing by itself.
    connect(&engine, &MediaEngine::playingChanged, this, [this, &engine](bool playing) {
        if (playing && asleep_)
            engine.pause();
    });
    controls_.attach(&engine, live_);
    PlaybackSession* session = session_.get();
    // The duration comes from the session rather than the engine, because the session also knows
    // the duration given by the caller.
    connect(&engine, &MediaEngine::positionChanged, &cubit, [&cubit, session](double p) { cubit.updatePosition(p, session->duration()); });
    connect(&engine, &MediaEngine::durationChanged, &cubit, [&cubit, session] { cubit.updatePosition(cubit.position(), session->duration()); });
    if (!live_) {
        connect(&engine, &MediaEngine::positionChanged, this, [this, session](double p) {
            upNext_.positionChanged(p, session->duration());
            checkpoint(false);
        });
    }
    connect(&engine, &MediaEngine::tracksChanged, &cubit, [&cubit, &engine] {
        cubit.updateAudioTracks(engine.audioTracks());
        cubit.updateSubtitleTracks(engine.subtitleTracks());
    });
    connect(session, &PlaybackSession::reconnectStateChanged, this, [this](PlayerReconnectState s) {
        reconnectState_ = toText(s);
        emit supervisionChanged();
    });
    connect(session, &PlaybackSession::healthChanged, this, [this](StreamHealth h) {
        health_ = toText(h);
        emit supervisionChanged();
    });
    reconnectState_ = QStringLiteral("idle");
    health_ = QStringLiteral("good");
    // Starting the interval now puts the first periodic checkpoint a full kCheckpointMs into
    // playback.
    lastCheckpointMs_ = Clock::instance().nowMs();
    session_->start();
    controls_.restartAutoHide();
    // The default engine's player pauses when the application goes to the background, and
    // stays paused on return.
    if (backend_ == QLatin1String(MpvEngine::kId)) {
        background_ = std::make_unique<BackgroundWatcher>();
        connect(background_.get(), &BackgroundWatcher::wentToBackground, &engine, &MediaEngine::pause);
    }
    emit sessionChanged();
    emit supervisionChanged();
    // Deletion waits for the event loop for two reasons: sessionChanged has by then let the view
    // switch engines, and this function can be running inside a signal of the very object being
    // replaced, as when LiveTimeshift::failed leads to playDirect().
    if (previous)
        QTimer::singleShot(0, [old = previous.release()] { delete old; });
    // The channel before stops filling its buffer once its engine has moved on.
    if (previousTimeshift)
        QTimer::singleShot(0, [old = previousTimeshift.release()] { delete old; });
}

// Puts a local buffer between provider and engine for a live channel. It returns without one when
// the viewer has set zero minutes. The length is widened to 64 bits before multiplying: 30 minutes
// gives 30 * 60 * 1000 = 1800000 ms.
void PlayerController::startTimeshift(const QString& url)
{
    const int minutes = TimeshiftPrefs::minutes();
    const MediaSource source = mediaSourceFor(url);
    // A refused address fails in the session as it always does; a local file needs no buffer.
    if (minutes <= 0 || !source.refusal.isEmpty() || source.local)
        return;
    timeshift_ = std::make_unique<LiveTimeshift>(QUrl(source.location), source.headers, qint64(minutes) * 60 * 1000);
    LiveTimeshift* timeshift = timeshift_.get();
    timeshift->attach(*session_);
    connect(timeshift, &LiveTimeshift::changed, this, &PlayerController::timeshiftChanged);
    connect(timeshift, &LiveTimeshift::gap, this, [](const QString& why) { qCInfo(lcMedia) << "Live buffer gap:" << why; });
    connect(timeshift, &LiveTimeshift::failed, this, [this](const QString& why) {
        qCWarning(lcMedia) << "The live buffer cannot read the channel, it plays straight from the provider:" << why;
        playDirect();
    });
    timeshift->start();
}

// Falls back to the provider's own stream on the same engine. direct_ has to be set before
// startSession(), or that would build another buffer and could fail the same way again. A later
// zap clears it, so the next channel gets its buffer.
void PlayerController::playDirect()
{
    if (closing_ || !session_ || !timeshift_)
        return;
    direct_ = true;
    startSession(url_, std::nullopt, 0, true);
}

// Callers must have checked timeshift_ first: the argument of value_or() is evaluated even when a
// seek is pending. A pending target wins, so the bar follows the key presses before the stream
// does.
qint64 PlayerController::barPositionMs() const { return pendingLiveSeekMs_.value_or(timeshift_->shownPositionMs()); }

double PlayerController::bufferSeconds() const
{
    return timeshift_ && timeshift_->ready() ? double(timeshift_->endMs() - timeshift_->startMs()) / 1000.0 : 0.0;
}

// Seconds from the oldest kept picture, not a clock time. With the start at 10000 ms and the bar
// at 35000 ms this is 25.0. The start moves on while the channel is paused, so a position that has
// dropped out is shown as 0.
double PlayerController::bufferPosition() const
{
    if (!timeshift_ || !timeshift_->ready())
        return 0.0;
    const qint64 at = barPositionMs();
    return std::max(0.0, double(at - timeshift_->startMs()) / 1000.0);
}

// Playing without a buffer counts as live. A pending seek counts as behind, even before it is
// applied.
bool PlayerController::atLive() const { return !timeshift_ || (!pendingLiveSeekMs_ && timeshift_->atLive()); }

QString PlayerController::behindLive() const
{
    if (atLive())
        return {};
    const qint64 at = barPositionMs();
    // With the end at 100000 ms and the bar at 35000 ms, 65 seconds are formatted after a true
    // minus sign. The lower bound of 0 avoids a negative duration when the bar runs past the end.
    return QStringLiteral("\u2212") + formatDuration(double(std::max(qint64(0), timeshift_->endMs() - at)) / 1000.0);
}

QVariantList PlayerController::bufferGaps() const
{
    QVariantList marks;
    if (!timeshift_ || !timeshift_->ready())
        return marks;
    const qint64 start = timeshift_->startMs();
    const qint64 span = timeshift_->endMs() - start;
    // Gaps become fractions of the bar: start 10000, end 110000 and a gap at 35000 give 0.25. Gaps
    // older than the start are dropped, and an empty span is skipped because it would divide by
    // zero.
    for (qint64 gap : timeshift_->gapsMs())
        if (span > 0 && gap >= start)
            marks.append(double(gap - start) / double(span));
    return marks;
}

bool PlayerController::recording() const
{
    if (!live_)
        return false;
    const QString id = RecordingService::instance().activeFor(recordingKey());
    const Recording* r = id.isEmpty() ? nullptr : RecordingService::instance().find(id);
    // An active entry need not be recording yet, so its state is checked as well.
    return r && r->state == Recording::State::Recording;
}

// A non-empty return is a question for the viewer and means that nothing was started; the caller
// goes on with record() after a yes. An empty return means the request has been dealt with here.
QString PlayerController::toggleRecording(const QString& programmeTitle, double untilMs)
{
    if (recording()) {
        RecordingService::instance().stop(RecordingService::instance().activeFor(recordingKey()));
        emit recordingChanged();
        return {};
    }
    const QString question = recordQuestion();
    if (question.isEmpty())
        record(programmeTitle, untilMs);
    return question;
}

QString PlayerController::recordQuestion() const
{
    if (!RecordingService::needsConnection(url_) || !ProviderConnections::oneMorePasses())
        return {};
    return Translations::instance().tr(QStringLiteral("connection_limit_text")).arg(ProviderConnections::limit());
}

void PlayerController::record(const QString& programmeTitle, double untilMs)
{
    if (!live_ || url_.isEmpty())
        return;
    auto& service = RecordingService::instance();
    service.load();
    // An empty programme title or a lone dash stands for no programme, and the channel's title is
    // used instead.
    const QString title = programmeTitle.isEmpty() || programmeTitle == QStringLiteral("—") ? title_ : programmeTitle;
    service.recordNow(title, title_, recordingKey(), url_, qint64(untilMs));
    Toaster::instance().showSnackbar(QStringLiteral("record"), QStringLiteral("recording_started"));
    emit recordingChanged();
}

void PlayerController::jumpToLive()
{
    if (!timeshift_ || !session_ || closing_)
        return;
    // A skip still waiting for its timer would otherwise pull playback back behind live 400 ms
    // later.
    pendingLiveSeekMs_.reset();
    liveSeek_.stop();
    asleep_ = false;
    timeshift_->goLive();
    session_->reopen();
    emit timeshiftChanged();
    controls_.restartAutoHide();
}

// The reverse of bufferPosition(): with the start at 10000 ms, 12.5 seconds become 22500. A choice
// on the bar is final, so it is applied at once without the timer.
void PlayerController::seekBuffer(double seconds)
{
    if (!timeshift_ || !timeshift_->ready())
        return;
    pendingLiveSeekMs_ = timeshift_->startMs() + qint64(seconds * 1000);
    applyLiveSeek();
}

void PlayerController::applyLiveSeek()
{
    // seekBuffer() comes here directly, so a timer left over from earlier skips is stopped as
    // well.
    liveSeek_.stop();
    if (!timeshift_ || !session_ || closing_ || !pendingLiveSeekMs_)
        return;
    const qint64 target = *pendingLiveSeekMs_;
    pendingLiveSeekMs_.reset();
    asleep_ = false;
    // The bar shows the picture its engine's delay ahead of the bytes it plays.
    if (target >= timeshift_->endMs() - LiveTimeshift::kLiveSlackMs)
        timeshift_->goLive();
    else
        timeshift_->seekTo(target - timeshift_->latencyMs());
    session_->reopen();
    emit timeshiftChanged();
}

// Called on each on-demand position report, and lets one through per kCheckpointMs unless forced.
// An invalid result is not passed on, so the caller's stored progress stays as it was.
void PlayerController::checkpoint(bool force)
{
    const qint64 now = Clock::instance().nowMs();
    if (!force && now - lastCheckpointMs_ < kCheckpointMs)
        return;
    lastCheckpointMs_ = now;
    const auto gate = gates().value(token_);
    if (!gate || !gate->checkpoint || !session_)
        return;
    const QVariant progress = session_->result();
    if (progress.isValid())
        gate->checkpoint(progress);
}

QString PlayerController::upNextTitle() const
{
    const auto item = upNext_.item();
    return item ? item->title : QString();
}

QString PlayerController::upNextImage() const
{
    const auto item = upNext_.item();
    return item && item->image ? *item->image : QString();
}

void PlayerController::togglePlay()
{
    if (!session_)
        return;
    MediaEngine& engine = session_->engine();
    const bool playing = MyApp::instance().videoCubit().isPlaying();
    // Cleared before play(), because the sleep handler in startSession() would pause the engine
    // again at once.
    asleep_ = false;
    if (playing) {
        engine.pause();
    } else if (timeshift_ && timeshift_->ready() && timeshift_->positionMs() < timeshift_->startMs()) {
        // Paused for longer than the buffer keeps: on from the oldest picture kept.
        timeshift_->seekTo(timeshift_->startMs());
        session_->reopen();
    } else {
        engine.play();
    }
    // Set right away so the button responds before the engine reports its new state.
    MyApp::instance().videoCubit().updatePlaying(!playing);
    controls_.restartAutoHide();
}

void PlayerController::seekRelative(int deltaSeconds)
{
    if (live_ && timeshift_ && timeshift_->ready() && !closing_) {
        // Skips add up because the pending target is the starting point: three presses of +10 from
        // 20000 ms give 50000. The inner max keeps the upper bound from falling below the lower
        // one, which std::clamp requires.
        const qint64 from = barPositionMs();
        pendingLiveSeekMs_ = std::clamp(from + qint64(deltaSeconds) * 1000, timeshift_->startMs(), std::max(timeshift_->startMs(), timeshift_->endMs()));
        liveSeek_.start();
        emit timeshiftChanged();
        controls_.restartAutoHide();
        return;
    }
    if (seek_ && !live_) {
        seek_->seekRelative(deltaSeconds);
        controls_.restartAutoHide();
    }
}

void PlayerController::dragStarted()
{
    if (seek_ && !live_)
        seek_->dragStarted();
}

void PlayerController::draggedTo(double seconds)
{
    if (seek_ && !live_)
        seek_->draggedTo(seconds);
}

void PlayerController::dragEnded(double seconds)
{
    if (seek_ && !live_)
        seek_->dragEnded(seconds);
}

void PlayerController::playNext()
{
    if (closing_ || live_)
        return;
    // The finished episode's progress goes to the caller while the queue still points at it.
    checkpoint(true);
    // Advancing moves the queue itself. At its end there is no item, and the finished episode
    // stays on screen.
    const auto item = BingeQueue::instance().advance();
    if (!item)
        return;
    upNext_.reset();
    title_ = item->title;
    image_ = item->image.value_or(QString());
    MyApp::instance().videoCubit().reset();
    startSession(item->url, std::nullopt, item->duration);
}

void PlayerController::dismissUpNext() { upNext_.dismiss(); }

QString PlayerController::clockText(double seconds) { return formatDuration(seconds); }

bool PlayerController::openGlVideo(QQuickItem* view) const
{
    return backend_ == QLatin1String(MpvEngine::kId) && view && MpvVideoSurface::usableIn(view->window());
}

// The first press hides visible controls, and the next one closes the player.
void PlayerController::back()
{
    if (closing_)
        return;
    auto& cubit = MyApp::instance().videoCubit();
    if (cubit.showControls()) {
        cubit.toggleControls(false);
        return;
    }
    close();
}

void PlayerController::retry()
{
    if (!session_)
        return;
    // A supervisor keeps its own state and reports it; without one the text has to be reset here.
    if (session_->reconnect()) {
        session_->reconnect()->retry();
        return;
    }
    // Failed without a supervisor: open the source again.
    reconnectState_ = QStringLiteral("idle");
    emit supervisionChanged();
    session_->reopen();
}

void PlayerController::close()
{
    if (closing_)
        return;
    // Set before anything is torn down, so that signals and calls arriving during the steps below
    // find the player closing and return.
    closing_ = true;
    // The result is read while the session is still open. A live choice such as a channel change
    // takes precedence over playback progress.
    const QVariant result = liveResult_.isValid() ? liveResult_ : session_ ? session_->result() : QVariant();
    kidsUsage_.stopped(Clock::instance().nowMs());
    background_.reset();
    keepAwake_.reset();
    MprisBridge::instance().detach(this);
    // Supervisors first, then the engine.
    if (session_)
        session_->close();
    liveSeek_.stop();
    timeshift_.reset();
    // The screen goes first: whoever awaits the result may open the next player at once (a
    // zap), and that one must not be the screen popped here. Only locals are used after the pop,
    // which may delete this controller with its screen.
    const QPointer<ResultGate> gate = gates().take(token_);
    auto& nav = Navigator::instance();
    if (nav.currentRoute() == QLatin1String("player"))
        nav.pop();
    if (gate)
        gate->fire(result);
}

// Switches channel without leaving the screen. It returns false when the opener gave no zap
// function or that function has no channel to offer; closeWith() then ends the player with the
// result instead.
bool PlayerController::zapInPlace(const QString& result)
{
    if (closing_ || !session_)
        return false;
    // Looked up, not taken: the gate must stay registered for further zaps and for the final
    // result.
    const QPointer<ResultGate> gate = gates().value(token_);
    if (!gate || !gate->zap)
        return false;
    const std::optional<LiveChannelPlay> channel = gate->zap(result);
    if (!channel)
        return false;
    title_ = channel->title;
    streamId_ = channel->streamId;
    // The new channel gets its own try at the buffer, even if the one before had to play directly.
    direct_ = false;
    MyApp::instance().videoCubit().resetForNewSource();
    startSession(channel->url, std::nullopt, 0, true);
    return true;
}

void PlayerController::closeWith(const QString& result)
{
    if (!live_ || result.isEmpty())
        return;
    const bool changesChannel = result == QLatin1String("next") || result == QLatin1String("prev") || result == QLatin1String("recall");
    if (changesChannel && zapInPlace(result))
        return;
    liveResult_ = result;
    close();
}

void PlayerController::chooseRecent(const QString& streamId)
{
    if (!live_)
        return;
    // Hands back a map rather than a plain word, since the opener needs the chosen channel along
    // with the outcome.
    liveResult_ = QVariantMap{{QStringLiteral("result"), QStringLiteral("minimize")}, {QStringLiteral("streamId"), streamId}};
    close();
}

void PlayerController::toggleMute()
{
    // Any volume above 0 goes to 0, and from 0 it goes to 100; the level before muting is not
    // kept.
    if (session_)
        session_->engine().setVolume(session_->engine().volume() > 0 ? 0 : 100);
}

void PlayerController::stepVolume(int delta)
{
    if (session_ && session_->engine().hasVolume())
        session_->engine().setVolume(std::clamp(session_->engine().volume() + delta, 0.0, 100.0));
}

void PlayerController::swipeEnded(double velocity)
{
    if (live_)
        closeWith(swipeResult(velocity));
}

namespace {
// Parameters are taken by value because the coroutine suspends for as long as the player is open,
// and references to the caller's arguments could dangle by then. The callbacks stay in the gate,
// and the screen receives just its token among the plain arguments.
QCoro::Task<QVariant> openPlayer(QString url, QString title, bool isLive, OnDemandPlay options, QString streamId, LiveZap zap)
{
    const QString backend = PlayerBackends::chosen();
    MyApp::instance().videoCubit().reset();
    const int token = nextToken();
    auto* gate = new ResultGate;
    gate->checkpoint = std::move(options.checkpoint);
    gate->zap = std::move(zap);
    // Registered before the screen is pushed, so the controller can find it as soon as it starts.
    gates().insert(token, gate);
    QVariantMap arguments{{QStringLiteral("url"), url},       {QStringLiteral("title"), title},
                          {QStringLiteral("live"), isLive},   {QStringLiteral("backend"), backend},
                          {QStringLiteral("token"), token},   {QStringLiteral("knownDuration"), options.knownDuration}};
    if (options.start)
        arguments.insert(QStringLiteral("start"), *options.start);
    if (!options.image.isEmpty())
        arguments.insert(QStringLiteral("image"), options.image);
    if (!streamId.isEmpty())
        arguments.insert(QStringLiteral("streamId"), streamId);
    Navigator::instance().pushScreen(QStringLiteral("player"), QUrl(QStringLiteral("qrc:/qt/qml/Quorvel/player/PlayerScreen.qml")),
                                     arguments);
    const auto result = co_await qCoro(gate, &ResultGate::done);
    // The coroutine can be resumed from inside the gate's own signal, where deleting it outright
    // would pull the object from under the emit.
    gate->deleteLater();
    co_return result;
}
}  // namespace

QCoro::Task<QVariant> playVideo(QString url, QString title, std::optional<double> initPosition, bool isLive)
{
    OnDemandPlay options{initPosition, 0, {}, {}};
    QString noChannel;
    // With an empty zap function a channel change closes the player, and its name comes back to
    // the caller as the result.
    LiveZap noZap;
    co_return co_await openPlayer(std::move(url), std::move(title), isLive, std::move(options), std::move(noChannel), std::move(noZap));
}

QCoro::Task<QVariant> playOnDemand(QString url, QString title, OnDemandPlay options)
{
    QString noChannel;
    LiveZap noZap;
    co_return co_await openPlayer(std::move(url), std::move(title), false, std::move(options), std::move(noChannel), std::move(noZap));
}

QCoro::Task<QVariant> playLive(QString url, QString title, QString streamId, LiveZap zap)
{
    // Default options leave out a start position and a checkpoint, neither of which a live channel
    // uses.
    OnDemandPlay options;
    co_return co_await openPlayer(std::move(url), std::move(title), true, std::move(options), std::move(streamId), std::move(zap));
}

}  // namespace quorvel

#include "PlayerController.moc"
