/*
 * Runs one media player on a thread of its own and turns its signals into reports stamped with the
 * number of the current open. Calls arrive queued, so they run one after another in the order they
 * were posted, after the player has been built. Pictures are the exception: they are converted on
 * the thread that delivers them, which therefore shares two atomics with the worker. At the end,
 * destroying the worker ends its thread, and a shared list lets program exit wait for threads
 * still closing.
 */
#include "platform/media/qtmm/QtPlayerWorker.h"

#include "helpers/DebugLog.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QVideoFrame>
#include <QVideoSink>

namespace quorvel {

namespace {
QMutex threadsMutex;
// Touched only under threadsMutex. The threads delete themselves, so the list holds guarded
// pointers that turn null.
QList<QPointer<QThread>>& windingDown()
{
    static QList<QPointer<QThread>> threads;
    return threads;
}
}  // namespace

QtPlayerWorker::QtPlayerWorker(bool withAudio) : withAudio_(withAudio) {}
QtPlayerWorker::~QtPlayerWorker() = default;

QtPlayerWorker* QtPlayerWorker::start(bool withAudio)
{
    // Threads still winding down when the program ends are waited for.
    static const bool waitsAtExit = [] {
        // The static's initialiser runs once, so many workers still make one connection to the
        // exit signal.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { waitForAll(); });
        return true;
    }();
    Q_UNUSED(waitsAtExit)
    auto* thread = new QThread;
    thread->setObjectName(QStringLiteral("qt-media-player"));
    auto* worker = new QtPlayerWorker(withAudio);
    worker->moveToThread(thread);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // Destroying the worker ends the loop, and the ended thread then deletes itself. The direct
    // connection calls quit at once, without needing the starting thread's event loop.
    connect(worker, &QObject::destroyed, thread, &QThread::quit, Qt::DirectConnection);
    thread->start();
    // Queued so that the player and its helpers are created on, and belong to, the new thread.
    QMetaObject::invokeMethod(worker, &QtPlayerWorker::build, Qt::QueuedConnection);
    return worker;
}

void QtPlayerWorker::finish()
{
    {
        // The thread is noted while the worker surely exists; after deleteLater it may be gone at
        // any moment.
        QMutexLocker lock(&threadsMutex);
        windingDown().append(thread());
    }
    // Posted ahead of the deletion, so the source is dropped first.
    QMetaObject::invokeMethod(this, &QtPlayerWorker::stop, Qt::QueuedConnection);
    deleteLater();
}

void QtPlayerWorker::waitForAll()
{
    QList<QPointer<QThread>> threads;
    {
        QMutexLocker lock(&threadsMutex);
        // Swapping empties the shared list, so the lock is not held during waits of up to ten
        // seconds per thread.
        threads.swap(windingDown());
    }
    for (const QPointer<QThread>& t : threads)
        if (t)
            t->wait(10000);
}

void QtPlayerWorker::build()
{
    player_ = std::make_unique<QMediaPlayer>();
    sink_ = std::make_unique<QVideoSink>();
    player_->setVideoSink(sink_.get());
    if (withAudio_) {
        devices_ = std::make_unique<QMediaDevices>();
        connect(devices_.get(), &QMediaDevices::audioOutputsChanged, this, &QtPlayerWorker::followAudioDevices);
        followAudioDevices();
        if (!audio_)
            qCInfo(lcMedia) << "Qt engine: no audio output device, the picture plays without sound";
    }
    player_->setLoops(1);
    connect(player_.get(), &QMediaPlayer::positionChanged, this, [this](qint64 ms) { emit positionChanged(generation_, ms); });
    connect(player_.get(), &QMediaPlayer::durationChanged, this, [this](qint64 ms) { emit durationChanged(generation_, ms); });
    connect(player_.get(), &QMediaPlayer::playbackStateChanged, this,
            [this](QMediaPlayer::PlaybackState s) { emit playingChanged(generation_, s == QMediaPlayer::PlayingState); });
    connect(player_.get(), &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia)
            awaitingLoad_ = false;
        emit statusChanged(generation_, int(status));
    });
    // Qt's error texts may quote the address: the engine names the failure without them.
    connect(player_.get(), &QMediaPlayer::errorOccurred, this, [this] { emit failed(generation_); });
    // Taken where the backend hands the picture over (its rendering thread), so that a picture
    // is judged by the open it was made for, not by when a queue delivered it.
    connect(sink_.get(), &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
        if (!frame.isValid() || awaitingLoad_)
            return;
        // Read before the slow conversion: if open 5 begins while a picture of open 4 is being
        // converted, it still goes out as 4.
        const int generation = generation_;
        QImage image = frame.toImage();  // the conversion stays off the interface thread
        if (!image.isNull())
            emit frameReady(generation, image, frame.size());
    }, Qt::DirectConnection);
}

void QtPlayerWorker::followAudioDevices()
{
    const bool deviceThere = !QMediaDevices::audioOutputs().isEmpty();
    if (deviceThere && audio_) {
        audio_->setDevice(QMediaDevices::defaultAudioOutput());
    } else if (deviceThere) {
        audio_ = std::make_unique<QAudioOutput>(QMediaDevices::defaultAudioOutput());
        // A new output starts unmuted, so the last mute request is applied again.
        audio_->setMuted(muted_);
        player_->setAudioOutput(audio_.get());
        qCInfo(lcMedia) << "Qt engine: sound on" << audio_->device().description();
    } else if (audio_) {
        // Detached first, so the player never holds a destroyed output.
        player_->setAudioOutput(nullptr);
        audio_.reset();
        qCInfo(lcMedia) << "Qt engine: no audio output device, the picture plays without sound";
    }
}

void QtPlayerWorker::open(int generation, const QUrl& url)
{
    // Set before setSource, so that whatever the player reports during that call already carries
    // the new number.
    generation_ = generation;
    awaitingLoad_ = true;
    player_->setSource(url);  // may wait for the network: this is why it runs here
    player_->play();
}

void QtPlayerWorker::play() { player_->play(); }
void QtPlayerWorker::pause() { player_->pause(); }

void QtPlayerWorker::playOrPause()
{
    if (player_->playbackState() == QMediaPlayer::PlayingState)
        player_->pause();
    else
        player_->play();
}

void QtPlayerWorker::seek(qint64 ms) { player_->setPosition(ms); }
void QtPlayerWorker::setRate(double rate) { player_->setPlaybackRate(rate); }

void QtPlayerWorker::setMuted(bool muted)
{
    // Remembered even without an output, for one created later.
    muted_ = muted;
    if (audio_)
        audio_->setMuted(muted);
}

void QtPlayerWorker::stop()
{
    if (!player_)
        return;
    player_->stop();
    // An empty source makes the player let go of the old one; the open's number stays unchanged.
    player_->setSource(QUrl());
}

}  // namespace quorvel
