#include "platform/media/qtmm/QtMultimediaEngine.h"


#include "helpers/Clock.h"
#include "platform/media/qtmm/QtPlayerWorker.h"

#include <QMediaPlayer>
#include <QUrl>

namespace quorvel {

QtMultimediaEngine::QtMultimediaEngine(EngineOptions options, QObject* parent) : MediaEngine(parent), options_(options)
{
    // Debian's Qt 6.4 carries both the GStreamer and the FFmpeg backends; the FFmpeg one needs no
    // further plugins. It is chosen before the first media object exists.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    worker_ = QtPlayerWorker::start(!options_.headless);
    connect(worker_, &QtPlayerWorker::positionChanged, this, [this](int g, qint64 ms) {
        if (!current(g))
            return;
        setPosition(double(ms) / 1000.0);
        if (isPlaying() && !stallWatch_.isActive())
            stallWatch_.start(kStallCheckMs);
    });
    // This backend never says it runs dry: on a slow link it plays on in slow motion as the data
    // trickles in. Playing at less than half the speed asked for, over the last check, is a stall.
    stallWatch_.setAction([this] {
        const qint64 now = Clock::instance().nowMs();
        const double played = position() - watchedPosition_;
        const double elapsed = double(now - watchedAtMs_) / 1000.0;
        if (isPlaying() && watchedAtMs_ > 0 && elapsed > 0)
            setBuffering(played < 0.5 * elapsed * rate_);
        watchedAtMs_ = now;
        watchedPosition_ = position();
        if (isPlaying())
            stallWatch_.start(kStallCheckMs);
    });
    connect(worker_, &QtPlayerWorker::durationChanged, this, [this](int g, qint64 ms) {
        if (!current(g))
            return;
        setDuration(live() ? 0.0 : double(ms) / 1000.0);
    });
    connect(worker_, &QtPlayerWorker::playingChanged, this, [this](int g, bool playing) {
        if (!current(g))
            return;
        setPlaying(playing);
        if (!playing)
            stopWatchingForStalls();
    });
    connect(worker_, &QtPlayerWorker::statusChanged, this, &QtMultimediaEngine::onStatus);
    connect(worker_, &QtPlayerWorker::failed, this, [this](int g) {
        if (current(g))
            reportError(QStringLiteral("Qt Multimedia could not play the source"));
    });
    connect(worker_, &QtPlayerWorker::frameReady, this, [this](int g, QImage image, QSize size) {
        if (!current(g))
            return;
        setVideoSize(size);
        if (image.width() > options_.frameSize.width() || image.height() > options_.frameSize.height())
            image = image.scaled(options_.frameSize, Qt::KeepAspectRatio, Qt::FastTransformation);
        reportFrame(std::move(image));
    });
}

QtMultimediaEngine::~QtMultimediaEngine()
{
    // The player may still be opening a slow source: its thread winds down on its own.
    worker_->finish();
}

QList<int> QtMultimediaEngine::qualityPreferences(bool live) { return live ? QList<int>{1080, 720, 360} : QList<int>{720, 360}; }

void QtMultimediaEngine::open(const QString& source, const HttpHeaders& headers, bool live)
{
    resetForOpen(live);
    stopWatchingForStalls();
    const int generation = ++generation_;
    source_ = source;
    headers_ = headers;
    QUrl target;
    if (!source.contains(QLatin1String("://"))) {
        target = QUrl::fromLocalFile(source);
    } else {
        const QUrl url(source);
        const bool http = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
        // Through the relay: it adds the headers and applies the height cap, or else the quality
        // preference list.
        target = http ? relay_.wrap(url, headers, qualityPreferences(live), maxVideoHeight()) : url;
    }
    QMetaObject::invokeMethod(worker_, [w = worker_, generation, target] { w->open(generation, target); }, Qt::QueuedConnection);
}

void QtMultimediaEngine::onStatus(int generation, int status)
{
    if (!current(generation))
        return;
    switch (QMediaPlayer::MediaStatus(status)) {
    case QMediaPlayer::LoadedMedia:
        emit opened();
        lookForLength(source_, headers_);
        break;
    case QMediaPlayer::BufferingMedia:
    case QMediaPlayer::StalledMedia:
        if (isPlaying())
            setBuffering(true);
        break;
    case QMediaPlayer::BufferedMedia:
        setBuffering(false);
        break;
    case QMediaPlayer::EndOfMedia:
        reportEnd();
        break;
    case QMediaPlayer::InvalidMedia:
        reportError(QStringLiteral("Qt Multimedia cannot read the source"));
        break;
    default:
        break;
    }
}

void QtMultimediaEngine::play() { QMetaObject::invokeMethod(worker_, &QtPlayerWorker::play, Qt::QueuedConnection); }
void QtMultimediaEngine::pause() { QMetaObject::invokeMethod(worker_, &QtPlayerWorker::pause, Qt::QueuedConnection); }
void QtMultimediaEngine::playOrPause() { QMetaObject::invokeMethod(worker_, &QtPlayerWorker::playOrPause, Qt::QueuedConnection); }

void QtMultimediaEngine::seek(double seconds)
{
    QMetaObject::invokeMethod(worker_, [w = worker_, ms = qint64(seconds * 1000)] { w->seek(ms); }, Qt::QueuedConnection);
}

void QtMultimediaEngine::stopWatchingForStalls()
{
    stallWatch_.cancel();
    watchedAtMs_ = 0;
    setBuffering(false);
}

void QtMultimediaEngine::setRate(double rate)
{
    rate_ = rate > 0 ? rate : 1.0;
    QMetaObject::invokeMethod(worker_, [w = worker_, rate] { w->setRate(rate); }, Qt::QueuedConnection);
}

void QtMultimediaEngine::setVolume(double percent)
{
    // This engine only mutes and unmutes.
    const bool muted = percent <= 0;
    QMetaObject::invokeMethod(worker_, [w = worker_, muted] { w->setMuted(muted); }, Qt::QueuedConnection);
    setVolumeValue(muted ? 0 : 100);
}

void QtMultimediaEngine::stop()
{
    ++generation_;  // whatever the old source still reports is not news
    stopWatchingForStalls();
    QMetaObject::invokeMethod(worker_, &QtPlayerWorker::stop, Qt::QueuedConnection);
    setPlaying(false);
}

}  // namespace quorvel
