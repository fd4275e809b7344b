/*
 * Plays one live address at a time on an engine that successive play() calls share, and turns the
 * engine's signals into a state and an error text. play() enters "loading"; a first frame,
 * playback progress, an engine error, a refusal or the watchdog then moves the state on. stop() is
 * the common way out for the destructor, a changed engine kind and the sleep timer, and it leaves
 * the state at "idle".
 */
#include "presentation/live/LivePreview.h"

#include "logic/player/SleepTimer.h"

#include "helpers/DebugLog.h"
#include "helpers/PlayerBackendIds.h"
#include "presentation/player/MpvVideoSurface.h"
#include "logic/player/PlayerSource.h"
#include "logic/player/SubtitleStylePrefs.h"

#include <QTimer>

namespace quorvel {

LivePreview::LivePreview(QObject* parent) : QObject(parent)
{
    watchdog_.setAction([this] {
        if (state_ == QLatin1String("loading"))
            setState(QStringLiteral("failed"), QStringLiteral("no picture"));
    });
    // The sleep timer ran out while the preview played (the full-screen player minimised).
    connect(&SleepTimer::instance(), &SleepTimer::expired, this, &LivePreview::stop);
}

LivePreview::~LivePreview() { stop(); }

void LivePreview::play(const QString& url)
{
    const QString backend = PlayerBackends::chosen();
    if (engine_ && backend != backend_)
        stop();
    if (!engine_) {
        EngineOptions options;
        options.headless = qEnvironmentVariableIsSet("QUORVEL_HEADLESS_MEDIA");
        options.frameSize = QSize(960, 540);
        options.subtitles = SubtitleStylePrefs::textStyle();
        // create may throw; engine_ and backend_ then stay empty, so the next play() tries again.
        try {
            engine_ = PlayerBackends::create(backend, options);
        } catch (const std::exception& e) {
            debugLine(lcUi(), QStringLiteral("The %1 player could not be initialised: ").arg(backend), e.what());
            setState(QStringLiteral("failed"), QString::fromUtf8(e.what()));
            return;
        }
        backend_ = backend;
        connect(engine_.get(), &MediaEngine::firstFrame, this, [this] {
            watchdog_.cancel();
            setState(QStringLiteral("playing"));
            emit firstPicture();
        });
        // Radio: sound and no picture still counts as playing.
        connect(engine_.get(), &MediaEngine::positionChanged, this, [this](double seconds) {
            // The state test keeps later position reports from overwriting "failed". While
            // loading, a position of 0.4 changes nothing and 0.6 makes it playing.
            if (seconds > 0.5 && state_ == QLatin1String("loading")) {
                watchdog_.cancel();
                setState(QStringLiteral("playing"));
            }
        });
        connect(engine_.get(), &MediaEngine::errorOccurred, this, [this](const QString& description) {
            debugLine(lcUi(), QStringLiteral("The %1 preview failed: ").arg(backend_), description);
            watchdog_.cancel();
            setState(QStringLiteral("failed"), description);
        });
        emit engineChanged();
    }
    setState(QStringLiteral("loading"));
    watchdog_.start(kFirstPictureMs);
    // emplace destroys a hold kept from the previous channel before it makes the new one.
    connection_.emplace();
    if (const auto refusal = openSource(*engine_, url, true)) {
        watchdog_.cancel();
        connection_.reset();
        setState(QStringLiteral("failed"), *refusal);
    }
}

void LivePreview::stop()
{
    watchdog_.cancel();
    connection_.reset();
    if (engine_) {
        // Disconnecting comes first, so nothing the engine emits while stopping can reach the
        // handlers above and change the state.
        engine_->disconnect(this);
        engine_->stop();
        // The view lets go of the engine first; it goes once the scene has moved on.
        MediaEngine* old = engine_.release();
        emit engineChanged();
        old->deleteLater();
    }
    backend_.clear();
    setState(QStringLiteral("idle"));
}

bool LivePreview::openGlVideo(QQuickItem* view) const
{
    // The null test has to precede view->window().
    return backend_ == QLatin1String(PlayerBackendIds::kMpv) && view && MpvVideoSurface::usableIn(view->window());
}

void LivePreview::setState(const QString& state, const QString& error)
{
    // Choosing another channel while the first is still loading ends here, without a second
    // stateChanged.
    if (state == state_ && error == error_)
        return;
    state_ = state;
    error_ = error;
    emit stateChanged();
}

}  // namespace quorvel
