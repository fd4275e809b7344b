#pragma once

// What the downloads screen shows for one record: its state (queued, running, paused, failed,
// done, or done but the file is gone), the fraction and percentage, and for a running transfer
// its speed and the time left, measured over the last seconds on the program's clock.

#include "repository/models/DownloadModel.h"

#include <QString>

#include <deque>
#include <functional>

namespace quorvel::downloads {

enum class RowState { Queued, Running, Paused, Failed, Done, Missing };

QString stateName(RowState state);

// The record's state: `error` is the last failure of its transfer (empty when none), `started`
// whether any byte or progress report came since it was last started, `fileExists` whether its
// file is on disk.
RowState rowState(const DownloadModel& record, const QString& error, bool started, bool fileExists);

// "46%": the fraction times 100 without decimals (0..100).
QString percentText(double fraction);

// The transfer's pace from byte reports over a sliding window.
class TransferRate {
public:
    static constexpr qint64 kWindowMs = 5000;
    // A new byte count at `nowMs`; a count lower than the last one (a restart) starts over.
    void add(qint64 nowMs, qint64 bytes);
    void reset() { samples_.clear(); }
    // Bytes per second over the window; 0 until two reports a moment apart.
    double bytesPerSecond() const;
    // Seconds until `total` at the current pace; -1 when unknown.
    qint64 secondsLeft(qint64 total) const;
    qint64 latestBytes() const { return samples_.empty() ? 0 : samples_.back().second; }

private:
    std::deque<std::pair<qint64, qint64>> samples_;  // (ms, bytes)
};

// "1.25 MB/s", "512.0 KB/s".
QString speedText(double bytesPerSecond);
// "45 s", "3 min", "1 h 05 min" left, through translate("time_left") = "{} left".
QString timeLeftText(qint64 seconds, const std::function<QString(const QString&)>& translate);

// The line under a row's title: the pace and time left of a running transfer ("1.20 MB/s · 2 min
// left", empty until measured), "Failed: <why>", or the state's own text.
QString statusText(RowState state, const TransferRate& rate, qint64 total, const QString& error,
                   const std::function<QString(const QString&)>& translate);

}  // namespace quorvel::downloads
