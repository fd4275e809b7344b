#include "platform/media/mpv/MpvEngine.h"

#include "platform/media/HlsVariantChoice.h"

#include "platform/network/TlsTrust.h"

#include <QFile>

#include <mpv/client.h>

#include <QUrl>
#include <algorithm>
#include <cmath>
#include <vector>

namespace quorvel {

namespace {

enum Observed : uint64_t { kTimePos = 1, kDuration, kPause, kPausedForCache, kTrackList, kVolume, kDWidth, kDHeight };
// The hook that holds a new file before playback starts, and the track list asked for then.
enum Requests : uint64_t { kPreloadedHook = 100, kTracksBeforePlay };

// mpv's colours are "#AARRGGBB".
QByteArray mpvColor(quint32 argb) { return '#' + QByteArray::number(argb, 16).rightJustified(8, '0').toUpper(); }

QString nodeText(const mpv_node& node)
{
    return node.format == MPV_FORMAT_STRING ? QString::fromUtf8(node.u.string) : QString();
}

}  // namespace

MpvEngine::MpvEngine(EngineOptions options, QObject* parent) : MediaEngine(parent), options_(options)
{
    mpv_handle* handle = mpv_create();
    if (!handle)
        throw std::runtime_error("libmpv could not create a player");
    core_ = MpvCore(handle, [](mpv_handle* h) { mpv_terminate_destroy(h); });
    mpv_ = handle;
    mpv_set_option_string(mpv_, "vo", "libmpv");
    mpv_set_option_string(mpv_, "hwdec", "no");
    mpv_set_option_string(mpv_, "ao", options_.headless ? "null" : "pulse,alsa,null");
    mpv_set_option_string(mpv_, "idle", "yes");
    mpv_set_option_string(mpv_, "keep-open", "no");
    mpv_set_option_string(mpv_, "input-default-bindings", "no");
    mpv_set_option_string(mpv_, "terminal", "no");
    mpv_set_option_string(mpv_, "network-timeout", "15");
    // Secure streams carry the account in their path: the server's certificate must be one the
    // program trusts (mpv checks none unless told), and no outside program is run on an address.
    mpv_set_option_string(mpv_, "tls-verify", "yes");
    if (const QString authorities = trustedAuthoritiesFile(); !authorities.isEmpty())
        mpv_set_option_string(mpv_, "tls-ca-file", QFile::encodeName(authorities).constData());
    mpv_set_option_string(mpv_, "ytdl", "no");
    mpv_set_option_string(mpv_, "sub-auto", "no");
    // Subtitles: centred near the bottom of the view (not of the picture), in the chosen style:
    // semibold text in its colour on a black box, with a soft dark shadow.
    mpv_set_option_string(mpv_, "sub-align-x", "center");
    mpv_set_option_string(mpv_, "sub-align-y", "bottom");
    mpv_set_option_string(mpv_, "sub-use-margins", "yes");
    mpv_set_option_string(mpv_, "sub-bold", "yes");
    mpv_set_option_string(mpv_, "sub-border-size", "0");
    mpv_set_option_string(mpv_, "sub-shadow-color", "#CC000000");
    mpv_set_option_string(mpv_, "sub-shadow-offset", "1");
    // Low filter quality: plain bilinear scaling, no dithering or other extra passes.
    for (const char* scaler : {"scale", "cscale", "dscale"})
        mpv_set_option_string(mpv_, scaler, "bilinear");
    mpv_set_option_string(mpv_, "dither-depth", "no");
    mpv_set_option_string(mpv_, "correct-downscaling", "no");
    mpv_set_option_string(mpv_, "linear-downscaling", "no");
    mpv_set_option_string(mpv_, "sigmoid-upscaling", "no");
    mpv_set_option_string(mpv_, "hdr-compute-peak", "no");
    // Live MPEG-TS arrives at its own pace: probing half a second of it finds its streams.
    mpv_set_option_string(mpv_, "demuxer-lavf-analyzeduration", "0.5");
    if (mpv_initialize(mpv_) < 0)
        throw std::runtime_error("libmpv could not be initialised");
    applySubtitleLayout();
    applySubtitleColours();
    mpv_observe_property(mpv_, kTimePos, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(mpv_, kDuration, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(mpv_, kPause, "pause", MPV_FORMAT_FLAG);
    mpv_observe_property(mpv_, kPausedForCache, "paused-for-cache", MPV_FORMAT_FLAG);
    // The whole list comes with each change (a selection included), so it is never asked for.
    mpv_observe_property(mpv_, kTrackList, "track-list", MPV_FORMAT_NODE);
    // A capped variant is chosen while the file is held, before its first picture is decoded.
    mpv_hook_add(mpv_, kPreloadedHook, "on_preloaded", 0);
    mpv_observe_property(mpv_, kVolume, "volume", MPV_FORMAT_DOUBLE);
    mpv_observe_property(mpv_, kDWidth, "dwidth", MPV_FORMAT_INT64);
    mpv_observe_property(mpv_, kDHeight, "dheight", MPV_FORMAT_INT64);

    renderer_ = std::make_unique<MpvSoftwareRenderer>(mpv_);
    connect(renderer_.get(), &MpvSoftwareRenderer::frame, this, [this](QImage picture) {
        if (fileLoaded_)
            reportFrame(std::move(picture));
    });
    renderer_->setSize(options_.frameSize);
    if (!renderer_->start())
        throw std::runtime_error("libmpv could not create its software renderer");
    mpv_set_wakeup_callback(
        mpv_, [](void* self) { QMetaObject::invokeMethod(static_cast<MpvEngine*>(self), "drainEvents", Qt::QueuedConnection); },
        this);
}

MpvEngine::~MpvEngine()
{
    mpv_set_wakeup_callback(mpv_, nullptr, nullptr);
    // The renderer goes before the player, as libmpv requires. An OpenGL view that still holds
    // the player frees its renderer on its own thread and then lets the player go.
    renderer_.reset();
    mpv_command_string(mpv_, "stop");
}

MpvCore MpvEngine::handOverRendering()
{
    renderer_->stop();
    return core_;
}

void MpvEngine::takeRenderingBack()
{
    if (!renderer_->running())
        renderer_->start();
}

void MpvEngine::noteShownFrame()
{
    if (fileLoaded_)
        reportShownFrame();
}

void MpvEngine::setView(QSizeF logicalSize, qreal devicePixelRatio)
{
    if (logicalSize.width() < 1 || logicalSize.height() < 1)
        return;
    viewSize_ = logicalSize;
    const QSizeF pixels = logicalSize * std::max<qreal>(devicePixelRatio, 1.0);
    options_.frameSize = QSize(std::clamp(int(pixels.width()), 16, 3840), std::clamp(int(pixels.height()), 16, 2160));
    applySubtitleLayout();
    renderer_->setSize(options_.frameSize);
}

void MpvEngine::applySubtitleLayout()
{
    // mpv sizes subtitle text and margins in pixels of a 720 pixel high view and scales them to
    // the real one: convert our logical pixels to that scale.
    const double scale = 720.0 / viewSize_.height();
    const auto set = [this](const char* name, double value) { setProperty(name, QByteArray::number(value, 'f', 2)); };
    set("sub-font-size", options_.subtitles.fontPixels * scale);
    set("sub-margin-x", 16 * scale);
    set("sub-margin-y", 24 * scale);
}

void MpvEngine::applySubtitleColours()
{
    const SubtitleStyle& style = options_.subtitles;
    setProperty("sub-color", mpvColor(style.colorArgb));
    const quint32 boxAlpha = quint32(std::lround(std::clamp(style.backgroundOpacity, 0.0, 1.0) * 255.0));
    setProperty("sub-back-color", mpvColor(boxAlpha << 24));
}

void MpvEngine::setSubtitleStyle(const SubtitleStyle& style)
{
    // mpv takes new subtitle options while it plays: the next subtitle picture has them.
    options_.subtitles = style;
    applySubtitleColours();
    applySubtitleLayout();
}

StreamInfoData MpvEngine::streamInfo() const
{
    StreamInfoData info;
    auto text = [this](const char* name) -> std::optional<QString> {
        char* value = mpv_get_property_string(mpv_, name);
        if (!value)
            return std::nullopt;
        QString result = QString::fromUtf8(value);
        mpv_free(value);
        return result.isEmpty() ? std::nullopt : std::optional<QString>(result);
    };
    auto number = [this](const char* name) -> std::optional<double> {
        double value = 0;
        if (mpv_get_property(mpv_, name, MPV_FORMAT_DOUBLE, &value) < 0 || !std::isfinite(value))
            return std::nullopt;
        return value;
    };
    auto whole = [&number](const char* name) -> std::optional<int> {
        const auto value = number(name);
        return value && *value > 0 ? std::optional<int>(int(std::lround(*value))) : std::nullopt;
    };
    auto rate = [&number](const char* name) -> std::optional<qint64> {
        const auto value = number(name);
        return value && *value > 0 ? std::optional<qint64>(qint64(std::llround(*value))) : std::nullopt;
    };
    info.videoCodec = text("video-format");
    info.width = whole("video-params/w");
    info.height = whole("video-params/h");
    info.frameRate = number("container-fps");
    if (!info.frameRate || *info.frameRate <= 0)
        info.frameRate = number("estimated-vf-fps");
    info.videoBitrate = rate("video-bitrate");
    info.audioCodec = text("audio-codec-name");
    info.audioChannels = whole("audio-params/channel-count");
    info.sampleRate = whole("audio-params/samplerate");
    info.audioBitrate = rate("audio-bitrate");
    info.bufferSeconds = number("demuxer-cache-duration");
    return info;
}

void MpvEngine::setAspectOverride(double ratio)
{
    const QByteArray value = ratio > 0 ? QByteArray::number(ratio, 'f', 6) : QByteArray("-1");
    setProperty("video-aspect-override", value);
}

void MpvEngine::setProperty(const char* name, const QByteArray& value)
{
    // Queued in order with the commands; the interface thread never waits for the player core.
    const char* text = value.constData();
    mpv_set_property_async(mpv_, 0, name, MPV_FORMAT_STRING, &text);
}

void MpvEngine::command(std::initializer_list<QByteArray> args)
{
    std::vector<const char*> argv;
    for (const QByteArray& a : args)
        argv.push_back(a.constData());
    argv.push_back(nullptr);
    mpv_command_async(mpv_, 0, argv.data());
}

void MpvEngine::open(const QString& source, const HttpHeaders& headers, bool live)
{
    resetForOpen(live);
    fileLoaded_ = false;
    heightCapped_ = false;
    videoTracks_.clear();
    source_ = source;
    headers_ = headers;
    // Headers for this source only; local files get none.
    const QByteArray agent = headers.value("User-Agent");
    setProperty("user-agent", agent);
    QByteArray fields;
    for (auto it = headers.begin(); it != headers.end(); ++it) {
        if (it.key() == "User-Agent")
            continue;
        if (!fields.isEmpty())
            fields += ',';
        fields += it.key() + ": " + it.value();
    }
    setProperty("http-header-fields", fields);
    setProperty("pause", "no");
    command({"loadfile", source.toUtf8(), "replace"});
}

void MpvEngine::play() { setProperty("pause", "no"); }
void MpvEngine::pause() { setProperty("pause", "yes"); }
void MpvEngine::playOrPause() { command({"cycle", "pause"}); }
void MpvEngine::seek(double seconds) { command({"seek", QByteArray::number(seconds, 'f', 3), "absolute"}); }

void MpvEngine::setRate(double rate)
{
    double r = rate;
    mpv_set_property_async(mpv_, 0, "speed", MPV_FORMAT_DOUBLE, &r);
}

void MpvEngine::setVolume(double percent)
{
    double v = std::clamp(percent, 0.0, 100.0);
    mpv_set_property_async(mpv_, 0, "volume", MPV_FORMAT_DOUBLE, &v);
}

void MpvEngine::setAudioTrack(const QString& id) { setProperty("aid", id.toUtf8()); }
void MpvEngine::setSubtitleTrack(const QString& id) { setProperty("sid", id.toUtf8()); }

void MpvEngine::stop()
{
    command({"stop"});
    setPlaying(false);
}

void MpvEngine::drainEvents()
{
    while (mpv_) {
        mpv_event* event = mpv_wait_event(mpv_, 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        switch (event->event_id) {
        case MPV_EVENT_FILE_LOADED:
            fileLoaded_ = true;
            emit opened();
            lookForLength(source_, headers_);
            break;
        case MPV_EVENT_END_FILE: {
            const auto* end = static_cast<mpv_event_end_file*>(event->data);
            if (end->reason == MPV_END_FILE_REASON_ERROR)
                reportError(QString::fromUtf8(mpv_error_string(end->error)));
            else if (end->reason == MPV_END_FILE_REASON_EOF)
                reportEnd();
            break;
        }
        case MPV_EVENT_HOOK: {
            const auto* hook = static_cast<mpv_event_hook*>(event->data);
            if (maxVideoHeight() > 0 && !heightCapped_) {
                heldHook_ = hook->id;  // let go once the tracks are read and the variant chosen
                mpv_get_property_async(mpv_, kTracksBeforePlay, "track-list", MPV_FORMAT_NODE);
            } else {
                mpv_hook_continue(mpv_, hook->id);
            }
            break;
        }
        case MPV_EVENT_GET_PROPERTY_REPLY:
            if (event->reply_userdata == kTracksBeforePlay) {
                const auto* property = static_cast<mpv_event_property*>(event->data);
                if (event->error >= 0 && property->format == MPV_FORMAT_NODE)
                    readTracks(*static_cast<mpv_node*>(property->data));
                // The choice went out first: the core takes requests in order.
                if (heldHook_)
                    mpv_hook_continue(mpv_, std::exchange(heldHook_, 0));
            }
            break;
        case MPV_EVENT_PROPERTY_CHANGE: {
            const auto* property = static_cast<mpv_event_property*>(event->data);
            handlePropertyChange(property->name, property->format, property->data);
            break;
        }
        default:
            break;
        }
    }
}

void MpvEngine::handlePropertyChange(const char* name, int format, void* data)
{
    const QByteArray key(name);
    if (format == MPV_FORMAT_NONE)
        return;  // unavailable (nothing loaded): keep the last value
    if (key == "time-pos")
        setPosition(*static_cast<double*>(data));
    else if (key == "duration")
        setDuration(live() ? 0.0 : *static_cast<double*>(data));
    else if (key == "pause")
        setPlaying(!*static_cast<int*>(data));
    else if (key == "paused-for-cache")
        setBuffering(*static_cast<int*>(data));
    else if (key == "volume")
        setVolumeValue(*static_cast<double*>(data));
    else if (key == "track-list")
        readTracks(*static_cast<mpv_node*>(data));
    else if (key == "dwidth" || key == "dheight") {
        const int value = int(*static_cast<int64_t*>(data));
        (key == "dwidth" ? displaySize_.rwidth() : displaySize_.rheight()) = value;
        if (displaySize_.width() > 0 && displaySize_.height() > 0)
            setVideoSize(displaySize_);
    }
}

void MpvEngine::readTracks(const mpv_node& node)
{
    QList<MediaTrack> audio{{QStringLiteral("auto"), {}, {}}, {QStringLiteral("no"), {}, {}}};
    QList<MediaTrack> subtitles{{QStringLiteral("auto"), {}, {}}, {QStringLiteral("no"), {}, {}}};
    QString currentAudio = QStringLiteral("no"), currentSubtitle = QStringLiteral("no");
    videoTracks_.clear();
    if (node.format == MPV_FORMAT_NODE_ARRAY) {
        for (int i = 0; i < node.u.list->num; ++i) {
            const mpv_node& entry = node.u.list->values[i];
            if (entry.format != MPV_FORMAT_NODE_MAP)
                continue;
            MediaTrack track;
            QString type;
            bool selected = false;
            int height = 0;
            for (int k = 0; k < entry.u.list->num; ++k) {
                const QByteArray field(entry.u.list->keys[k]);
                const mpv_node& value = entry.u.list->values[k];
                if (field == "id" && value.format == MPV_FORMAT_INT64)
                    track.id = QString::number(value.u.int64);
                else if (field == "type")
                    type = nodeText(value);
                else if (field == "title")
                    track.title = nodeText(value);
                else if (field == "lang")
                    track.language = nodeText(value);
                else if (field == "selected" && value.format == MPV_FORMAT_FLAG)
                    selected = value.u.flag;
                else if (field == "demux-h" && value.format == MPV_FORMAT_INT64)
                    height = int(value.u.int64);
            }
            if (type == QLatin1String("video"))
                videoTracks_.append({track.id, height, selected});
            if (type == QLatin1String("audio")) {
                audio.append(track);
                if (selected)
                    currentAudio = track.id;
            } else if (type == QLatin1String("sub")) {
                subtitles.append(track);
                if (selected)
                    currentSubtitle = track.id;
            }
        }
    }
    setTracks(std::move(audio), std::move(subtitles), currentAudio, currentSubtitle);
    capVideoHeight();
}

// The variants of an HLS stream are video tracks of their own: under a height cap the tallest
// one up to it plays, chosen once per source as soon as the tracks are known.
void MpvEngine::capVideoHeight()
{
    if (heightCapped_ || maxVideoHeight() <= 0 || videoTracks_.size() < 2)
        return;
    QList<int> heights;
    for (const VideoTrack& track : std::as_const(videoTracks_))
        heights.append(track.height);
    const int chosen = heightUnderCap(heights, maxVideoHeight());
    if (!chosen)
        return;  // no heights known yet
    heightCapped_ = true;
    const auto selected = std::find_if(videoTracks_.begin(), videoTracks_.end(), [](const VideoTrack& t) { return t.selected; });
    if (selected != videoTracks_.end() && selected->height == chosen)
        return;
    // Of several tracks of that height, the first (mpv lists the variants by their bandwidth).
    const auto pick = std::find_if(videoTracks_.begin(), videoTracks_.end(), [chosen](const VideoTrack& t) { return t.height == chosen; });
    setProperty("vid", pick->id.toUtf8());
}

}  // namespace quorvel
