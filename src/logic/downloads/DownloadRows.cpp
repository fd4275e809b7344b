/*
 * Turns a download record and its byte reports into the words and figures of its row. rowState()
 * picks the state, and statusText() makes a line of it, asking a TransferRate for the figures of a
 * running transfer. That rate holds the only state kept here: add() feeds it samples, which
 * bytesPerSecond() and secondsLeft() read without changing them. Neither the disk nor a clock is
 * touched, so callers pass in the time and whether the file exists.
 */
#include "logic/downloads/DownloadRows.h"

#include "logic/diagnostics/SpeedTest.h"

#include <cmath>

namespace quorvel::downloads {

QString stateName(RowState state)
{
    switch (state) {
    case RowState::Queued: return QStringLiteral("queued");
    case RowState::Running: return QStringLiteral("running");
    case RowState::Paused: return QStringLiteral("paused");
    case RowState::Failed: return QStringLiteral("failed");
    case RowState::Done: return QStringLiteral("done");
    case RowState::Missing: return QStringLiteral("missing");
    }
    return QString();
}

RowState rowState(const DownloadModel& record, const QString& error, bool started, bool fileExists)
{
    // Completion is tested first, so an error or pause flag left on a finished record has no
    // effect.
    if (record.isCompleted)
        return fileExists ? RowState::Done : RowState::Missing;
    // An error counts as a failure while the record is paused. Once it is resumed, an old error
    // text no longer hides that it is queued or running.
    if (!error.isEmpty() && record.isPaused)
        return RowState::Failed;
    if (record.isPaused)
        return RowState::Paused;
    return started ? RowState::Running : RowState::Queued;
}

QString percentText(double fraction)
{
    // std::clamp would let NaN through to lround, which has no defined answer for it. An infinite
    // fraction shows 0% too.
    if (!std::isfinite(fraction))
        fraction = 0;
    return QString::number(std::lround(std::clamp(fraction, 0.0, 1.0) * 100)) + QLatin1Char('%');
}

void TransferRate::add(qint64 nowMs, qint64 bytes)
{
    if (!samples_.empty() && bytes < samples_.back().second)
        samples_.clear();
    samples_.emplace_back(nowMs, bytes);
    // The front sample stays until the one after it is itself a full window old, so the span
    // measured does not shrink below the window once it is filled. With samples at 0, 3000 and
    // 6000 ms, a report at 8000 drops the first (8000 - 3000 = 5000) and measures from 3000.
    while (samples_.size() > 2 && nowMs - samples_[1].first >= kWindowMs)
        samples_.pop_front();
}

double TransferRate::bytesPerSecond() const
{
    if (samples_.size() < 2)
        return 0;
    const auto& [firstMs, firstBytes] = samples_.front();
    const auto& [lastMs, lastBytes] = samples_.back();
    if (lastMs - firstMs < 200)
        return 0;
    return double(lastBytes - firstBytes) * 1000.0 / double(lastMs - firstMs);
}

qint64 TransferRate::secondsLeft(qint64 total) const
{
    const double rate = bytesPerSecond();
    if (rate <= 0 || total <= 0)
        return -1;
    // The count may pass the expected total; the time left then stays at 0 and does not turn into
    // the -1 of an unknown time.
    const qint64 left = std::max<qint64>(0, total - latestBytes());
    return qint64(std::ceil(double(left) / rate));
}

QString speedText(double bytesPerSecond) { return speed::bytesText(qint64(bytesPerSecond)) + QStringLiteral("/s"); }

QString timeLeftText(qint64 seconds, const std::function<QString(const QString&)>& translate)
{
    if (seconds < 0)
        return QString();
    QString amount;
    // Minutes below an hour are rounded up: 125 s gives (125 + 59) / 60 = 3 min. From an hour on
    // they are cut: 3900 s gives 1 h 05 min.
    if (seconds < 60)
        amount = QString::number(seconds) + QStringLiteral(" s");
    else if (seconds < 3600)
        amount = QString::number((seconds + 59) / 60) + QStringLiteral(" min");
    else
        amount = QString::number(seconds / 3600) + QStringLiteral(" h ") + QString::number((seconds % 3600) / 60).rightJustified(2, QLatin1Char('0')) +
                 QStringLiteral(" min");
    QString text = translate(QStringLiteral("time_left"));
    // A translation without the {} mark has no place for the amount, so the amount is shown alone.
    return text.contains(QStringLiteral("{}")) ? text.replace(QStringLiteral("{}"), amount) : amount;
}

QString statusText(RowState state, const TransferRate& rate, qint64 total, const QString& error,
                   const std::function<QString(const QString&)>& translate)
{
    switch (state) {
    case RowState::Queued: return translate(QStringLiteral("download_queued"));
    case RowState::Running: {
        if (rate.bytesPerSecond() <= 0)
            return QString();
        const QString left = timeLeftText(rate.secondsLeft(total), translate);
        return speedText(rate.bytesPerSecond()) + (left.isEmpty() ? QString() : QStringLiteral(" · ") + left);
    }
    case RowState::Paused: return translate(QStringLiteral("download_paused"));
    case RowState::Failed:
        return translate(QStringLiteral("download_failed")) + (error.isEmpty() ? QString() : QStringLiteral(": ") + error);
    case RowState::Done: return translate(QStringLiteral("downloaded"));
    case RowState::Missing: return translate(QStringLiteral("download_missing"));
    }
    return QString();
}

}  // namespace quorvel::downloads
