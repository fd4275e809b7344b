#pragma once

// Measuring the connection to the provider: the round trip of one request and the throughput of
// downloading the movie list, with their grades and display texts. The download is bounded, never
// cached, and ends with its owner.

#include "platform/network/NetworkState.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace quorvel {

namespace speed {

// Megabits per second of `bytes` in `elapsedMs`; none for fewer than 1024 bytes or under 50 ms
// (too little to measure).
std::optional<double> throughputMbps(qint64 bytes, qint64 elapsedMs);
// "speed_excellent" (25 and more), "speed_good" (8), "speed_fair" (3), "speed_poor".
QString gradeKey(double mbps);
// The result's colour: "green" from 25, "yellow" from 8, "red" below.
QString gradeColour(double mbps);
// "1.43 MB", "2.0 KB", "1000 B".
QString bytesText(qint64 bytes);
// The first connection kind that applies: "Wi-Fi", "Ethernet", else the key of "connection_cellular",
// "connection_offline" or "connection_unknown" (translated by `translate`).
QString connectionLabel(const std::optional<QList<Connection>>& connections, const std::function<QString(const QString&)>& translate);

}  // namespace speed

struct SpeedTestResult {
    qint64 latencyMs = 0;  // 99,000 when the server could not be reached
    std::optional<double> mbps;
    QString error;  // set when the throughput could not be measured
};

// One run against the signed-in profile's server. `progress` is told the bytes received and the
// expected total (0 when unknown). The run's requests end when `owner` is destroyed.
QCoro::Task<SpeedTestResult> runSpeedTest(QPointer<QObject> owner, std::function<void(qint64, qint64)> progress,
                                         std::function<void(qint64 latencyMs)> latencyKnown);

}  // namespace quorvel
