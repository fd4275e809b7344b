/*
 * Turns a series of timed readings from a renderer into a verdict on the cast. One clock,
 * startMs_, runs from the last sign of progress, and a second, silentSinceMs_, from the first
 * unanswered reading; either reaching kGraceMs can fail the cast. Failed is final, while the other
 * verdicts may change with the next reading.
 */
#include "platform/dlna/CastWatch.h"

namespace quorvel::dlna {

QString verdictName(CastWatch::Verdict verdict)
{
    switch (verdict) {
    case CastWatch::Verdict::Starting: return QStringLiteral("starting");
    case CastWatch::Verdict::Playing: return QStringLiteral("playing");
    case CastWatch::Verdict::Paused: return QStringLiteral("paused");
    case CastWatch::Verdict::Stopped: return QStringLiteral("stopped");
    case CastWatch::Verdict::Failed: return QStringLiteral("failed");
    }
    return QString();
}

void CastWatch::expectJump(qint64 nowMs)
{
    // Drops the old baseline and restarts the grace time. Without this, a seek back from 600 to 30
    // seconds would leave every new position below 600, and the cast would be failed after 10
    // seconds.
    first_.reset();
    startMs_ = nowMs;
}

CastWatch::Verdict CastWatch::add(qint64 nowMs, const QString& state, std::optional<double> position)
{
    if (verdict_ == Verdict::Failed)
        return verdict_;
    // A renderer that stops answering for the whole grace time has gone away.
    if (state.isEmpty()) {
        // Until the grace time is over the last verdict stands: silent from 5000 ms on, the cast
        // fails at the reading taken at 15000 ms or later.
        if (silentSinceMs_ < 0)
            silentSinceMs_ = nowMs;
        if (nowMs - silentSinceMs_ >= kGraceMs)
            verdict_ = Verdict::Failed;
        return verdict_;
    }
    silentSinceMs_ = -1;
    if (state == QLatin1String("PAUSED_PLAYBACK")) {
        expectJump(nowMs);
        return verdict_ = Verdict::Paused;
    }
    if (state == QLatin1String("STOPPED") || state == QLatin1String("NO_MEDIA_PRESENT")) {
        // Stopped before anything played: the renderer gave up on the address.
        return verdict_ = advanced_ ? Verdict::Stopped : (nowMs - startMs_ >= kGraceMs ? Verdict::Failed : Verdict::Starting);
    }
    // PLAYING or TRANSITIONING.
    if (position) {
        // The first position is only a baseline. With readings of 0, 0 and 1.5 the third one
        // proves playback; it then becomes the new baseline and restarts the clock, so a later
        // stall is noticed too.
        if (!first_)
            first_ = position;
        else if (*position > *first_) {
            advanced_ = true;
            startMs_ = nowMs;
            first_ = position;
            return verdict_ = Verdict::Playing;
        }
    }
    // Reached when the position is unknown or has not passed the baseline. Within the grace time
    // the verdict stays as it was, so a resumed cast still reads as paused until its position
    // moves.
    if (nowMs - startMs_ >= kGraceMs)
        return verdict_ = Verdict::Failed;
    return verdict_;
}

}  // namespace quorvel::dlna
