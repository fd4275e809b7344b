#include "platform/media/MediaEngine.h"

#include "helpers/Clock.h"

#include <cmath>

namespace quorvel {

void MediaEngine::setPosition(double s)
{
    if (s == position_)
        return;
    position_ = s;
    const qint64 now = Clock::instance().nowMs();
    const bool jumped = std::abs(s - sentPosition_) > 1.0;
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
    error_ = description;
    setBuffering(false);
    emit errorOccurred(description);
}

void MediaEngine::reportFrame(QImage frame)
{
    frame_ = std::move(frame);
    if (!sawFrame_) {
        sawFrame_ = true;
        emit firstFrame();
    }
    emit frameReady();
}

void MediaEngine::reportShownFrame()
{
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

void MediaEngine::resetForOpen(bool live)
{
    live_ = live;
    sawFrame_ = false;
    error_.clear();
    sentAtMs_ = -1;  // the new source's first position goes out at once
    setPosition(0);
    flushPosition();
    setDuration(0);
    setBuffering(false);
    setTracks({}, {}, {}, {});
}

void MediaEngine::reportEnd()
{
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

}  // namespace quorvel
