/*
 * Turns engine errors into delayed reopen calls and reports each change of state through a
 * callback. An error raises attempts_ and starts wait_, whose action calls reopen_; a position of
 * 1 s or more clears the count. Once disposed, the object ignores errors, positions and retry().
 */
#include "logic/player/PlayerReconnect.h"

#include "helpers/DebugLog.h"
#include "platform/media/MediaEngine.h"

namespace quorvel {

QString toText(PlayerReconnectState state)
{
    switch (state) {
    case PlayerReconnectState::Idle: return QStringLiteral("idle");
    case PlayerReconnectState::Reconnecting: return QStringLiteral("reconnecting");
    case PlayerReconnectState::Failed: return QStringLiteral("failed");
    }
    return {};
}

PlayerReconnect::PlayerReconnect(MediaEngine* engine, std::function<void(PlayerReconnectState)> onStateChanged,
                                 std::function<void()> reopen, QObject* parent)
    : QObject(parent), onStateChanged_(std::move(onStateChanged)), reopen_(std::move(reopen))
{
    wait_.setAction([this] {
        if (!disposed_)
            reopenSwallowingFailures();
    });
    attach(engine);
}

PlayerReconnect::~PlayerReconnect() { dispose(); }

// Old connections go first, so only one engine is heard at a time. Null just detaches; the attempt
// count and a pending wait are kept.
void PlayerReconnect::attach(MediaEngine* engine)
{
    for (const auto& c : connections_)
        disconnect(c);
    connections_.clear();
    engine_ = engine;
    if (!engine)
        return;
    connections_ << connect(engine, &MediaEngine::errorOccurred, this, [this] { onError(); });
    connections_ << connect(engine, &MediaEngine::positionChanged, this, [this](double s) { onPosition(s); });
}

void PlayerReconnect::onError()
{
    if (disposed_)
        return;
    ++attempts_;
    // Errors one to five each start a wait; the sixth without progress gives up.
    if (attempts_ > kMaxAttempts) {
        wait_.cancel();
        setState(PlayerReconnectState::Failed);
        return;
    }
    const int waitMs = 1000 << (attempts_ - 1);  // 1, 2, 4, 8, 16 s
    setState(PlayerReconnectState::Reconnecting);
    wait_.start(waitMs);
}

void PlayerReconnect::onPosition(double seconds)
{
    // If 0.2 s counted as progress, a stream that fails right after opening would reset the count
    // each time and never reach Failed.
    if (disposed_ || seconds < 1.0)
        return;
    attempts_ = 0;
    setState(PlayerReconnectState::Idle);
}

void PlayerReconnect::retry()
{
    if (disposed_)
        return;
    attempts_ = 0;
    // Drops a pending wait, which would otherwise reopen the stream a second time.
    wait_.cancel();
    setState(PlayerReconnectState::Reconnecting);
    reopenSwallowingFailures();
}

void PlayerReconnect::reopenSwallowingFailures()
{
    try {
        if (reopen_)
            reopen_();
    } catch (const std::exception& e) {
        // A failed open shows up again as an engine error and drives the next attempt.
        debugLine(lcMedia(), QStringLiteral("reopen failed: ") + QString::fromUtf8(e.what()));
    }
}

void PlayerReconnect::dispose()
{
    if (disposed_)
        return;
    disposed_ = true;
    wait_.cancel();
    attach(nullptr);
}

void PlayerReconnect::setState(PlayerReconnectState state)
{
    if (state == state_)
        return;
    // Stored before the callback runs, so a callback that reads state() sees the new value.
    state_ = state;
    if (onStateChanged_)
        onStateChanged_(state);
}

}  // namespace quorvel
