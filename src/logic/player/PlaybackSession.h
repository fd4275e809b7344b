#pragma once

// One playback: the engine, the source, the start position, and the reconnect and health
// supervisors around them. The player screens and `quorvel-cli play` both run it.

#include "logic/player/PlayerReconnect.h"
#include "logic/player/ProviderConnections.h"
#include "helpers/Timers.h"
#include "logic/player/StreamHealthMonitor.h"
#include "platform/media/MediaEngine.h"

#include <QElapsedTimer>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

class PlaybackSession : public QObject {
    Q_OBJECT
public:
    // A source that shows neither a picture nor any progress within this long after it was
    // opened (or reopened) has failed, whatever the engine says (some sit silent for ever).
    static constexpr int kFirstPictureMs = 20000;

    PlaybackSession(std::unique_ptr<MediaEngine> engine, QString url, bool live, std::optional<double> startSeconds = std::nullopt,
                    QObject* parent = nullptr);
    ~PlaybackSession() override;

    MediaEngine& engine() { return *engine_; }
    bool live() const { return live_; }
    PlayerReconnect* reconnect() { return reconnect_.get(); }
    StreamHealthMonitor* health() { return health_.get(); }

    // Opens the source; the supervisors start watching.
    void start();
    // Opens the source again, returning to the last position on demand.
    void reopen();
    // The closing result: [position, duration] in whole seconds on demand, "minimize" live.
    // On demand there is no result when nothing played (a stream that never started must not
    // overwrite the position stored for it).
    QVariant result() const;
    // The length to report when the engine knows none (some engines give no duration for some
    // containers): what the panel's details say, in seconds.
    void setKnownDuration(double seconds) { knownDuration_ = seconds; }
    // Asked for the address at every open instead of the one given (a live channel played from
    // its back buffer opens where the picture should go on).
    void setSourceResolver(std::function<QString()> resolve) { resolve_ = std::move(resolve); }
    double duration() const;
    // Supervisors first, then the engine.
    void close();
    // Ends this playback without stopping the engine and hands the engine over, still playing,
    // to the next session (a channel change in the full-screen player opens its source on it).
    // The session is empty afterwards.
    std::unique_ptr<MediaEngine> releaseEngine();

    qint64 msSinceStart() const { return started_.elapsed(); }
    // A picture was shown, or sound played on (radio), since the source was last opened.
    bool showedSomething() const { return showedSomething_; }
    // Why the source was not opened at all (its address is not allowed); empty when it was.
    QString refusal() const { return refusal_; }

signals:
    void reconnectStateChanged(quorvel::PlayerReconnectState state);
    void healthChanged(quorvel::StreamHealth health);

private:
    std::unique_ptr<MediaEngine> engine_;
    QString url_;
    bool live_;
    std::optional<double> start_;
    double lastPosition_ = 0;
    bool seekPending_ = false;
    bool played_ = false;  // the engine reported a position since the start position was applied
    double knownDuration_ = 0;
    std::unique_ptr<PlayerReconnect> reconnect_;
    std::unique_ptr<StreamHealthMonitor> health_;
    AdaptiveQuality adaptive_;
    QElapsedTimer started_;
    OneShot firstPicture_;
    bool showedSomething_ = false;
    QString refusal_;
    std::function<QString()> resolve_;
    std::optional<ProviderConnections::Hold> connection_;  // while it plays a provider's address

    void open();
};

}  // namespace quorvel
