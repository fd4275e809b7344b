#pragma once

// The default engine: libmpv. mpv decodes and fetches on its own threads; its wakeup callback
// only posts to the interface thread, which drains the events without waiting. Pictures come
// from mpv's software render API until an OpenGL view takes the rendering over (see
// MpvGlRender), so the engine also works without a GPU or a window.

#include "platform/media/MediaEngine.h"
#include "platform/media/mpv/MpvSoftwareRenderer.h"

#include <memory>

struct mpv_handle;

struct mpv_node;

namespace quorvel {

// The mpv player, shared by the engine and an OpenGL view: whichever lets go last destroys it,
// after its renderer is gone, as libmpv requires.
using MpvCore = std::shared_ptr<mpv_handle>;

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

    // mpv fits the picture into the view with black bars and draws the subtitles over the whole
    // view, so its pictures are rendered at the view's size.
    bool rendersAtViewSize() const override { return true; }
    void setView(QSizeF logicalSize, qreal devicePixelRatio) override;
    void setAspectOverride(double ratio) override;
    void setSubtitleStyle(const SubtitleStyle& style) override;
    StreamInfoData streamInfo() const override;

    // An OpenGL view renders the pictures from now on: the software renderer steps aside (mpv
    // allows one renderer per player). Returns the player for the view's renderer.
    MpvCore handOverRendering();
    // The OpenGL view could not start: pictures come from the software renderer again.
    void takeRenderingBack();
    // The OpenGL view showed a new picture.
    void noteShownFrame();

private:
    Q_INVOKABLE void drainEvents();
    void applySubtitleLayout();
    void applySubtitleColours();
    void handlePropertyChange(const char* name, int format, void* data);
    void readTracks(const ::mpv_node& node);
    void capVideoHeight();
    void command(std::initializer_list<QByteArray> args);
    void setProperty(const char* name, const QByteArray& value);

    EngineOptions options_;
    MpvCore core_;
    mpv_handle* mpv_ = nullptr;  // core_.get()
    // Declared after the player: it goes first, as libmpv requires of renderers.
    std::unique_ptr<MpvSoftwareRenderer> renderer_;
    bool fileLoaded_ = false;
    QString source_;  // the source opened last, and its headers
    HttpHeaders headers_;
    struct VideoTrack {
        QString id;
        int height = 0;  // 0 until the demuxer knows it
        bool selected = false;
    };
    QList<VideoTrack> videoTracks_;
    bool heightCapped_ = false;  // the capped variant was chosen for this source
    uint64_t heldHook_ = 0;      // the file held before playback until the variant is chosen
    QSizeF viewSize_{1280, 720};
    QSize displaySize_;  // dwidth × dheight as mpv reports them
};

}  // namespace quorvel
