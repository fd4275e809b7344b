/*
 * Plays a black 2x2 picture from a temporary file in a libVLC player that draws into memory of the
 * object, not into a window. The constructor stops at the first step that fails and leaves player_
 * null, so the destructor has nothing to end.
 */
#include "platform/media/vlc/VlcFontKeeper.h"

#include <QDir>
#include <QImage>

#include <vlc/vlc.h>

namespace quorvel {

namespace {
void* lockPixels(void* opaque, void** planes)
{
    planes[0] = opaque;
    return nullptr;
}
}  // namespace

VlcFontKeeper::VlcFontKeeper(libvlc_instance_t* vlc) : picture_(QStringLiteral("%1/quorvel-vlc-XXXXXX.png").arg(QDir::tempPath()))
{
    QImage still(2, 2, QImage::Format_RGB32);
    still.fill(Qt::black);
    if (!vlc || !picture_.open() || !still.save(&picture_, "PNG") || !picture_.flush())
        return;
    libvlc_media_t* media = libvlc_media_new_path(vlc, QFile::encodeName(picture_.fileName()).constData());
    if (!media)
        return;
    libvlc_media_add_option(media, ":image-duration=-1");  // shown until stopped
    libvlc_media_add_option(media, ":no-audio");
    player_ = libvlc_media_player_new_from_media(media);
    libvlc_media_release(media);
    if (!player_)
        return;
    libvlc_video_set_format(player_, "RV32", 2, 2, 8);
    libvlc_video_set_callbacks(player_, lockPixels, nullptr, nullptr, pixels_);
    libvlc_media_player_play(player_);
}

VlcFontKeeper::~VlcFontKeeper()
{
    if (!player_)
        return;
    // Stop comes before release so that libVLC is done with pixels_ before that member goes away.
    libvlc_media_player_stop(player_);
    libvlc_media_player_release(player_);
}

}  // namespace quorvel
