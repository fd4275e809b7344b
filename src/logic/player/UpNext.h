#pragma once

// The next-episode offer near the end of an episode: shown while 1 to 15 seconds remain (for
// items longer than a minute, when the queue has a next item), with a 10-second countdown that
// starts the next item when it runs out. Dismissed, it stays away for the rest of the item.

#include "helpers/BingeQueue.h"
#include "helpers/Timers.h"

#include <QObject>

namespace quorvel {

class UpNext : public QObject {
    Q_OBJECT
public:
    static constexpr int kCountdownSeconds = 10;
    static constexpr int kWindowSeconds = 15;
    static constexpr double kShortestItemSeconds = 60;

    explicit UpNext(BingeQueue& queue, QObject* parent = nullptr);

    // Every position report of the engine.
    void positionChanged(double position, double duration);
    void dismiss();
    // A new item started: the offer starts over.
    void reset();

    bool visible() const { return visible_; }
    int remaining() const { return remaining_; }
    std::optional<BingeItem> item() const { return queue_.nextUp(); }

signals:
    void changed();
    // The countdown ran out: the caller starts the next item.
    void countdownFinished();

private:
    void setVisible(bool visible);
    void tick();

    BingeQueue& queue_;
    OneShot ticker_;
    bool visible_ = false;
    bool dismissed_ = false;
    bool fired_ = false;
    int remaining_ = kCountdownSeconds;
};

}  // namespace quorvel
