/*
 * Holds the state of a player's control layer between QML and the engine now attached. Choices
 * made in the controls go to the engine, and speed, aspect and track choices also to the shared
 * VideoCubit, while quality goes to the stored preferences and the sleep timer to one shared by
 * the whole program. attach() has to come first for anything that touches the engine; without one
 * those calls do nothing or return empty answers. Each use of the controls restarts a single
 * countdown, which hides them when it runs out.
 */
#include "presentation/player/PlayerControls.h"

#include "logic/cubits/VideoCubit.h"
#include "logic/player/PlayerControlRules.h"
#include "logic/player/SleepTimer.h"
#include "logic/player/StreamHealthMonitor.h"
#include "logic/player/StreamInfo.h"
#include "logic/player/SubtitleStylePrefs.h"
#include "main/Translations.h"
#include "platform/media/MediaEngine.h"
#include "presentation/settings/SettingsController.h"

#include <QVariantMap>

namespace quorvel {

namespace {
// Shared by every PlayerControls and not owned here; null until setAutoHideTimers() gives one.
TimerSource* autoHideTimers = nullptr;

QString translated(const char* key) { return Translations::instance().tr(QLatin1String(key)); }

QVariantList toVariant(const QList<TrackRow>& rows)
{
    QVariantList list;
    for (const TrackRow& row : rows)
        list.append(QVariantMap{{QStringLiteral("id"), row.id}, {QStringLiteral("label"), row.label}, {QStringLiteral("selected"), row.selected}});
    return list;
}
}  // namespace

PlayerControls::PlayerControls(VideoCubit& video, QObject* parent) : QObject(parent), video_(video)
{
    // Running out also changes autoHidePending, so its signal has to follow the hide or QML would
    // keep the old value.
    autoHide_.setAction([this] {
        hideNow();
        emit autoHideChanged();
    });
    connect(&SleepTimer::instance(), &SleepTimer::remainingChanged, this, &PlayerControls::sleepChanged);
}

void PlayerControls::attach(MediaEngine* engine, bool live)
{
    // The same engine may be attached again for a new session; without this its signals would be
    // connected twice, and a replaced engine would go on refreshing the track lists.
    if (engine_)
        disconnect(engine_, nullptr, this, nullptr);
    engine_ = engine;
    live_ = live;
    speed_ = 1.0;
    languagesApplied_ = false;
    emit speedChanged();
    if (engine) {
        connect(engine, &MediaEngine::tracksChanged, this, [this] {
            // Preferences go in before the signal, so that QML reads the rows with the preferred
            // tracks already asked for.
            applyPreferredLanguages();
            emit tracksChanged();
        });
        // A new source on the same engine (a reconnect keeps the choice the user made).
        connect(engine, &MediaEngine::opened, this, [this] { emit tracksChanged(); });
    }
    // Sent for a null engine too, so that the pickers empty when playback has none.
    emit tracksChanged();
}

// engine_ is a QPointer, so an engine destroyed elsewhere reads as null here and the track methods
// that ask this first stay usable.
bool PlayerControls::canChooseTracks() const { return engine_ && engine_->choosesTracks(); }

bool PlayerControls::hasAudioChoice() const { return canChooseTracks() && hasTrackChoice(engine_->audioTracks()); }

QVariantList PlayerControls::audioRows() const
{
    if (!canChooseTracks())
        return {};
    return toVariant(trackRows(engine_->audioTracks(), engine_->currentAudioTrack(), false, translated("tracks")));
}

QVariantList PlayerControls::subtitleRows() const
{
    if (!canChooseTracks())
        return {};
    return toVariant(trackRows(engine_->subtitleTracks(), engine_->currentSubtitleTrack(), true, translated("tracks"), translated("subtitle_off")));
}

void PlayerControls::chooseAudio(const QString& id)
{
    if (!canChooseTracks() || id.isEmpty())
        return;
    engine_->setAudioTrack(id);
    // The cubit takes the whole track, not its id, hence the search. An id missing from the list
    // still reaches the engine but leaves the cubit as it was.
    for (const MediaTrack& t : engine_->audioTracks())
        if (t.id == id)
            video_.selectAudioTrack(t);
}

void PlayerControls::chooseSubtitle(const QString& id)
{
    if (!canChooseTracks())
        return;
    // An empty id means off, the same as "no". In both cases `track` stays empty, which is what
    // the cubit gets for no subtitles.
    const QString chosen = id.isEmpty() ? QStringLiteral("no") : id;
    engine_->setSubtitleTrack(chosen);
    std::optional<MediaTrack> track;
    for (const MediaTrack& t : engine_->subtitleTracks())
        if (t.id == chosen && chosen != QLatin1String("no"))
            track = t;
    video_.selectSubtitleTrack(track);
}

void PlayerControls::applyPreferredLanguages()
{
    // Leaving here keeps the flag false, so the next tracksChanged tries again once there are
    // audio tracks to choose between.
    if (languagesApplied_ || !canChooseTracks() || !hasTrackChoice(engine_->audioTracks()))
        return;
    // Once the stream's tracks are known: a later change by hand is the user's and stays.
    languagesApplied_ = true;
    // The flag is already set, so a tracksChanged sent from inside these setters returns at the
    // check above instead of recursing. An empty match leaves the engine's own choice.
    const QString audio = trackForLanguage(engine_->audioTracks(), TrackLanguagePrefs::audio());
    if (!audio.isEmpty() && audio != engine_->currentAudioTrack())
        engine_->setAudioTrack(audio);
    const QString subtitle = trackForLanguage(engine_->subtitleTracks(), TrackLanguagePrefs::subtitle());
    if (!subtitle.isEmpty() && subtitle != engine_->currentSubtitleTrack())
        engine_->setSubtitleTrack(subtitle);
}

QString PlayerControls::quality() const { return StreamQualityPrefs::quality(); }
bool PlayerControls::adaptiveQuality() const { return StreamQualityPrefs::adaptiveEnabled(); }

void PlayerControls::setQuality(const QString& quality)
{
    // Only the stored preference changes here; the engine playing is not touched.
    StreamQualityPrefs::set(quality);
    emit qualityChanged();
}

void PlayerControls::setAdaptiveQuality(bool on)
{
    StreamQualityPrefs::setAdaptiveEnabled(on);
    emit qualityChanged();
}

int PlayerControls::sleepRemaining() const { return SleepTimer::instance().remaining(); }
bool PlayerControls::sleepActive() const { return SleepTimer::instance().isActive(); }

void PlayerControls::startSleepTimer(int minutes)
{
    if (minutes <= 0) {
        SleepTimer::instance().cancel();
        return;
    }
    // What plays when it runs out pauses: the players and the preview listen for `expired`.
    SleepTimer::instance().start(minutes * 60, nullptr);
}

QString PlayerControls::sleepText(int seconds)
{
    // Negative time counts as 0. Minutes are not turned into hours: 3725 seconds gives 62 and 5,
    // so "62:05".
    const int s = std::max(0, seconds);
    return QStringLiteral("%1:%2").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}

QVariantList PlayerControls::streamInfo() const
{
    if (!engine_)
        return streamInfoSections({}, {});
    StreamInfoData info = engine_->streamInfo();
    // On demand, with a known length, the engine's current duration and position replace those in
    // its report; live keeps the report as it came.
    if (!live_ && engine_->duration() > 0) {
        info.duration = engine_->duration();
        info.position = engine_->position();
    }
    return streamInfoSections(info, SettingsController::playerLabelFor(engine_->backendId()));
}

void PlayerControls::applySubtitleStyle()
{
    if (engine_)
        engine_->setSubtitleStyle(SubtitleStylePrefs::textStyle());
}

void PlayerControls::cycleSpeed()
{
    // Live keeps its rate, so the button does nothing there.
    if (live_ || !engine_)
        return;
    speed_ = nextPlaybackSpeed(speed_);
    engine_->setRate(speed_);
    video_.updatePlaybackSpeed(speed_);
    emit speedChanged();
}

void PlayerControls::cycleAspect() { video_.updateAspectRatio(nextAspectLabel(video_.aspectRatio())); }

void PlayerControls::setAutoHideTimers(TimerSource* source) { autoHideTimers = source; }

void PlayerControls::restartAutoHide()
{
    // Set at each restart, so a source changed by setAutoHideTimers() counts from the next restart
    // on.
    autoHide_.setSource(autoHideTimers);
    if (panelOpen_)
        autoHide_.cancel();
    else
        autoHide_.start(kAutoHideMs);
    emit autoHideChanged();
}

void PlayerControls::focusChanged(bool controlsHaveFocus)
{
    // The focus moving into or out of the controls is use of them: the time starts again.
    Q_UNUSED(controlsHaveFocus)
    restartAutoHide();
}

void PlayerControls::panelOpened()
{
    // The flag must change before the restart, which reads it to choose between cancelling and
    // counting.
    panelOpen_ = true;
    restartAutoHide();
}

void PlayerControls::panelClosed()
{
    panelOpen_ = false;
    restartAutoHide();
}

void PlayerControls::tapped()
{
    // Hiding by tap leaves a countdown running; when it ends, hideNow() finds the controls already
    // hidden and changes nothing.
    const bool show = !video_.showControls();
    video_.toggleControls(show);
    if (show)
        restartAutoHide();
}

void PlayerControls::hideNow()
{
    if (video_.showControls())
        video_.toggleControls(false);
}

}  // namespace quorvel
