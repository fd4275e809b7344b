#pragma once

// The third engine: Qt Multimedia's QMediaPlayer (its FFmpeg backend), run on a thread of its
// own (see QtPlayerWorker). Pictures arrive through a QVideoSink, so it needs no window;
// without an audio output it makes no sound.

#include "platform/media/MediaEngine.h"
#include "helpers/Timers.h"
#include "platform/network/HeaderRelay.h"

namespace quorvel {

class QtPlayerWorker;

class QtMultimediaEngine : public MediaEngine {
    Q_OBJECT
public:
    static constexpr const char* kId = "qt";
    explicit QtMultimediaEngine(EngineOptions options = {}, QObject* parent = nullptr);
    ~QtMultimediaEngine() override;

    QString backendId() const override { return QString::fromLatin1(kId); }
    void open(const QString& source, const HttpHeaders& headers, bool live) override;
    void play() override;
    void pause() override;
    void playOrPause() override;
    void seek(double seconds) override;
    void setRate(double rate) override;
    void setVolume(double percent) override;
    void setAudioTrack(const QString&) override {}     // this engine offers no track choice
    void setSubtitleTrack(const QString&) override {}
    bool choosesTracks() const override { return false; }
    bool hasVolume() const override { return false; }  // it only mutes
    // The player runs on its own thread; what is known here is the picture's size.
    StreamInfoData streamInfo() const override
    {
        StreamInfoData info;
        if (!videoSize().isEmpty()) {
            info.width = videoSize().width();
            info.height = videoSize().height();
        }
        return info;
    }
    void stop() override;

    // The quality preference list the player screens hand to this engine (heights, best first).
    static QList<int> qualityPreferences(bool live);

private:
    void onStatus(int generation, int status);
    bool current(int generation) const { return generation == generation_; }

    EngineOptions options_;
    HeaderRelay relay_;
    QtPlayerWorker* worker_ = nullptr;  // on its own thread; finished, not deleted, here
    int generation_ = 0;
    QString source_;  // the source as given, before the relay, and its headers
    HttpHeaders headers_;
    void stopWatchingForStalls();
    static constexpr int kStallCheckMs = 2000;
    OneShot stallWatch_;  // compares the position with the clock while playing
    qint64 watchedAtMs_ = 0;
    double watchedPosition_ = 0;
    double rate_ = 1.0;
};

}  // namespace quorvel
