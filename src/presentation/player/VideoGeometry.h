#pragma once

// Where a picture lands in a video view: fitted inside ("contain"), centred, black around it.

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

}  // namespace quorvel
