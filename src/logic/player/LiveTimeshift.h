#pragma once

// A live channel played from its back buffer, whatever the engine: which address the engine
// opens (live, or a key frame back in the buffer), where the picture is on the buffer's
// timeline, and how far behind live that is. Pausing is the engine's own pause: the buffer goes
// on filling meanwhile, and play resumes where the picture stopped.

#include "logic/recording/LiveBackBuffer.h"

#include <QTimer>

#include <algorithm>
#include <optional>

namespace quorvel {

class PlaybackSession;

namespace TimeshiftPrefs {
// Minutes of a live channel kept while it plays; 0: channels play straight from the provider.
int minutes();
void setMinutes(int minutes);
QList<int> choices();
}  // namespace TimeshiftPrefs

class LiveTimeshift : public QObject {
    Q_OBJECT
public:
    // A picture this close to live (beyond the engine's own delay) is live.
    static constexpr qint64 kLiveSlackMs = 2500;
    // The engine's delay behind the newest bytes until one was measured.
    static constexpr qint64 kDefaultLatencyMs = 3000;

    LiveTimeshift(const QUrl& channel, const HttpHeaders& headers, qint64 windowMs, QObject* parent = nullptr);

    void start();
    // The session plays the buffer from now on: it asks here for the address at every open,
    // and its engine's reports keep the picture's place.
    void attach(PlaybackSession& session);
    // The address for the engine to open now: the point chosen by seekTo() or goLive(); else,
    // when the engine opens again after a fault, where the picture was (or live, when it was).
    QString addressToOpen();
    // Where the next open starts: the key frame at or before `mediaMs` (clamped to the buffer).
    void seekTo(qint64 mediaMs);
    void goLive();
    // What the engine says about the source it opened last.
    void engineOpened();
    void enginePosition(double seconds);

    bool ready() const { return buffer_.ready(); }
    // The buffer's span on the stream's timeline, and the picture's place in it.
    qint64 startMs() const { return buffer_.store().startMediaMs(); }
    qint64 endMs() const { return buffer_.store().endMediaMs(); }
    qint64 positionMs() const;
    // The engine's own delay behind the newest bytes, measured at the last start at live.
    qint64 latencyMs() const { return latencyMs_; }
    // Where the picture is as the user sees it: at live it is at the end of the bar, and a pause
    // of 5 s puts it 5 s behind.
    qint64 shownPositionMs() const { return std::min(endMs(), positionMs() + latencyMs_); }
    qint64 behindLiveMs() const;
    bool atLive() const;
    QList<qint64> gapsMs() const { return buffer_.store().gapsMs(); }

signals:
    // The buffer grew or the picture moved (at most a few times a second).
    void changed();
    void gap(const QString& why);
    // The channel cannot be read (refused, not a transport stream, no answer at the start): play
    // it straight instead.
    void failed(const QString& why);

private:
    LiveBackBuffer buffer_;
    std::optional<qint64> chosen_;  // a point chosen by seekTo(); none: live
    bool liveChosen_ = false;
    // The key frame the engine's source starts at; none until known (a start at the first one).
    std::optional<qint64> openedAtMs_;
    bool openedAtFirst_ = false;
    bool openedLive_ = false;
    bool awaitingOpen_ = false;
    std::optional<double> baseSeconds_;  // the engine's clock at the key frame
    double engineSeconds_ = 0;
    qint64 latencyMs_ = kDefaultLatencyMs;
    QTimer notify_;
};

}  // namespace quorvel
