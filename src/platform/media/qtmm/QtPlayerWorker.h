#pragma once

// Qt Multimedia's player on a thread of its own. Qt 6.4's FFmpeg backend opens a source inside
// setSource and waits there for the network, so on the interface thread a slow server would
// freeze the screens. The engine talks to this worker through queued calls; every report
// carries the number of the open it belongs to.

#include <QImage>
#include <QObject>
#include <QUrl>
#include <atomic>
#include <memory>

class QMediaPlayer;
class QMediaDevices;
class QAudioOutput;
class QVideoSink;
class QThread;

namespace quorvel {

class QtPlayerWorker : public QObject {
    Q_OBJECT
public:
    explicit QtPlayerWorker(bool withAudio);
    ~QtPlayerWorker() override;

    // Starts a worker on a new thread. `finish` stops it without waiting: the thread ends and
    // goes away once the player has let go of its source.
    static QtPlayerWorker* start(bool withAudio);
    void finish();
    // Waits for every worker thread still winding down (done at exit).
    static void waitForAll();

public slots:
    void open(int generation, const QUrl& url);
    void play();
    void pause();
    void playOrPause();
    void seek(qint64 ms);
    void setRate(double rate);
    void setMuted(bool muted);
    void stop();

signals:
    void positionChanged(int generation, qint64 ms);
    void durationChanged(int generation, qint64 ms);
    void playingChanged(int generation, bool playing);
    void statusChanged(int generation, int status);  // QMediaPlayer::MediaStatus
    void failed(int generation);
    void frameReady(int generation, const QImage& image, QSize videoSize);

private:
    void build();  // on the worker thread
    // Sound needs a device: Qt 6.4's FFmpeg backend writes to a device that is not there, and
    // crashes, when an output is attached on a machine without one. Without one, the picture
    // plays alone; a device that appears later (a headset plugged in) gets the sound.
    void followAudioDevices();
    bool withAudio_;
    bool muted_ = false;
    std::unique_ptr<QMediaDevices> devices_;
    // Read where the pictures arrive, on the backend's rendering thread.
    std::atomic<int> generation_{0};
    std::atomic<bool> awaitingLoad_{false};  // pictures of the previous source may still arrive
    // The player goes first, before the outputs it renders to.
    std::unique_ptr<QVideoSink> sink_;
    std::unique_ptr<QAudioOutput> audio_;
    std::unique_ptr<QMediaPlayer> player_;
};

}  // namespace quorvel
