#pragma once

#include <QElapsedTimer>
#include <QTimer>

namespace quorvel {

// A heartbeat on the interface thread for measurements (QUORVEL_STALL_PROBE=1): a 1 ms timer
// whose longest gap between two beats is the longest time the thread was held.
class StallProbe {
public:
    // The process's probe when the environment asks for one, else null.
    static StallProbe* instance();
    double longestMs() const { return longest_ / 1e6; }
    // Starts the count again (a phase of interest begins).
    void restart() { longest_ = longestAt_ = 0; }
    // When the longest stall ended, in ms since the probe started.
    double longestEndedAtMs() const { return longestAt_ / 1e6; }

private:
    StallProbe();
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
    qint64 longestAt_ = 0;
};

}  // namespace quorvel
