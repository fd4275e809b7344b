#pragma once

// Shows an engine's pictures: fitted inside the item ("contain"), black around them.

#include <QPointer>
#include <QQuickPaintedItem>

namespace quorvel {

class MediaEngine;

class VideoSurface : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QObject* engine READ engine WRITE setEngine NOTIFY engineChanged)
    Q_PROPERTY(bool hasFrame READ hasFrame NOTIFY frameChanged)
    // Width over height the picture is shown at; 0 keeps the picture's own shape.
    Q_PROPERTY(double aspectRatio READ aspectRatio WRITE setAspectRatio NOTIFY aspectRatioChanged)
    // Where the picture lands inside the item (for tests and overlays).
    Q_PROPERTY(QRectF pictureRect READ pictureRect NOTIFY frameChanged)
public:
    explicit VideoSurface(QQuickItem* parent = nullptr);
    QObject* engine() const;
    void setEngine(QObject* engine);
    bool hasFrame() const;
    double aspectRatio() const { return aspectRatio_; }
    void setAspectRatio(double ratio);
    QRectF pictureRect() const;
    void paint(QPainter* painter) override;

signals:
    void engineChanged();
    void frameChanged();
    void aspectRatioChanged();

private:
    QPointer<MediaEngine> engine_;
    QMetaObject::Connection connection_;
    double aspectRatio_ = 0;
};

}  // namespace quorvel
