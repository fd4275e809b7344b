#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace quorvel::test {

// Runs the event loop until `condition` holds or `timeoutMs` passes; true when it held. Use with
// ASSERT_TRUE/EXPECT_TRUE so a timeout fails the test.
template <class Condition>
bool waitUntil(Condition condition, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

}  // namespace quorvel::test
