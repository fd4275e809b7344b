#pragma once

// The third engine: Qt Multimedia's QMediaPlayer (its FFmpeg backend). Pictures arrive through a
// QVideoSink, so it needs no window; without an audio output it makes no sound.

#include "platform/media/MediaEngine.h"
#include "platform/media/qtmm/HeaderRelay.h"

#include <memory>

class QMediaPlayer;
class QAudioOutput;
class QVideoSink;

namespace quorvel {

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
    void stop() override;

    // The quality preference list the player screens hand to this engine (heights, best first).
    static QList<int> qualityPreferences(bool live);

private:
    void onStatus();
    EngineOptions options_;
    HeaderRelay relay_;  // outlives the player, which may still read through it
    std::unique_ptr<QMediaPlayer> player_;
    std::unique_ptr<QVideoSink> sink_;
    std::unique_ptr<QAudioOutput> audio_;
    bool muted_ = false;
    bool awaitingLoad_ = false;
};

}  // namespace quorvel
