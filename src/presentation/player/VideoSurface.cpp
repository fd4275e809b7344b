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

void VideoSurface::paint(QPainter* painter)
{
    if (!engine_)
        return;
    const QImage frame = engine_->lastFrame();
    if (frame.isNull())
        return;
    QSizeF size = frame.size();
    size.scale(boundingRect().size(), Qt::KeepAspectRatio);
    const QRectF target((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
    painter->drawImage(target, frame);  // low filter quality: no smoothing
}

}  // namespace quorvel
