#include "presentation/player/VideoSurface.h"

#include "platform/media/MediaEngine.h"

#include <QPainter>

namespace quorvel {

VideoSurface::VideoSurface(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setFillColor(Qt::black);
    setOpaquePainting(true);
}

QObject* VideoSurface::engine() const { return engine_; }

void VideoSurface::setEngine(QObject* engine)
{
    auto* e = qobject_cast<MediaEngine*>(engine);
    if (e == engine_)
        return;
    disconnect(connection_);
    engine_ = e;
    if (e)
        connection_ = connect(e, &MediaEngine::frameReady, this, [this] {
            update();
            emit frameChanged();
        });
    emit engineChanged();
    update();
}

bool VideoSurface::hasFrame() const { return engine_ && !engine_->lastFrame().isNull(); }

void VideoSurface::setAspectRatio(double ratio)
{
    if (ratio == aspectRatio_)
        return;
    aspectRatio_ = ratio;
    emit aspectRatioChanged();
    emit frameChanged();
    update();
}

QRectF VideoSurface::pictureRect() const
{
    if (!engine_ || engine_->lastFrame().isNull())
        return {};
    const QSize frame = engine_->lastFrame().size();
    QSizeF size = aspectRatio_ > 0 ? QSizeF(aspectRatio_ * 1000.0, 1000.0) : QSizeF(frame);
    size.scale(boundingRect().size(), Qt::KeepAspectRatio);  // "contain", black around
    return QRectF((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
}

void VideoSurface::paint(QPainter* painter)
{
    if (!engine_)
        return;
    const QImage frame = engine_->lastFrame();
    if (frame.isNull())
        return;
    painter->drawImage(pictureRect(), frame);  // low filter quality: no smoothing
}

}  // namespace quorvel
