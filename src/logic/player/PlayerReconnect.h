#pragma once

// Reopens a stream after an engine error, waiting 1, 2, 4, 8 and 16 s; after the fifth attempt
// without progress it gives up ("failed") until retry(). Playback past 1 s counts as progress.

#include "helpers/Timers.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace quorvel {

class MediaEngine;

enum class PlayerReconnectState { Idle, Reconnecting, Failed };
QString toText(PlayerReconnectState state);

class PlayerReconnect : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxAttempts = 5;

    PlayerReconnect(MediaEngine* engine, std::function<void(PlayerReconnectState)> onStateChanged,
                    std::function<void()> reopen, QObject* parent = nullptr);
    ~PlayerReconnect() override;

    // Moves the listeners to another engine (an engine that makes a new controller per source).
    void attach(MediaEngine* engine);
    void retry();
    void dispose();

    PlayerReconnectState state() const { return state_; }
    int attempts() const { return attempts_; }

private:
    void onError();
    void onPosition(double seconds);
    void setState(PlayerReconnectState state);
    void reopenSwallowingFailures();

    QPointer<MediaEngine> engine_;
    std::function<void(PlayerReconnectState)> onStateChanged_;
    std::function<void()> reopen_;
    OneShot wait_;
    int attempts_ = 0;
    bool disposed_ = false;
    PlayerReconnectState state_ = PlayerReconnectState::Idle;
    QList<QMetaObject::Connection> connections_;
};

}  // namespace quorvel
