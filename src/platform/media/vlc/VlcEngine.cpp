#include "platform/media/vlc/VlcEngine.h"

#include "platform/media/vlc/VlcFontKeeper.h"
#include "platform/network/TlsTrust.h"

#include <QFile>
#include <QFileInfo>

#include <vlc/vlc.h>

#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

namespace quorvel {

// One opened source: the media player, its picture buffer and where its events go.
struct VlcController {
    // Read on libVLC's threads, cleared on the interface thread when the source is let go: only
    // ever touched under engineMutex.
    QPointer<VlcEngine> engine;
    std::mutex engineMutex;
    int generation = 0;
    libvlc_media_player_t* player = nullptr;
    libvlc_media_t* media = nullptr;
    QSize bound;  // libVLC scales the pictures to fit this size, keeping their shape
    QSize size;   // the pictures' size, set when libVLC knows the video's format
    bool visibleSizeKnown = false;
    std::mutex bufferMutex;
    std::vector<uchar> buffer;
};

namespace {

QPointer<VlcEngine> engineOf(VlcController* c)
{
    std::lock_guard lock(c->engineMutex);
    return c->engine;
}

enum EventType { kPlaying, kPaused, kStopped, kEnd, kError, kTime, kLength, kBuffering, kTracks, kVideoSize };

void post(VlcController* c, int type, double value)
{
    QPointer<VlcEngine> engine = engineOf(c);
    const int generation = c->generation;
    if (!engine)
        return;
    QMetaObject::invokeMethod(engine, [engine, generation, type, value] {
        if (engine)
            engine->deliver(generation, type, value);
    }, Qt::QueuedConnection);
}

void onEvent(const libvlc_event_t* event, void* opaque)
{
    auto* c = static_cast<VlcController*>(opaque);
    switch (event->type) {
    case libvlc_MediaPlayerPlaying: post(c, kPlaying, 0); break;
    case libvlc_MediaPlayerPaused: post(c, kPaused, 0); break;
    case libvlc_MediaPlayerStopped: post(c, kStopped, 0); break;
    case libvlc_MediaPlayerEndReached: post(c, kEnd, 0); break;
    case libvlc_MediaPlayerEncounteredError: post(c, kError, 0); break;
    case libvlc_MediaPlayerTimeChanged: post(c, kTime, double(event->u.media_player_time_changed.new_time) / 1000.0); break;
    case libvlc_MediaPlayerLengthChanged: post(c, kLength, double(event->u.media_player_length_changed.new_length) / 1000.0); break;
    case libvlc_MediaPlayerBuffering: post(c, kBuffering, event->u.media_player_buffering.new_cache); break;
    case libvlc_MediaPlayerESAdded:
    case libvlc_MediaPlayerESDeleted:
    case libvlc_MediaPlayerESSelected: post(c, kTracks, 0); break;
    default: break;
    }
}

// libVLC tells the video's size: pictures keep that shape at the bound's size.
unsigned setupFormat(void** opaque, char* chroma, unsigned* width, unsigned* height, unsigned* pitches, unsigned* lines)
{
    auto* c = static_cast<VlcController*>(*opaque);
    // libVLC offers the decoder's padded size; the visible picture is what we ask for, and it
    // scales that into the size we return.
    unsigned visibleWidth = 0, visibleHeight = 0;
    const bool visibleKnown = libvlc_video_get_size(c->player, 0, &visibleWidth, &visibleHeight) == 0 && visibleWidth && visibleHeight;
    if (!visibleKnown) {
        visibleWidth = *width;
        visibleHeight = *height;
    }
    const QSize own{int(visibleWidth), int(visibleHeight)};
    // Scaled to fill the bound (up as well as down), so subtitles drawn into the picture stay
    // sharp on a small video.
    QSize size = own.scaled(c->bound, Qt::KeepAspectRatio);
    size = size.expandedTo(QSize(2, 2));
    std::memcpy(chroma, "RV32", 4);
    *width = unsigned(size.width());
    *height = unsigned(size.height());
    pitches[0] = *width * 4;
    lines[0] = *height;
    {
        std::lock_guard lock(c->bufferMutex);
        c->size = size;
        c->buffer.assign(size_t(size.width()) * size_t(size.height()) * 4, 0);
    }
    // The padded size is not the video's: then its size is read when its first picture comes.
    if (visibleKnown)
        post(c, kVideoSize, double(own.width()) * 65536.0 + own.height());
    return 1;
}

void cleanupFormat(void*) {}

void* lockFrame(void* opaque, void** planes)
{
    auto* c = static_cast<VlcController*>(opaque);
    c->bufferMutex.lock();
    planes[0] = c->buffer.data();
    return nullptr;
}

void unlockFrame(void* opaque, void*, void* const*)
{
    static_cast<VlcController*>(opaque)->bufferMutex.unlock();
}

void displayFrame(void* opaque, void*)
{
    auto* c = static_cast<VlcController*>(opaque);
    QImage frame;
    {
        std::lock_guard lock(c->bufferMutex);
        frame = QImage(c->buffer.data(), c->size.width(), c->size.height(), c->size.width() * 4, QImage::Format_RGB32).copy();
    }
    QPointer<VlcEngine> engine = engineOf(c);
    const int generation = c->generation;
    if (!engine)
        return;
    QMetaObject::invokeMethod(engine, [engine, generation, frame = std::move(frame)]() mutable {
        if (engine)
            engine->deliverFrame(generation, std::move(frame));
    }, Qt::QueuedConnection);
}

// libVLC draws subtitles into the pictures: semibold text in the chosen colour over a black box,
// with a dark shadow. Its text size is a share of the picture's height (6.25 % at scale 100);
// the view fills the screen, so the scale gives the chosen size on the screen.
QList<QByteArray> subtitleArguments(const SubtitleStyle& style)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double viewHeight = screen ? screen->size().height() : 720.0;
    const int scale = std::clamp(int(std::lround(style.fontPixels / viewHeight / 0.0625 * 100.0)), 10, 500);
    const int boxAlpha = int(std::lround(std::clamp(style.backgroundOpacity, 0.0, 1.0) * 255.0));
    return {"--freetype-color=" + QByteArray::number(style.colorArgb & 0xFFFFFF),
            "--freetype-opacity=" + QByteArray::number(style.colorArgb >> 24),
            "--freetype-bold",
            "--freetype-background-color=0",
            "--freetype-background-opacity=" + QByteArray::number(boxAlpha),
            "--freetype-outline-thickness=0",
            "--freetype-shadow-color=0",
            "--freetype-shadow-opacity=204",
            "--sub-text-scale=" + QByteArray::number(scale)};
}

}  // namespace

VlcEngine::VlcEngine(EngineOptions options, QObject* parent) : MediaEngine(parent), options_(options)
{
    // libVLC sometimes stops for good at a live discontinuity (its clock sits at 0 while it says
    // it plays): the stream is opened again at its live edge, which the viewer sees as a short
    // hold of the picture, not as a failure.
    frozen_.setSingleShot(true);
    frozen_.setInterval(kFrozenMs);
    connect(&frozen_, &QTimer::timeout, this, [this] {
        if (!live() || !isPlaying() || lastSource_.isEmpty())
            return;
        carry_ = position();
        open(lastSource_, lastHeaders_, true);
    });
    vlc_ = makeInstance();
    if (!vlc_)
        throw std::runtime_error("libVLC could not be started (are its plugins installed?)");
    fontKeeper_ = std::make_unique<VlcFontKeeper>(vlc_);
}

libvlc_instance_t* VlcEngine::makeInstance() const
{
    QList<QByteArray> args = {"--quiet", "--no-video-title-show", "--avcodec-hw=none", "--no-osd", "--no-snapshot-preview",
                              "--no-stats", "--no-xlib", "--ignore-config", "--network-caching=1000"};
    if (options_.headless)
        args << "--aout=adummy";
    args << subtitleArguments(options_.subtitles);
    // libVLC checks certificates against the system's authorities; the program's extra ones are
    // added as a trusted folder.
    if (const QString authorities = trustedAuthoritiesFile(); !authorities.isEmpty())
        args << "--gnutls-dir-trust=" + QFile::encodeName(QFileInfo(authorities).absolutePath());
    std::vector<const char*> argv;
    for (const QByteArray& a : std::as_const(args))
        argv.push_back(a.constData());
    return libvlc_new(int(argv.size()), argv.data());
}

void VlcEngine::setSubtitleStyle(const SubtitleStyle& style)
{
    if (style == options_.subtitles)
        return;
    options_.subtitles = style;
    libvlc_instance_t* fresh = makeInstance();
    if (!fresh)
        return;
    // A player made before holds its own reference to the old instance.
    libvlc_release(vlc_);
    vlc_ = fresh;
    if (!current_ || lastSource_.isEmpty())
        return;
    if (live())
        carry_ = position();
    else
        restartAt_ = position();
    const QString audio = currentAudioTrack(), subtitle = currentSubtitleTrack();
    open(lastSource_, lastHeaders_, live());
    restoreAudio_ = audio;
    restoreSubtitle_ = subtitle;
}

StreamInfoData VlcEngine::streamInfo() const
{
    StreamInfoData info;
    if (!current_)
        return info;
    libvlc_media_track_t** tracks = nullptr;
    const unsigned count = libvlc_media_tracks_get(current_->media, &tracks);
    const int audioId = libvlc_audio_get_track(current_->player);
    auto positive = [](auto v) { return v > 0 ? std::optional<decltype(v)>(v) : std::nullopt; };
    bool videoSeen = false, audioSeen = false;
    for (unsigned i = 0; i < count; ++i) {
        const libvlc_media_track_t* t = tracks[i];
        const char* codec = libvlc_media_get_codec_description(t->i_type, t->i_codec);
        if (t->i_type == libvlc_track_video && !videoSeen) {
            videoSeen = true;
            if (codec && *codec)
                info.videoCodec = QString::fromUtf8(codec);
            info.width = positive(int(t->video->i_width));
            info.height = positive(int(t->video->i_height));
            if (t->video->i_frame_rate_den > 0 && t->video->i_frame_rate_num > 0)
                info.frameRate = double(t->video->i_frame_rate_num) / t->video->i_frame_rate_den;
            info.videoBitrate = positive(qint64(t->i_bitrate));
        } else if (t->i_type == libvlc_track_audio && (!audioSeen || t->i_id == audioId)) {
            audioSeen = true;
            if (codec && *codec)
                info.audioCodec = QString::fromUtf8(codec);
            info.audioChannels = positive(int(t->audio->i_channels));
            info.sampleRate = positive(int(t->audio->i_rate));
            info.audioBitrate = positive(qint64(t->i_bitrate));
        }
    }
    if (tracks)
        libvlc_media_tracks_release(tracks, count);
    if (!info.width || !info.height) {
        const QSize size = videoSize();
        if (!size.isEmpty()) {
            info.width = size.width();
            info.height = size.height();
        }
    }
    return info;
}

VlcEngine::~VlcEngine()
{
    release(current_);
    current_ = nullptr;
    QThreadPool::globalInstance()->waitForDone(5000);
    fontKeeper_.reset();
    libvlc_release(vlc_);
}

void VlcEngine::release(VlcController* controller)
{
    if (!controller)
        return;
    {
        std::lock_guard lock(controller->engineMutex);
        controller->engine = nullptr;  // its late events go nowhere
    }
    // Stopping waits for libVLC's threads: do it off the interface thread.
    QThreadPool::globalInstance()->start([controller] {
        libvlc_media_player_stop(controller->player);
        libvlc_media_player_release(controller->player);
        libvlc_media_release(controller->media);
        delete controller;
    });
}

void VlcEngine::open(const QString& source, const HttpHeaders& headers, bool live)
{
    resetForOpen(live, std::exchange(carry_, std::nullopt));
    restoreAudio_.reset();
    restoreSubtitle_.reset();
    startedPlaying_ = false;
    shownFrame_ = false;
    seekTarget_ = -1;
    frozen_.stop();
    lastLiveTime_ = 0;
    lastSource_ = source;
    lastHeaders_ = headers;
    auto* c = new VlcController;
    c->engine = this;
    c->generation = ++generation_;
    c->bound = options_.frameSize;
    const bool local = !source.contains(QLatin1String("://"));
    c->media = local ? libvlc_media_new_path(vlc_, source.toUtf8().constData())
                     : libvlc_media_new_location(vlc_, source.toUtf8().constData());
    if (!c->media) {
        delete c;
        reportError(QStringLiteral("libVLC cannot open this source"));
        return;
    }
    const QByteArray agent = headers.value("User-Agent");
    if (!agent.isEmpty())
        libvlc_media_add_option(c->media, (":http-user-agent=" + agent).constData());
    if (const QByteArray referrer = headers.value("Referer"); !referrer.isEmpty())
        libvlc_media_add_option(c->media, (":http-referrer=" + referrer).constData());
    // Adaptive streams: no variant taller than the cap. libVLC's default logic starts with the
    // cheapest variant whatever its height; the predictive one keeps to the cap from the first
    // segment on and still follows the bandwidth below it.
    if (maxVideoHeight() > 0) {
        libvlc_media_add_option(c->media, (":adaptive-maxheight=" + QByteArray::number(maxVideoHeight())).constData());
        libvlc_media_add_option(c->media, ":adaptive-logic=predictive");
    }
    if (const auto at = std::exchange(restartAt_, std::nullopt); at && !live && *at > 0)
        libvlc_media_add_option(c->media, (":start-time=" + QByteArray::number(*at, 'f', 3)).constData());
    c->player = libvlc_media_player_new_from_media(c->media);
    libvlc_video_set_callbacks(c->player, lockFrame, unlockFrame, displayFrame, c);
    libvlc_video_set_format_callbacks(c->player, setupFormat, cleanupFormat);
    libvlc_event_manager_t* events = libvlc_media_player_event_manager(c->player);
    for (libvlc_event_e type : {libvlc_MediaPlayerPlaying, libvlc_MediaPlayerPaused, libvlc_MediaPlayerStopped,
                                libvlc_MediaPlayerEndReached, libvlc_MediaPlayerEncounteredError, libvlc_MediaPlayerTimeChanged,
                                libvlc_MediaPlayerLengthChanged, libvlc_MediaPlayerBuffering, libvlc_MediaPlayerESAdded,
                                libvlc_MediaPlayerESDeleted, libvlc_MediaPlayerESSelected})
        libvlc_event_attach(events, type, onEvent, c);

    VlcController* previous = current_;
    current_ = c;
    if (libvlc_media_player_play(c->player) != 0)
        reportError(QStringLiteral("libVLC could not start playing"));
    // The new controller plays; the old one goes away behind it.
    release(previous);
}

void VlcEngine::deliver(int generation, int type, double value)
{
    if (!current_ || generation != current_->generation)
        return;
    switch (type) {
    case kPlaying:
        startedPlaying_ = true;
        setPlaying(true);
        emit opened();
        lookForLength(lastSource_, lastHeaders_);
        readTracks();
        break;
    case kPaused:
    case kStopped:
        setPlaying(false);
        break;
    case kEnd:
        reportEnd();
        break;
    case kError:
        reportError(QStringLiteral("libVLC could not play the source"));
        break;
    case kTime:
        // Playing on half a second past a seek's target: the refill for the seek is over.
        if (seekTarget_ >= 0 && value >= seekTarget_ + 0.5)
            seekTarget_ = -1;
        if (live()) {
            if (value != lastLiveTime_ && shownFrame_)
                frozen_.start();  // it moves on: watch again
            lastLiveTime_ = value;
        }
        setPosition(value);
        if (isBuffering() && value > 0)
            setBuffering(false);
        break;
    case kLength:
        setDuration(live() ? 0.0 : value);
        break;
    case kBuffering:
        // Filling the buffer before the first picture, or again after a seek until the picture
        // plays on from the new place, is not a stall.
        if (seekTarget_ >= 0)
            break;
        if (shownFrame_)
            setBuffering(value < 100.0);
        break;
    case kTracks:
        readTracks();
        break;
    case kVideoSize:
        setVideoSize(QSize(int(value / 65536.0), int(std::fmod(value, 65536.0))));
        break;
    }
}

void VlcEngine::deliverFrame(int generation, QImage frame)
{
    if (!current_ || generation != current_->generation)
        return;
    // When the format was set up the visible size may not have been known yet; the shown
    // picture's shape comes from it.
    if (!current_->visibleSizeKnown) {
        unsigned width = 0, height = 0;
        if (libvlc_video_get_size(current_->player, 0, &width, &height) == 0 && width && height) {
            current_->visibleSizeKnown = true;
            setVideoSize(QSize(int(width), int(height)));
        }
    }
    shownFrame_ = true;
    reportFrame(std::move(frame));
}

void VlcEngine::readTracks()
{
    if (!current_)
        return;
    QList<MediaTrack> audio, subtitles;
    libvlc_media_track_t** tracks = nullptr;
    const unsigned count = libvlc_media_tracks_get(current_->media, &tracks);
    for (unsigned i = 0; i < count; ++i) {
        const libvlc_media_track_t* t = tracks[i];
        MediaTrack track{QString::number(t->i_id), QString::fromUtf8(t->psz_description ? t->psz_description : ""),
                         QString::fromUtf8(t->psz_language ? t->psz_language : "")};
        if (t->i_type == libvlc_track_audio)
            audio.append(track);
        else if (t->i_type == libvlc_track_text)
            subtitles.append(track);
    }
    if (tracks)
        libvlc_media_tracks_release(tracks, count);
    const int audioId = libvlc_audio_get_track(current_->player);
    const int spuId = libvlc_video_get_spu(current_->player);
    const auto has = [](const QList<MediaTrack>& list, const QString& id) {
        return std::any_of(list.begin(), list.end(), [&id](const MediaTrack& t) { return t.id == id; });
    };
    // Back to the tracks chosen before a reopen, once the source lists them again.
    const std::optional<QString> audioBack = restoreAudio_ && has(audio, *restoreAudio_) ? std::exchange(restoreAudio_, std::nullopt) : std::nullopt;
    const std::optional<QString> subtitleBack =
        restoreSubtitle_ && (*restoreSubtitle_ == QLatin1String("no") || has(subtitles, *restoreSubtitle_)) ? std::exchange(restoreSubtitle_, std::nullopt)
                                                                                                            : std::nullopt;
    setTracks(std::move(audio), std::move(subtitles), audioId < 0 ? QStringLiteral("no") : QString::number(audioId),
              spuId < 0 ? QStringLiteral("no") : QString::number(spuId));
    if (audioBack && *audioBack != currentAudioTrack())
        setAudioTrack(*audioBack);
    if (subtitleBack && *subtitleBack != currentSubtitleTrack())
        setSubtitleTrack(*subtitleBack);
}

void VlcEngine::play()
{
    if (current_)
        libvlc_media_player_set_pause(current_->player, 0);
}

void VlcEngine::pause()
{
    frozen_.stop();
    if (current_)
        libvlc_media_player_set_pause(current_->player, 1);
}

void VlcEngine::playOrPause()
{
    if (current_)
        libvlc_media_player_pause(current_->player);
}

void VlcEngine::seek(double seconds)
{
    if (!current_)
        return;
    seekTarget_ = seconds;
    libvlc_media_player_set_time(current_->player, libvlc_time_t(seconds * 1000));
}

void VlcEngine::setRate(double rate)
{
    if (current_)
        libvlc_media_player_set_rate(current_->player, float(rate));
}

void VlcEngine::setVolume(double percent)
{
    if (current_)
        libvlc_audio_set_volume(current_->player, int(std::clamp(percent, 0.0, 100.0)));
    setVolumeValue(std::clamp(percent, 0.0, 100.0));
}

void VlcEngine::setAudioTrack(const QString& id)
{
    if (current_ && libvlc_audio_set_track(current_->player, id.toInt()) == 0)
        readTracks();
}

void VlcEngine::setSubtitleTrack(const QString& id)
{
    if (!current_)
        return;
    libvlc_video_set_spu(current_->player, id == QLatin1String("no") ? -1 : id.toInt());
    // libVLC reads ahead and drops the lines of a track nobody had chosen: going back to where
    // the picture is reads them again, so the line due now shows at once.
    if (id != QLatin1String("no") && !live())
        seek(double(libvlc_media_player_get_time(current_->player)) / 1000.0);
    readTracks();
}

void VlcEngine::stop()
{
    frozen_.stop();
    release(current_);
    current_ = nullptr;
    setPlaying(false);
}

}  // namespace quorvel
