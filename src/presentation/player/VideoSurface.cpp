/*
 * Paints the engine's latest frame into a Qt Quick item. The engine's signals ask for a repaint,
 * and paint() then fetches the frame itself, so none is kept here. In the other direction, the
 * engine is told the item's size and shape whenever the engine, the size or the aspect changes.
 */
#include "presentation/player/VideoSurface.h"

#include "presentation/player/VideoGeometry.h"

#include <QPainter>
#include <QQuickWindow>

namespace quorvel {

VideoSurface::VideoSurface(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setFillColor(Qt::black);
    setOpaquePainting(true);
}

QObject* VideoSurface::engine() const { return engine_; }

void VideoSurface::setEngine(QObject* engine)
{
    // An object that is not a MediaEngine becomes null and clears the surface.
    auto* e = qobject_cast<MediaEngine*>(engine);
    if (e == engine_)
        return;
    // Only the connections made here are cut, so a former engine can no longer cause repaints.
    for (const auto& c : std::as_const(connections_))
        disconnect(c);
    connections_.clear();
    engine_ = e;
    if (e) {
        const auto changed = [this] {
            update();
            emit frameChanged();
        };
        connections_ << connect(e, &MediaEngine::frameReady, this, changed) << connect(e, &MediaEngine::videoSizeChanged, this, changed);
        tellEngineTheView(engine_, *this, aspectRatio_);
    }
    emit engineChanged();
    emit frameChanged();
    update();
}

bool VideoSurface::hasFrame() const { return engine_ && !engine_->lastFrame().isNull(); }

void VideoSurface::setAspectRatio(double ratio)
{
    if (ratio == aspectRatio_)
        return;
    aspectRatio_ = ratio;
    tellEngineTheView(engine_, *this, ratio);
    emit aspectRatioChanged();
    emit frameChanged();
    update();
}

void VideoSurface::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // A move alone changes nothing for the engine.
    if (newGeometry.size() != oldGeometry.size())
        tellEngineTheView(engine_, *this, aspectRatio_);
}

QRectF VideoSurface::pictureRect() const
{
    if (!hasFrame())
        return {};
    // The reported video size wins over the frame's. For example, 1920x1080 in a 1000x1000 item
    // gives 1000x562.5, placed 218.75 from the top.
    const QSize own = engine_->videoSize().isEmpty() ? engine_->lastFrame().size() : engine_->videoSize();
    return containedPicture(QSizeF(own), aspectRatio_, size());
}

void VideoSurface::paint(QPainter* painter)
{
    if (!engine_)
        return;
    const QImage frame = engine_->lastFrame();
    if (!frame.isNull())
        // Low filter quality: no smoothing. An engine that renders at the view's size has
        // already fitted the picture and drawn its black bars.
        painter->drawImage(engine_->rendersAtViewSize() ? boundingRect() : pictureRect(), frame);
}

}  // namespace quorvel
