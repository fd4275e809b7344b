/*
 * Turns an engine's raw reports into the state and signals the player sees. An engine calls
 * resetForOpen for each source, then feeds in positions, tracks and pictures, and reportEnd tells
 * a real end from a broken one. Positions are stored at once but sent sparingly, with
 * flushPosition sending what was held back. On live sources pictures and buffering reports share
 * the liveStall_ timer, so a refill behind a moving picture stays unseen.
 */
#include "platform/media/MediaEngine.h"

#include "platform/media/MatroskaLengthProbe.h"

#include "helpers/Clock.h"

#include <cmath>

namespace quorvel {

void MediaEngine::setPosition(double s)
{
    if (live_) {
        // The live clock moves on with the source's, and holds where the source's clock jumps
        // (back to 0, below it, or far ahead) at a discontinuity.
        const double delta = s - lastLivePosition_;
        // From a live clock of 0, source readings of 100, 102, 5 and 6 give 0, 2, 2 and 3.
        if (hasLivePosition_ && delta > 0 && delta < kLiveJumpSeconds)
            liveClock_ += delta;
        hasLivePosition_ = true;
        // The raw reading is kept even after a jump, so the next step is measured on the source's
        // new clock.
        lastLivePosition_ = s;
        s = liveClock_;
    }
    if (s == position_)
        return;
    position_ = s;
    const qint64 now = Clock::instance().nowMs();
    const bool jumped = std::abs(s - sentPosition_) > 1.0;
    // A clock that was set back would otherwise hold positions back until it had caught up with
    // sentAtMs_.
    if (jumped || sentAtMs_ < 0 || now < sentAtMs_ || now - sentAtMs_ >= kPositionIntervalMs)
        emitPosition();
}

void MediaEngine::flushPosition()
{
    if (position_ != sentPosition_)
        emitPosition();
}

void MediaEngine::emitPosition()
{
    sentPosition_ = position_;
    sentAtMs_ = Clock::instance().nowMs();
    emit positionChanged(position_);
}

void MediaEngine::setDuration(double s)
{
    // An engine's 600 s against a probed 2700 s gives 2700, and later smaller reports cannot pull
    // it down again.
    if (!live_)
        s = std::max(s, probedLength_);
    if (s == duration_)
        return;
    duration_ = s;
    emit durationChanged(s);
}

void MediaEngine::setPlaying(bool p)
{
    if (p == playing_)
        return;
    playing_ = p;
    if (!p)
        flushPosition();  // a paused picture shows where it really stopped
    emit playingChanged(p);
}

void MediaEngine::setBuffering(bool b)
{
    // Once a live picture has been shown, buffering is announced only after the timer runs out.
    // Repeated reports leave a running timer alone, since restarting it would put the announcement
    // off each time.
    if (b && live_ && sawFrame_ && !buffering_) {
        if (!liveStall_.isActive()) {
            liveStall_.setAction([this] {
                buffering_ = true;
                emit bufferingChanged(true);
            });
            liveStall_.start(kLiveStallMs);
        }
        return;
    }
    // Reached when buffering ends, and also where its start needs no delay; either way a waiting
    // announcement is dropped.
    liveStall_.cancel();
    if (b == buffering_)
        return;
    buffering_ = b;
    emit bufferingChanged(b);
}

void MediaEngine::setTracks(QList<MediaTrack> audio, QList<MediaTrack> subtitles, QString currentAudio, QString currentSubtitle)
{
    if (audio == audioTracks_ && subtitles == subtitleTracks_ && currentAudio == currentAudio_ && currentSubtitle == currentSubtitle_)
        return;
    audioTracks_ = std::move(audio);
    subtitleTracks_ = std::move(subtitles);
    currentAudio_ = std::move(currentAudio);
    currentSubtitle_ = std::move(currentSubtitle);
    emit tracksChanged();
}

void MediaEngine::setVolumeValue(double v)
{
    if (v == volume_)
        return;
    volume_ = v;
    emit volumeChanged(v);
}

void MediaEngine::reportError(const QString& description)
{
    // Stored before any signal goes out, so that a handler of bufferingChanged can already read
    // the error.
    error_ = description;
    setBuffering(false);
    emit errorOccurred(description);
}

void MediaEngine::reportLiveFrame()
{
    // Pictures keep coming: whatever the engine says about its buffer, this is no stall.
    liveStall_.cancel();
    if (buffering_)
        setBuffering(false);
}

void MediaEngine::reportFrame(QImage frame)
{
    if (live_ && sawFrame_)
        reportLiveFrame();
    frame_ = std::move(frame);
    // The picture is stored and the flag set before firstFrame, which goes out ahead of
    // frameReady, so handlers of either find the new state.
    if (!sawFrame_) {
        sawFrame_ = true;
        emit firstFrame();
    }
    emit frameReady();
}

void MediaEngine::reportShownFrame()
{
    if (live_ && sawFrame_)
        reportLiveFrame();
    if (!sawFrame_) {
        sawFrame_ = true;
        emit firstFrame();
    }
    emit frameReady();
}

void MediaEngine::setVideoSize(QSize size)
{
    if (size == videoSize_)
        return;
    videoSize_ = size;
    emit videoSizeChanged();
}

void MediaEngine::resetForOpen(bool live, std::optional<double> liveCarry)
{
    live_ = live;
    // Deleting the probe at once drops its connections, so the old source's length cannot arrive
    // during the new one.
    delete std::exchange(lengthProbe_, nullptr);
    // Has to come before setDuration(0) below, which would otherwise raise the 0 to the old
    // source's length.
    probedLength_ = 0;
    // A live stream opened again where it was (the engine's own recovery) goes on: its first
    // picture was shown already and is not announced a second time.
    const bool goesOn = live && liveCarry && sawFrame_;
    sawFrame_ = goesOn;
    error_.clear();
    liveClock_ = live && liveCarry ? *liveCarry : 0;
    lastLivePosition_ = 0;
    hasLivePosition_ = false;
    liveStall_.cancel();
    sentAtMs_ = -1;  // the new source's first position goes out at once
    // On a live source this gives the live clock instead of 0: with a carry of 42 the position is
    // 42. It also makes 0 the reading that the next one is compared with.
    setPosition(0);
    // setPosition returns early when the value is already stored; if that value was held back, it
    // goes out here.
    flushPosition();
    setDuration(0);
    setBuffering(false);
    setTracks({}, {}, {}, {});
}

void MediaEngine::reportEnd()
{
    // setPlaying flushes only when playback was still on, so an engine already paused needs this
    // call.
    flushPosition();
    setPlaying(false);
    if (live_)
        reportError(QStringLiteral("the live stream ended"));
    else if (duration_ > 0 && position_ < duration_ - kEarlyEndSeconds)
        // The connection closed before the end of the item: a fault, not the end.
        reportError(QStringLiteral("the stream ended at %1 s of %2 s").arg(position_).arg(duration_));
    else
        emit ended();
}


void MediaEngine::lookForLength(const QString& source, const HttpHeaders& headers)
{
    // The probe stays set after it has answered, so there is at most one for each source until
    // resetForOpen clears it.
    if (live_ || lengthProbe_)
        return;
    const QUrl url = source.contains(QLatin1String("://")) ? QUrl(source) : QUrl::fromLocalFile(source);
    const QString path = url.path().toLower();
    const bool matroska = path.endsWith(QLatin1String(".mkv")) || path.endsWith(QLatin1String(".mka")) || path.endsWith(QLatin1String(".webm"));
    const bool reachable = url.isLocalFile() || url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    // A Matroska name is probed even when a duration is known; other names only when there is
    // none, as an address need not show the format.
    if (!reachable || !(matroska || duration_ <= 0))
        return;
    auto* probe = new MatroskaLengthProbe(url, headers, this);
    lengthProbe_ = probe;
    connect(probe, &MatroskaLengthProbe::found, this, [this, probe](double seconds) {
        if (lengthProbe_ != probe)
            return;
        probedLength_ = seconds;
        // Passing the current duration again lets setDuration weigh it against the new probed
        // length, and signals only if that is longer.
        setDuration(duration_);
    });
}

}  // namespace quorvel
