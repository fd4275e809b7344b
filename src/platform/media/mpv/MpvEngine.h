#pragma once

// The default engine: libmpv. mpv decodes and fetches on its own threads; its wakeup callback
// only posts to the interface thread, which drains the events without waiting. Pictures come
// from mpv's software render API, so the engine also works without a GPU or a window.

#include "platform/media/MediaEngine.h"

#include <atomic>

struct mpv_handle;
struct mpv_render_context;

namespace quorvel {

class MpvEngine : public MediaEngine {
    Q_OBJECT
public:
    static constexpr const char* kId = "mpv";
    explicit MpvEngine(EngineOptions options = {}, QObject* parent = nullptr);
    ~MpvEngine() override;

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

    // Size of the pictures rendered from now on.
    void setFrameSize(QSize size) { options_.frameSize = size; }

private:
    Q_INVOKABLE void drainEvents();
    Q_INVOKABLE void renderFrame();
    void handlePropertyChange(const char* name, int format, void* data);
    void readTracks();
    void command(std::initializer_list<QByteArray> args);

    EngineOptions options_;
    mpv_handle* mpv_ = nullptr;
    mpv_render_context* render_ = nullptr;
    std::atomic<bool> renderPending_{false};
    bool fileLoaded_ = false;
};

}  // namespace quorvel
