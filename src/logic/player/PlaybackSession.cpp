#include "logic/player/PlaybackSession.h"

#include "helpers/PlayerBackendIds.h"
#include "logic/player/PlayerSource.h"

#include <cmath>

namespace quorvel {

PlaybackSession::PlaybackSession(std::unique_ptr<MediaEngine> engine, QString url, bool live, std::optional<double> startSeconds,
                                 QObject* parent)
    : QObject(parent), engine_(std::move(engine)), url_(std::move(url)), live_(live), start_(startSeconds)
{
    connect(engine_.get(), &MediaEngine::positionChanged, this, [this](double s) {
        if (seekPending_)
            return;
        lastPosition_ = s;
        played_ = true;
    });
    connect(engine_.get(), &MediaEngine::firstFrame, this, [this] {
        showedSomething_ = true;
        firstPicture_.cancel();
    });
    connect(engine_.get(), &MediaEngine::positionChanged, this, [this](double s) {
        if (engine_->isPlaying() && s > 0.5 && !showedSomething_) {
            showedSomething_ = true;  // sound without a picture: a radio channel
            firstPicture_.cancel();
        }
    });
    firstPicture_.setAction([this] {
        // A supervisor that is reconnecting decides itself when to give up.
        if (showedSomething_ || (reconnect_ && reconnect_->state() != PlayerReconnectState::Idle))
            return;
        engine_->stop();
        emit reconnectStateChanged(PlayerReconnectState::Failed);
    });
    // The start position (and, after a reopen, the last one) is applied once the source is open.
    connect(engine_.get(), &MediaEngine::opened, this, [this] {
        if (!seekPending_)
            return;
        seekPending_ = false;
        if (!live_ && lastPosition_ >= 1.0)
            engine_->seek(lastPosition_);
    });
}

PlaybackSession::~PlaybackSession() { close(); }

void PlaybackSession::start()
{
    started_.start();
    if (!live_ && start_ && *start_ > 0) {
        lastPosition_ = std::floor(*start_);
        seekPending_ = true;
    }
    // The toolkit's own engine plays without supervision: it has no reconnect and no health.
    if (engine_->backendId() != QLatin1String(PlayerBackendIds::kQt)) {
        reconnect_ = std::make_unique<PlayerReconnect>(
            engine_.get(), [this](PlayerReconnectState s) { emit reconnectStateChanged(s); }, [this] { reopen(); });
        health_ = std::make_unique<StreamHealthMonitor>(engine_.get());
        connect(health_.get(), &StreamHealthMonitor::healthChanged, this, [this](StreamHealth h) {
            adaptive_.onHealthChanged(h);
            emit healthChanged(h);
        });
    }
    // Without a supervisor an engine error ends the playback where the user sees it.
    if (!reconnect_)
        connect(engine_.get(), &MediaEngine::errorOccurred, this, [this] {
            firstPicture_.cancel();
            emit reconnectStateChanged(PlayerReconnectState::Failed);
        });
    showedSomething_ = false;
    open();
}

void PlaybackSession::reopen()
{
    seekPending_ = !live_ && lastPosition_ >= 1.0;
    showedSomething_ = false;
    open();
}

void PlaybackSession::open()
{
    firstPicture_.start(kFirstPictureMs);
    const QString address = resolve_ ? resolve_() : url_;
    // The provider's address itself holds a connection; a buffer fed by its own capture (which
    // counts itself) or a file on disk does not.
    if (!resolve_ && !mediaSourceFor(address).local)
        connection_.emplace();
    refusal_ = openSource(*engine_, address, live_).value_or(QString());
    if (refusal_.isEmpty())
        return;
    // An address that may not be opened fails at once: no reconnect can change it.
    firstPicture_.cancel();
    emit reconnectStateChanged(PlayerReconnectState::Failed);
}

std::unique_ptr<MediaEngine> PlaybackSession::releaseEngine()
{
    firstPicture_.cancel();
    reconnect_.reset();
    health_.reset();
    connection_.reset();
    if (engine_)
        engine_->disconnect(this);
    return std::move(engine_);
}

double PlaybackSession::duration() const
{
    const double reported = engine_ ? engine_->duration() : 0.0;
    return reported > 0 ? reported : knownDuration_;
}

QVariant PlaybackSession::result() const
{
    if (live_)
        return QStringLiteral("minimize");
    if (!played_)
        return {};
    const double position = engine_ && engine_->position() > 0 ? engine_->position() : lastPosition_;
    return QVariantList{std::floor(position), std::floor(duration())};
}

void PlaybackSession::close()
{
    firstPicture_.cancel();
    if (reconnect_)
        reconnect_->dispose();
    if (health_)
        health_->dispose();
    if (engine_)
        engine_->stop();
    connection_.reset();
}

}  // namespace quorvel
