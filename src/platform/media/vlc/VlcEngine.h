#pragma once

// The second engine: libVLC 3. Each opened source gets its own controller (a libVLC media
// player); the previous one is stopped and released on a worker thread, so releasing a channel
// never holds up the next. libVLC calls back on its own threads: the callbacks copy what they
// need and hand it to the interface thread.

#include "platform/media/MediaEngine.h"

#include <QTimer>

#include <memory>

struct libvlc_instance_t;

namespace quorvel {

struct VlcController;
class VlcFontKeeper;

class VlcEngine : public MediaEngine {
    Q_OBJECT
public:
    static constexpr const char* kId = "vlc";
    explicit VlcEngine(EngineOptions options = {}, QObject* parent = nullptr);
    ~VlcEngine() override;

    QString backendId() const override { return QString::fromLatin1(kId); }
    void open(const QString& source, const HttpHeaders& headers, bool live) override;
    void play() override;
    void pause() override;
    void playOrPause() override;
    void seek(double seconds) override;
    void setRate(double rate) override;
    void setVolume(double percent) override;
    void setAudioTrack(const QString& id) override;
    void setSubtitleTrack(const QString& id) override;
    void stop() override;
    // libVLC takes the subtitle look when its instance is made: a new one is made and the source
    // opened again where it was.
    void setSubtitleStyle(const SubtitleStyle& style) override;
    StreamInfoData streamInfo() const override;

    // Called on the interface thread with an event of the controller of generation `generation`.
    void deliver(int generation, int type, double value);
    void deliverFrame(int generation, QImage frame);

private:
    libvlc_instance_t* makeInstance() const;
    void release(VlcController* controller);
    void readTracks();

    EngineOptions options_;
    libvlc_instance_t* vlc_ = nullptr;
    std::unique_ptr<VlcFontKeeper> fontKeeper_;
    VlcController* current_ = nullptr;
    int generation_ = 0;
    bool startedPlaying_ = false;
    bool shownFrame_ = false;
    double seekTarget_ = -1;  // a seek's refill is under way until the picture plays on from here
    // libVLC sometimes stops for good at a live discontinuity: its clock sits still while it
    // says it plays. After kFrozenMs of that the source is opened again.
    static constexpr int kFrozenMs = 2500;
    double lastLiveTime_ = 0;
    std::optional<double> carry_;  // the position a reopen after a freeze goes on from
    std::optional<double> restartAt_;  // on demand: the position a reopen starts at
    // The tracks chosen before the source was opened again for a new subtitle look.
    std::optional<QString> restoreAudio_, restoreSubtitle_;
    QTimer frozen_;
    QString lastSource_;
    HttpHeaders lastHeaders_;
};

}  // namespace quorvel
