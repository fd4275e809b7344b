/*
 * Measures how long the event loop was blocked: a held thread delays the next beat of a 1 ms
 * timer, and the largest gap is kept with the time it ended.
 */
#include "core/StallProbe.h"

#include <QCoreApplication>

#include <algorithm>

namespace quorvel {

StallProbe* StallProbe::instance()
{
    // The variable is read on the first call only, and the probe is never deleted.
    static StallProbe* probe = qEnvironmentVariableIntValue("QUORVEL_STALL_PROBE") ? new StallProbe() : nullptr;
    return probe;
}

StallProbe::StallProbe()
{
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        const qint64 now = clock_.nsecsElapsed();
        if (now - last_ > longest_) {
            longest_ = now - last_;
            longestAt_ = now;
        }
        last_ = now;
    });
    clock_.start();
    timer_.start();
}

}  // namespace quorvel
