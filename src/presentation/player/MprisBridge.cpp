/*
 * Connects the desktop's MPRIS media controls on D-Bus with the player that is currently open.
 * attach() creates the service on first use and has refresh() called on changes of the video
 * state, the session and the engine's volume. mprisState() describes the player for the service,
 * and the other mpris methods carry out its commands, doing nothing without a player. detach()
 * keeps the service but leaves it with a default state.
 */
#include "presentation/player/MprisBridge.h"

#include "logic/cubits/VideoCubit.h"
#include "main/MyApp.h"
#include "platform/media/MediaEngine.h"
#include "presentation/player/PlayerController.h"

#include <QCoreApplication>

#include <algorithm>
#include <optional>

namespace quorvel {

namespace {
// Empty until setBus() is called, which means the session bus.
std::optional<QDBusConnection>& chosenBus()
{
    static std::optional<QDBusConnection> bus;
    return bus;
}
}  // namespace

MprisBridge& MprisBridge::instance()
{
    // Goes with the application, while the bus connection still works.
    static MprisBridge* bridge = new MprisBridge(QCoreApplication::instance());
    return *bridge;
}

// Dropping the service makes the next attach() build one on the new bus, so this belongs before a
// player is attached.
void MprisBridge::setBus(const QDBusConnection& bus)
{
    instance().service_.reset();
    chosenBus() = bus;
}

void MprisBridge::attach(PlayerController* player)
{
    player_ = player;
    if (!service_)
        service_ = std::make_unique<MprisService>(*this, chosenBus().value_or(QDBusConnection::sessionBus()));
    auto& video = MyApp::instance().videoCubit();
    // Removes the connection of the previous attach(); otherwise one state change would refresh
    // several times.
    disconnect(videoConnection_);
    videoConnection_ = connect(&video, &VideoCubit::stateChanged, this, &MprisBridge::refresh);
    connect(player, &PlayerController::sessionChanged, this, &MprisBridge::refresh, Qt::UniqueConnection);
    refresh();
}

void MprisBridge::refresh()
{
    // A new session brings a new engine: its volume is watched too.
    if (MediaEngine* e = engine())
        connect(e, &MediaEngine::volumeChanged, this, &MprisBridge::refresh, Qt::UniqueConnection);
    if (service_)
        service_->refresh();
}

void MprisBridge::detach(PlayerController* player)
{
    // A player that closes after another has attached must not disconnect the newer one.
    if (player_ != player)
        return;
    player_ = nullptr;
    disconnect(videoConnection_);
    if (service_)
        service_->refresh();  // stopped, no track
}

// Null without a player, without an engine or with an engine of another type, so callers need to
// test just this pointer.
MediaEngine* MprisBridge::engine() const { return player_ ? qobject_cast<MediaEngine*>(player_->engine()) : nullptr; }

MprisState MprisBridge::mprisState() const
{
    MprisState state;
    MediaEngine* e = engine();
    if (!player_ || !e)
        return state;
    const auto& video = MyApp::instance().videoCubit();
    state.status = video.isPlaying() ? QStringLiteral("Playing") : QStringLiteral("Paused");
    state.title = player_->title();
    state.artUrl = player_->image();
    const bool live = player_->live();
    // MPRIS counts in microseconds: 90.5 seconds becomes 90500000. A live stream reports 0, as it
    // has no fixed length.
    state.lengthUs = live ? 0 : qint64(e->duration() * 1e6);
    state.positionUs = qint64(std::max(0.0, e->position()) * 1e6);
    // The engine uses 0 to 100 and MPRIS 0 to 1, so 80 becomes 0.8; mprisSetVolume() converts
    // back.
    state.volume = e->volume() / 100.0;
    state.rate = video.playbackSpeed();
    state.canPlay = state.canPause = true;
    // On demand, seeking becomes possible once the engine knows the duration.
    state.canSeek = !live && e->duration() > 0;
    state.canGoNext = state.canGoPrevious = live;
    return state;
}

void MprisBridge::mprisPlay()
{
    // The player offers only a toggle, so the state is checked first: a Play command during
    // playback would otherwise pause it.
    if (player_ && !MyApp::instance().videoCubit().isPlaying())
        player_->togglePlay();
}

void MprisBridge::mprisPause()
{
    if (player_ && MyApp::instance().videoCubit().isPlaying())
        player_->togglePlay();
}

void MprisBridge::mprisPlayPause()
{
    if (player_)
        player_->togglePlay();
}

void MprisBridge::mprisStop()
{
    // Stopping leaves the player (on demand with the progress kept; live back to the browser).
    if (player_)
        player_->close();
}

void MprisBridge::mprisNext()
{
    // Next and previous change the channel, so they apply to live streams only, matching canGoNext
    // and canGoPrevious.
    if (player_ && player_->live())
        player_->closeWith(QStringLiteral("next"));
}

void MprisBridge::mprisPrevious()
{
    if (player_ && player_->live())
        player_->closeWith(QStringLiteral("prev"));
}

void MprisBridge::seekTo(double seconds)
{
    MediaEngine* e = engine();
    if (!e || !player_ || player_->live() || e->duration() <= 0)
        return;
    // With a duration of 3600, a request for 4000 goes to 3600 and -5 goes to 0. The check above
    // guarantees a positive upper bound, which clamp needs.
    const double target = std::clamp(seconds, 0.0, e->duration());
    e->seek(target);
    MyApp::instance().videoCubit().setSeekTarget(target, e->duration());
    // Reports the position after clamping, not the one requested.
    if (service_)
        service_->seeked(qint64(target * 1e6));
}

void MprisBridge::mprisSeekBy(qint64 offsetUs)
{
    // The offset counts from the engine's present position: at 50 seconds, -10000000 leads to 40.
    if (MediaEngine* e = engine())
        seekTo(e->position() + double(offsetUs) / 1e6);
}

void MprisBridge::mprisSetPosition(qint64 positionUs) { seekTo(double(positionUs) / 1e6); }

void MprisBridge::mprisSetVolume(double volume)
{
    // Out-of-range values are limited before scaling: 1.5 gives 100 and 0.25 gives 25.
    if (MediaEngine* e = engine())
        e->setVolume(std::clamp(volume, 0.0, 1.0) * 100.0);
}

}  // namespace quorvel
