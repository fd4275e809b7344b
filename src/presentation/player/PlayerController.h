#pragma once

// The player screen's logic: one playback session, the shared VideoCubit kept up to date, the
// back rule, the reconnecting pill and the failure panel, and the closing result.

#include "helpers/KidsMode.h"
#include "platform/window/DisplayKeepAwake.h"
#include "presentation/player/BackgroundWatcher.h"
#include "logic/cubits/VideoCubit.h"
#include "logic/player/PlaybackSession.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

class PlayerController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* engine READ engine NOTIFY sessionChanged)
    Q_PROPERTY(QString title READ title NOTIFY sessionChanged)
    Q_PROPERTY(QString backend READ backend NOTIFY sessionChanged)
    Q_PROPERTY(bool live READ live NOTIFY sessionChanged)
    Q_PROPERTY(QString reconnectState READ reconnectState NOTIFY supervisionChanged)
    Q_PROPERTY(QString health READ health NOTIFY supervisionChanged)
    Q_PROPERTY(bool supervised READ supervised NOTIFY sessionChanged)
    Q_PROPERTY(QObject* video READ video CONSTANT)
public:
    explicit PlayerController(QObject* parent = nullptr);
    ~PlayerController() override;

    QObject* engine() const;
    QString title() const { return title_; }
    QString backend() const { return backend_; }
    bool live() const { return live_; }
    QString reconnectState() const { return reconnectState_; }
    QString health() const { return health_; }
    bool supervised() const { return session_ && session_->reconnect(); }
    QObject* video() const;

    // Starts playing what the screen was opened with (its route arguments).
    Q_INVOKABLE void start(const QVariantMap& arguments);
    // The back rule: hide the controls first; the second back closes with the result.
    Q_INVOKABLE void back();
    Q_INVOKABLE void retry();
    // The video is drawn by mpv with OpenGL in `view` (else it comes as images).
    Q_INVOKABLE bool openGlVideo(QQuickItem* view) const;
    Q_INVOKABLE void close();

private:
    std::unique_ptr<PlaybackSession> session_;
    QString title_, backend_, reconnectState_ = QStringLiteral("idle"), health_ = QStringLiteral("good");
    bool live_ = false;
    bool closing_ = false;
    KidsUsageCounter kidsUsage_;  // counts watching time while kids mode is on
    std::unique_ptr<DisplayKeepAwake> keepAwake_;  // while the player is open
    std::unique_ptr<BackgroundWatcher> background_;
    int token_ = 0;

signals:
    void sessionChanged();
    void supervisionChanged();
};

// Plays a stream full screen and yields the screen's closing result: [position, duration] in
// whole seconds on demand, "minimize" (or "prev"/"next") live.
QCoro::Task<QVariant> playVideo(QString url, QString title, std::optional<double> initPosition = std::nullopt, bool isLive = false);

// The shell's video state, known to QML by name but made only by the shell.
struct VideoCubitForeign {
    Q_GADGET
    QML_FOREIGN(quorvel::VideoCubit)
    QML_NAMED_ELEMENT(VideoCubit)
    QML_UNCREATABLE("the shell's video state")
};

}  // namespace quorvel
