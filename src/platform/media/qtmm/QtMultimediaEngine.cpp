#include "platform/media/qtmm/QtMultimediaEngine.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

namespace quorvel {

QtMultimediaEngine::QtMultimediaEngine(EngineOptions options, QObject* parent) : MediaEngine(parent), options_(options)
{
    // Debian's Qt 6.4 carries both the GStreamer and the FFmpeg backends; the FFmpeg one needs no
    // further plugins. It is chosen before the first media object exists.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    player_ = std::make_unique<QMediaPlayer>();
    sink_ = std::make_unique<QVideoSink>();
    player_->setVideoSink(sink_.get());
    if (!options_.headless) {
        audio_ = std::make_unique<QAudioOutput>();
        player_->setAudioOutput(audio_.get());
    }
    connect(player_.get(), &QMediaPlayer::positionChanged, this, [this](qint64 ms) { setPosition(double(ms) / 1000.0); });
    connect(player_.get(), &QMediaPlayer::durationChanged, this, [this](qint64 ms) { setDuration(live() ? 0.0 : double(ms) / 1000.0); });
    connect(player_.get(), &QMediaPlayer::playbackStateChanged, this,
            [this](QMediaPlayer::PlaybackState s) { setPlaying(s == QMediaPlayer::PlayingState); });
    connect(player_.get(), &QMediaPlayer::mediaStatusChanged, this, [this] { onStatus(); });
    connect(player_.get(), &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString& text) {
        // Qt's texts may quote the address; name the failure without it.
        Q_UNUSED(text);
        reportError(QStringLiteral("Qt Multimedia could not play the source"));
    });
    connect(sink_.get(), &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
        // Pictures still on their way from the previous source do not count for this one.
        if (!frame.isValid() || awaitingLoad_)
            return;
        QImage image = frame.toImage();
        if (image.isNull())
            return;
        setVideoSize(frame.size());
        if (image.width() > options_.frameSize.width() || image.height() > options_.frameSize.height())
            image = image.scaled(options_.frameSize, Qt::KeepAspectRatio, Qt::FastTransformation);
        reportFrame(std::move(image));
    });
    connect(sink_.get(), &QVideoSink::subtitleTextChanged, this, [this](const QString& text) { setSubtitleText(text); });
}

QtMultimediaEngine::~QtMultimediaEngine()
{
    player_->stop();
}

QList<int> QtMultimediaEngine::qualityPreferences(bool live) { return live ? QList<int>{1080, 720, 360} : QList<int>{720, 360}; }

void QtMultimediaEngine::open(const QString& source, const HttpHeaders& headers, bool live)
{
    resetForOpen(live);
    awaitingLoad_ = true;
    const bool local = !source.contains(QLatin1String("://"));
    player_->setLoops(1);
    if (local) {
        player_->setSource(QUrl::fromLocalFile(source));
    } else {
        const QUrl url(source);
        const bool http = url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
        // Through the relay: it adds the headers and applies the quality preference list.
        player_->setSource(http ? relay_.wrap(url, headers, qualityPreferences(live)) : url);
    }
    player_->play();
}

void QtMultimediaEngine::onStatus()
{
    switch (player_->mediaStatus()) {
    case QMediaPlayer::LoadedMedia:
        awaitingLoad_ = false;
        emit opened();
        break;
    case QMediaPlayer::BufferingMedia:
    case QMediaPlayer::StalledMedia:
        if (isPlaying())
            setBuffering(true);
        break;
    case QMediaPlayer::BufferedMedia:
        awaitingLoad_ = false;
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

void QtMultimediaEngine::play() { player_->play(); }
void QtMultimediaEngine::pause() { player_->pause(); }

void QtMultimediaEngine::playOrPause()
{
    if (player_->playbackState() == QMediaPlayer::PlayingState)
        player_->pause();
    else
        player_->play();
}

void QtMultimediaEngine::seek(double seconds) { player_->setPosition(qint64(seconds * 1000)); }
void QtMultimediaEngine::setRate(double rate) { player_->setPlaybackRate(rate); }

void QtMultimediaEngine::setVolume(double percent)
{
    // This engine only mutes and unmutes.
    muted_ = percent <= 0;
    if (audio_)
        audio_->setMuted(muted_);
    setVolumeValue(muted_ ? 0 : 100);
}

void QtMultimediaEngine::stop()
{
    player_->stop();
    player_->setSource(QUrl());
}

}  // namespace quorvel
