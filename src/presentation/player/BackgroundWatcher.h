#pragma once

// Tells when the application goes to the background: the system reports it hidden or
// suspended, or its window is minimised or hidden. Returning is not reported: a player paused
// on the way out stays paused.

#include <QObject>

namespace quorvel {

class BackgroundWatcher : public QObject {
    Q_OBJECT
public:
    explicit BackgroundWatcher(QObject* parent = nullptr);

signals:
    void wentToBackground();
};

}  // namespace quorvel
