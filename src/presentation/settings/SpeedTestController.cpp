/*
 * Runs one speed test at a time and turns its figures into what the screen shows. start() clears
 * the last run's figures and launches the coroutine run(), whose two callbacks write latency and
 * byte counts into the members while it is suspended. When the test ends, run() sets the final
 * state, and each changed() makes QML read the properties again.
 */
#include "presentation/settings/SpeedTestController.h"

#include "core/ErrorZone.h"
#include "logic/diagnostics/SpeedTest.h"
#include "presentation/shell/Shell.h"

#include <QPointer>

#include <functional>

namespace quorvel {

SpeedTestController::SpeedTestController(QObject* parent) : QObject(parent)
{
    connection_ = speed::connectionLabel(NetworkState::instance().connections(), [](const QString& key) { return Shell::instance().tr(key); });
}

// Empty outside "done": mbps_ is 0 during a run and would otherwise be graded as a real result.
QString SpeedTestController::gradeKey() const { return state_ == QLatin1String("done") ? speed::gradeKey(mbps_) : QString(); }
QString SpeedTestController::gradeColour() const { return state_ == QLatin1String("done") ? speed::gradeColour(mbps_) : QString(); }

double SpeedTestController::progress() const
{
    // Also keeps the division below from dividing by zero. With 5 of 20 bytes the result is 0.25,
    // and a count beyond the total stays at 1.
    if (total_ < 1)
        return -1;
    return std::clamp(double(received_) / double(total_), 0.0, 1.0);
}

QString SpeedTestController::latencyText() const { return latencyMs_ == 0 ? QStringLiteral("—") : QString::number(latencyMs_) + QStringLiteral(" ms"); }
QString SpeedTestController::downloadedText() const { return received_ == 0 ? QStringLiteral("—") : speed::bytesText(received_); }

void SpeedTestController::start()
{
    // The state is set before the coroutine is launched, so a second press during a run returns
    // here and two runs never write the same members.
    if (state_ == QLatin1String("running"))
        return;
    state_ = QStringLiteral("running");
    mbps_ = 0;
    latencyMs_ = received_ = total_ = 0;
    error_.clear();
    emit changed();
    runDetached(run());
}

QCoro::Task<void> SpeedTestController::run()
{
    QPointer<SpeedTestController> self(this);
    // Named, not temporaries: arguments of a coroutine call are kept in its frame.
    QPointer<QObject> owner(this);
    std::function<void(qint64, qint64)> progress = [self](qint64 received, qint64 total) {
        if (!self)
            return;
        self->received_ = received;
        self->total_ = total;
        emit self->changed();
    };
    std::function<void(qint64)> latency = [self](qint64 ms) {
        if (!self)
            return;
        self->latencyMs_ = ms;
        emit self->changed();
    };
    const SpeedTestResult result = co_await runSpeedTest(owner, progress, latency);
    // The controller may be destroyed during the wait above, so no member may be touched before
    // this check.
    if (!self)
        co_return;  // the screen has gone: its result is dropped
    latencyMs_ = result.latencyMs;
    if (result.mbps) {
        mbps_ = *result.mbps;
        state_ = QStringLiteral("done");
    } else {
        state_ = QStringLiteral("failed");
        // Only this error is a translation key; other errors are shown as they come.
        error_ = result.error == QLatin1String("speed_test_no_server") ? Shell::instance().tr(result.error) : result.error;
    }
    emit changed();
}

}  // namespace quorvel
