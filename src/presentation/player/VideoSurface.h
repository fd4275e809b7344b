#pragma once

// Shows an engine's pictures as images: fitted inside the item ("contain"), black around them,
// at the chosen shape. Engines that render at the view's size (mpv) are drawn as they come.

#include "platform/media/MediaEngine.h"

#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace quorvel {

class VideoSurface : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(bool hasFrame READ hasFrame NOTIFY frameChanged)
    // Width over height the picture is shown at; 0 keeps the picture's own shape.
    Q_PROPERTY(double aspectRatio READ aspectRatio WRITE setAspectRatio NOTIFY aspectRatioChanged)
    // Where the picture lands inside the item (for tests and overlays).
    Q_PROPERTY(QRectF pictureRect READ pictureRect NOTIFY frameChanged)
    Q_PROPERTY(QString renderPath READ renderPath CONSTANT)
public:
    explicit VideoSurface(QQuickItem* parent = nullptr);
    QObject* engine() const;
    void setEngine(QObject* engine);
    bool hasFrame() const;
    double aspectRatio() const { return aspectRatio_; }
    void setAspectRatio(double ratio);
    QRectF pictureRect() const;
    QString renderPath() const { return QStringLiteral("software"); }
    void paint(QPainter* painter) override;

signals:
    void engineChanged();
    void frameChanged();
    void aspectRatioChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:

    QPointer<MediaEngine> engine_;
    QList<QMetaObject::Connection> connections_;
    double aspectRatio_ = 0;
};

}  // namespace quorvel
