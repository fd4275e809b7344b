#include "presentation/player/PlayerController.h"

#include "helpers/Clock.h"
#include "logic/cubits/VideoCubit.h"
#include "logic/player/PlayerSource.h"
#include "logic/player/SubtitleStylePrefs.h"
#include "main/MyApp.h"
#include "presentation/shell/Navigator.h"
#include "presentation/player/MpvVideoSurface.h"
#include "presentation/player/VideoSurface.h"

#include <QCoro/QCoroSignal>
#include <QHash>
#include <QPointer>
#include <QQmlEngine>

namespace quorvel {

namespace {

// Where a player screen hands its result to the playVideo call that opened it: one gate per
// call, fired once.
class ResultGate : public QObject {
    Q_OBJECT
public:
    void fire(const QVariant& result)
    {
        if (fired_)
            return;
        fired_ = true;
        emit done(result);
    }
signals:
    void done(QVariant result);

private:
    bool fired_ = false;
};

QHash<int, QPointer<ResultGate>>& gates()
{
    static QHash<int, QPointer<ResultGate>> all;
    return all;
}

int nextToken()
{
    static int token = 0;
    return ++token;
}

// One engine plays at a time: a new player closes the one before.
QPointer<PlayerController>& currentPlayer()
{
    static QPointer<PlayerController> current;
    return current;
}

}  // namespace

PlayerController::PlayerController(QObject* parent) : QObject(parent) {}

PlayerController::~PlayerController()
{
    if (session_)
        session_->close();
}

QObject* PlayerController::engine() const { return session_ ? &session_->engine() : nullptr; }
QObject* PlayerController::video() const { return &MyApp::instance().videoCubit(); }

void PlayerController::start(const QVariantMap& arguments)
{
    if (auto& previous = currentPlayer(); previous && previous != this)
        previous->close();
    currentPlayer() = this;

    const QString url = arguments.value(QStringLiteral("url")).toString();
    title_ = arguments.value(QStringLiteral("title")).toString();
    live_ = arguments.value(QStringLiteral("live")).toBool();
    backend_ = PlayerBackends::normalise(arguments.value(QStringLiteral("backend")).toString());
    token_ = arguments.value(QStringLiteral("token")).toInt();
    std::optional<double> startAt;
    if (arguments.contains(QStringLiteral("start")))
        startAt = arguments.value(QStringLiteral("start")).toDouble();

    EngineOptions options;
    options.headless = qEnvironmentVariableIsSet("QUORVEL_HEADLESS_MEDIA");
    options.frameSize = QSize(1280, 720);
    options.subtitles = SubtitleStylePrefs::textStyle();
    session_ = std::make_unique<PlaybackSession>(PlayerBackends::create(backend_, options), url, live_, startAt);
    auto& cubit = MyApp::instance().videoCubit();
    MediaEngine& engine = session_->engine();
    connect(&engine, &MediaEngine::playingChanged, &cubit, &VideoCubit::updatePlaying);
    connect(&engine, &MediaEngine::positionChanged, this, [this, &engine] {
        if (engine.isPlaying())
            kidsUsage_.playing(Clock::instance().nowMs());
    });
    connect(&engine, &MediaEngine::playingChanged, this, [this](bool playing) {
        if (!playing)
            kidsUsage_.stopped(Clock::instance().nowMs());
    });
    connect(&engine, &MediaEngine::bufferingChanged, &cubit, &VideoCubit::updateBuffering);
    connect(&engine, &MediaEngine::positionChanged, &cubit, [&cubit, &engine](double p) { cubit.updatePosition(p, engine.duration()); });
    connect(&engine, &MediaEngine::tracksChanged, &cubit, [&cubit, &engine] {
        cubit.updateAudioTracks(engine.audioTracks());
        cubit.updateSubtitleTracks(engine.subtitleTracks());
    });
    connect(session_.get(), &PlaybackSession::reconnectStateChanged, this, [this](PlayerReconnectState s) {
        reconnectState_ = toText(s);
        emit supervisionChanged();
    });
    connect(session_.get(), &PlaybackSession::healthChanged, this, [this](StreamHealth h) {
        health_ = toText(h);
        emit supervisionChanged();
    });
    session_->start();
    keepAwake_ = std::make_unique<DisplayKeepAwake>(QStringLiteral("Playing video"));
    // The default engine's player pauses when the application goes to the background, and
    // stays paused on return.
    if (backend_ == QLatin1String(MpvEngine::kId)) {
        background_ = std::make_unique<BackgroundWatcher>();
        connect(background_.get(), &BackgroundWatcher::wentToBackground, &engine, &MediaEngine::pause);
    }
    emit sessionChanged();
}

bool PlayerController::openGlVideo(QQuickItem* view) const
{
    return backend_ == QLatin1String(MpvEngine::kId) && view && MpvVideoSurface::usableIn(view->window());
}

void PlayerController::back()
{
    if (closing_)
        return;
    auto& cubit = MyApp::instance().videoCubit();
    if (cubit.showControls()) {
        cubit.toggleControls(false);
        return;
    }
    close();
}

void PlayerController::retry()
{
    if (session_ && session_->reconnect())
        session_->reconnect()->retry();
}

void PlayerController::close()
{
    if (closing_)
        return;
    closing_ = true;
    const QVariant result = session_ ? session_->result() : QVariant();
    kidsUsage_.stopped(Clock::instance().nowMs());
    background_.reset();
    keepAwake_.reset();
    // Supervisors first, then the engine.
    if (session_)
        session_->close();
    if (auto gate = gates().take(token_))
        gate->fire(result);
    auto& nav = Navigator::instance();
    if (nav.currentRoute() == QLatin1String("player"))
        nav.pop();
}

QCoro::Task<QVariant> playVideo(QString url, QString title, std::optional<double> initPosition, bool isLive)
{
    const QString backend = PlayerBackends::chosen();
    MyApp::instance().videoCubit().reset();
    const int token = nextToken();
    auto* gate = new ResultGate;
    gates().insert(token, gate);
    QVariantMap arguments{{QStringLiteral("url"), url},       {QStringLiteral("title"), title},
                          {QStringLiteral("live"), isLive},   {QStringLiteral("backend"), backend},
                          {QStringLiteral("token"), token}};
    if (initPosition)
        arguments.insert(QStringLiteral("start"), *initPosition);
    Navigator::instance().pushScreen(QStringLiteral("player"), QUrl(QStringLiteral("qrc:/qt/qml/Quorvel/player/PlayerScreen.qml")),
                                     arguments);
    const auto result = co_await qCoro(gate, &ResultGate::done);
    gate->deleteLater();
    co_return result;
}

}  // namespace quorvel

#include "PlayerController.moc"
