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
public:
    explicit VideoSurface(QQuickItem* parent = nullptr);
    QObject* engine() const;
    void setEngine(QObject* engine);
    bool hasFrame() const;
    void paint(QPainter* painter) override;

signals:
    void engineChanged();
    void frameChanged();

private:
    QPointer<MediaEngine> engine_;
    QMetaObject::Connection connection_;
};

}  // namespace quorvel
