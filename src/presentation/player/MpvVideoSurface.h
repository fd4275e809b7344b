#pragma once

// The default engine's view when Qt Quick draws with OpenGL: mpv renders each picture straight
// into the item's framebuffer object on the render thread, at the item's size, with its own
// black bars and the subtitles over the whole view. When mpv cannot render with the context the
// view reports `failed` and hands the rendering back to the engine's software renderer.

#include "platform/media/mpv/MpvEngine.h"

#include <QPointer>
#include <QQuickFramebufferObject>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

class MpvViewRelay;

class MpvVideoSurface : public QQuickFramebufferObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(bool hasFrame READ hasFrame NOTIFY frameChanged)
    Q_PROPERTY(double aspectRatio READ aspectRatio WRITE setAspectRatio NOTIFY aspectRatioChanged)
    Q_PROPERTY(QRectF pictureRect READ pictureRect NOTIFY frameChanged)
    Q_PROPERTY(QString renderPath READ renderPath CONSTANT)
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged)
public:
    explicit MpvVideoSurface(QQuickItem* parent = nullptr);
    ~MpvVideoSurface() override;

    // Whether views in `window` use this item: Qt Quick draws with OpenGL there, on a graphics
    // processor. QUORVEL_VIDEO_RENDER=software or =opengl overrides the choice (where OpenGL is
    // there at all).
    static bool usableIn(QQuickWindow* window);
    // The OpenGL implementation is emulated on the processor.
    static bool openGlRunsOnProcessor();

    QObject* engine() const;
    void setEngine(QObject* engine);
    bool hasFrame() const;
    double aspectRatio() const { return aspectRatio_; }
    void setAspectRatio(double ratio);
    QRectF pictureRect() const;
    QString renderPath() const { return QStringLiteral("opengl"); }
    bool failed() const { return failed_; }

    Renderer* createRenderer() const override;
    // Read by the renderer while the interface thread waits.
    MpvCore core() const { return core_; }

    // From the renderer, on the interface thread.
    void onShownFrame();
    void onRenderFailed();

signals:
    void engineChanged();
    void frameChanged();
    void aspectRatioChanged();
    void failedChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:

    QPointer<MpvEngine> engine_;
    MpvCore core_;
    std::shared_ptr<MpvViewRelay> relay_;
    QMetaObject::Connection sizeConnection_;
    double aspectRatio_ = 0;
    bool failed_ = false;
    bool shownFrame_ = false;
};

// Carries calls from mpv's and the render thread to the view on the interface thread; it lives
// on the interface thread and outlasts whichever of view and renderer goes first.
class MpvViewRelay : public QObject {
    Q_OBJECT
public:
    QPointer<MpvVideoSurface> view;
    void requestUpdate();  // any thread
    void shownFrame();     // any thread
    void renderFailed();   // any thread
};

}  // namespace quorvel
