#pragma once

// The channel browser's small player: one engine of the chosen kind, kept while the user moves
// from channel to channel (each choice opens the new source on it, so a dead channel never holds
// up the next) and stopped when the browser leaves preview mode or opens the full-screen player.
// A channel that fails, or shows neither a picture nor any progress within kFirstPictureMs, is
// reported as failed.

#include "helpers/Timers.h"
#include "logic/player/ProviderConnections.h"
#include "platform/media/MediaEngine.h"

#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace quorvel {

class LivePreview : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the channel browser")
    Q_PROPERTY(QObject* engine READ engine NOTIFY engineChanged)
    Q_PROPERTY(QString backend READ backend NOTIFY engineChanged)
    // "idle", "loading", "playing" or "failed".
    Q_PROPERTY(QString state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
public:
    static constexpr int kFirstPictureMs = 12000;

    explicit LivePreview(QObject* parent = nullptr);
    ~LivePreview() override;

    QObject* engine() const { return engine_.get(); }
    QString backend() const { return backend_; }
    QString state() const { return state_; }
    QString error() const { return error_; }

    // Plays a live stream address (the stored engine kind; a changed choice makes a new engine).
    void play(const QString& url);
    // Stops and lets the engine go (the full-screen player is about to play, or preview ended).
    void stop();
    // mpv can draw with OpenGL in `view`'s window (else pictures come as images).
    Q_INVOKABLE bool openGlVideo(QQuickItem* view) const;

signals:
    void engineChanged();
    void stateChanged();
    // The first picture of the current channel is on screen.
    void firstPicture();

private:
    void setState(const QString& state, const QString& error = {});

    std::unique_ptr<MediaEngine> engine_;
    QString backend_, state_ = QStringLiteral("idle"), error_;
    OneShot watchdog_;
    std::optional<ProviderConnections::Hold> connection_;  // while a channel plays
};

}  // namespace quorvel
