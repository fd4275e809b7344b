/*
 * Swaps Qt's process-wide message handler for one that appends each message to a shared list,
 * under a mutex because any thread may log; destruction reinstalls the previous handler.
 */
#include "support/LogCapture.h"

#include <mutex>

namespace quorvel::test {

namespace {
std::mutex mutex;
QStringList captured;
void handler(QtMsgType, const QMessageLogContext&, const QString& message)
{
    std::lock_guard lock(mutex);
    captured << message;
}
}  // namespace

LogCapture::LogCapture()
{
    std::lock_guard lock(mutex);
    // The list outlives each capture, so an earlier one's lines are dropped here.
    captured.clear();
    previous_ = qInstallMessageHandler(handler);
}

LogCapture::~LogCapture() { qInstallMessageHandler(previous_); }

QStringList LogCapture::lines() const
{
    std::lock_guard lock(mutex);
    return captured;
}

bool LogCapture::contains(const QString& text) const
{
    for (const auto& line : lines())
        if (line.contains(text))
            return true;
    return false;
}

}  // namespace quorvel::test
