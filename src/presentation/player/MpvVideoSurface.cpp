/*
 * Draws mpv's pictures into a Qt Quick item across two threads. The surface on the interface
 * thread takes the player core from the engine, and the renderer copies it in synchronize(), then
 * builds its mpv render context lazily in render(). Everything the renderer has to report goes
 * back through the relay as queued calls, so neither side touches the other directly. If the
 * context cannot be made, the surface drops the core and returns the rendering to the engine.
 */
#include "presentation/player/MpvVideoSurface.h"

#include "platform/media/mpv/MpvGlRender.h"
#include "presentation/player/VideoGeometry.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QQuickOpenGLUtils>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace quorvel {

namespace {

// Lives on the render thread, made and destroyed there by Qt Quick.
class MpvVideoRenderer : public QQuickFramebufferObject::Renderer {
public:
    explicit MpvVideoRenderer(std::shared_ptr<MpvViewRelay> relay) : relay_(std::move(relay)) {}

    void synchronize(QQuickFramebufferObject* item) override
    {
        // Qt Quick blocks the interface thread during synchronize(), which makes this the one
        // place where the renderer can read the item. render() works from the copy kept here.
        MpvCore core = static_cast<MpvVideoSurface*>(item)->core();
        if (core != core_) {
            gl_.reset();  // the renderer of the old player goes first
            core_ = std::move(core);
            failed_ = false;
        }
    }

    QOpenGLFramebufferObject* createFramebufferObject(const QSize& size) override { return new QOpenGLFramebufferObject(size); }

    void render() override
    {
        // Created here because the OpenGL context is current in render(). failed_ limits this to
        // one attempt per core; without it each repaint would try again and report another
        // failure.
        if (!gl_ && core_ && !failed_) {
            gl_ = MpvGlRender::create(core_, [relay = relay_] { relay->requestUpdate(); });
            if (!gl_) {
                failed_ = true;
                relay_->renderFailed();
            }
        }
        // Without a render context the framebuffer would show undefined contents, so it is cleared
        // to opaque black.
        if (!gl_) {
            QOpenGLContext::currentContext()->functions()->glClearColor(0, 0, 0, 1);
            QOpenGLContext::currentContext()->functions()->glClear(GL_COLOR_BUFFER_BIT);
            return;
        }
        const bool fresh = gl_->render(framebufferObject()->handle(), framebufferObject()->size());
        // mpv leaves its own OpenGL state behind; Qt Quick must not inherit it.
        QQuickOpenGLUtils::resetOpenGLState();
        if (fresh)
            relay_->shownFrame();
    }

private:
    std::shared_ptr<MpvViewRelay> relay_;
    // Declared before gl_, so it is destroyed after it: members go in reverse order, and the
    // render context must not outlive the player it draws for.
    MpvCore core_;
    std::unique_ptr<MpvGlRender> gl_;
    bool failed_ = false;
};

}  // namespace

void MpvViewRelay::requestUpdate()
{
    // view is tested when the queued call runs, not when it is posted, because the surface can be
    // destroyed in between.
    QMetaObject::invokeMethod(this, [this] {
        if (view)
            view->update();
    }, Qt::QueuedConnection);
}

void MpvViewRelay::shownFrame()
{
    QMetaObject::invokeMethod(this, [this] {
        if (view)
            view->onShownFrame();
    }, Qt::QueuedConnection);
}

void MpvViewRelay::renderFailed()
{
    QMetaObject::invokeMethod(this, [this] {
        if (view)
            view->onRenderFailed();
    }, Qt::QueuedConnection);
}

// The last reference to the relay may be dropped by the renderer on the render thread.
// deleteLater() leaves the destruction to the thread the relay lives on, where its queued calls
// are delivered.
MpvVideoSurface::MpvVideoSurface(QQuickItem* parent)
    : QQuickFramebufferObject(parent), relay_(new MpvViewRelay, [](MpvViewRelay* r) { r->deleteLater(); })
{
    relay_->view = this;
    // The picture follows the item's size in device pixels; mpv draws its own black bars.
    setTextureFollowsItemSize(true);
}

MpvVideoSurface::~MpvVideoSurface()
{
    relay_->view = nullptr;
}

bool MpvVideoSurface::usableIn(QQuickWindow* window)
{
    const QString asked = qEnvironmentVariable("QUORVEL_VIDEO_RENDER");
    if (!window || asked == QLatin1String("software"))
        return false;
    const QSGRendererInterface* renderer = window->rendererInterface();
    if (!renderer || renderer->graphicsApi() != QSGRendererInterface::OpenGL)
        return false;
    // OpenGL emulated on the processor (Mesa's llvmpipe and the like) draws mpv's full-size
    // pictures slower than mpv's own software renderer (render-bench: 182 % of a core at
    // 14 pictures/s against 57 % at 25): there, images are the better path.
    return asked == QLatin1String("opengl") || !openGlRunsOnProcessor();
}

bool MpvVideoSurface::openGlRunsOnProcessor()
{
    // Probed once per process with a throwaway context and then cached, since making a context is
    // costly. When no context can be made the answer is false.
    static const bool onProcessor = [] {
        QOpenGLContext context;
        QOffscreenSurface surface;
        surface.setFormat(context.format());
        surface.create();
        if (!context.create() || !context.makeCurrent(&surface))
            return false;
        const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
        const QByteArray renderer = QByteArray(name ? name : "").toLower();
        context.doneCurrent();
        return renderer.contains("llvmpipe") || renderer.contains("softpipe") || renderer.contains("swrast") ||
               renderer.contains("software rasterizer") || renderer.contains("swiftshader");
    }();
    return onProcessor;
}

QObject* MpvVideoSurface::engine() const { return engine_; }

void MpvVideoSurface::setEngine(QObject* engine)
{
    auto* e = qobject_cast<MpvEngine*>(engine);
    if (e == engine_)
        return;
    disconnect(sizeConnection_);
    engine_ = e;
    // After a failed render context the surface takes no core from later engines either. With a
    // null core the engine keeps its own rendering and this item stays black.
    core_ = e && !failed_ ? e->handOverRendering() : nullptr;
    if (e) {
        sizeConnection_ = connect(e, &MediaEngine::videoSizeChanged, this, &MpvVideoSurface::frameChanged);
        tellEngineTheView(engine_, *this, aspectRatio_);
    }
    emit engineChanged();
    emit frameChanged();
    update();
}

bool MpvVideoSurface::hasFrame() const { return shownFrame_; }

void MpvVideoSurface::setAspectRatio(double ratio)
{
    if (ratio == aspectRatio_)
        return;
    aspectRatio_ = ratio;
    tellEngineTheView(engine_, *this, ratio);
    emit aspectRatioChanged();
    emit frameChanged();
    update();
}

QRectF MpvVideoSurface::pictureRect() const
{
    if (!hasFrame() || !engine_)
        return {};
    return containedPicture(QSizeF(engine_->videoSize()), aspectRatio_, size());
}

void MpvVideoSurface::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickFramebufferObject::geometryChange(newGeometry, oldGeometry);
    // Only a new size matters to the engine; moving the item leaves the picture unchanged.
    if (newGeometry.size() != oldGeometry.size())
        tellEngineTheView(engine_, *this, aspectRatio_);
}

QQuickFramebufferObject::Renderer* MpvVideoSurface::createRenderer() const { return new MpvVideoRenderer(relay_); }

void MpvVideoSurface::onShownFrame()
{
    // The call was queued, so the engine may be gone by the time it arrives.
    if (!engine_)
        return;
    engine_->noteShownFrame();
    if (!shownFrame_ && engine_->hasShownFrame()) {
        shownFrame_ = true;
        emit frameChanged();
    }
}

// The surface lets go of its core before the engine takes the rendering back. The renderer still
// holds a copy at this point; update() brings on the next synchronize(), which sees the null core
// and destroys the render context.
void MpvVideoSurface::onRenderFailed()
{
    failed_ = true;
    core_.reset();
    if (engine_)
        engine_->takeRenderingBack();
    emit failedChanged();
    update();
}

}  // namespace quorvel
