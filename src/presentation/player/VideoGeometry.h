#pragma once

// Where a picture lands in a video view: fitted inside ("contain"), centred, black around it;
// and what an engine is told about the view it is shown in.

#include "platform/media/MediaEngine.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QSize>

namespace quorvel {

// `picture` is the picture's own size; a positive `aspect` (width over height) replaces its shape.
inline QRectF containedPicture(QSizeF picture, double aspect, QSizeF box)
{
    QSizeF size = aspect > 0 ? QSizeF(aspect * 1000.0, 1000.0) : picture;
    if (size.isEmpty() || box.isEmpty())
        return {};
    size.scale(box, Qt::KeepAspectRatio);
    return QRectF((box.width() - size.width()) / 2, (box.height() - size.height()) / 2, size.width(), size.height());
}

// The view's size and pixel density, and the shape chosen for the picture.
inline void tellEngineTheView(MediaEngine* engine, const QQuickItem& view, double aspect)
{
    if (!engine)
        return;
    engine->setView(view.size(), view.window() ? view.window()->effectiveDevicePixelRatio() : 1.0);
    engine->setAspectOverride(aspect);
}

}  // namespace quorvel
