#include "platform/media/MediaEngine.h"

namespace quorvel {

void MediaEngine::setPosition(double s)
{
    if (s == position_)
        return;
    position_ = s;
    emit positionChanged(s);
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
    setPosition(0);
    setDuration(0);
    setBuffering(false);
    setTracks({}, {}, {}, {});
}

void MediaEngine::reportEnd()
{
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
