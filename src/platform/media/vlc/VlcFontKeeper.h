#pragma once

// libVLC loads the system's font set (fontconfig) when a picture output is made and drops it
// when the last one goes. A player made per source, with the one before stopped at once, makes
// it load again for every open: four times per open (libVLC tries a picture output for each
// hardware picture format before the software one), about 60 ms on a small machine. The keeper
// holds one tiny output open for the process's life, a still 2x2 picture kept paused, so the
// font set stays loaded.

#include <QTemporaryFile>

struct libvlc_instance_t;
struct libvlc_media_player_t;

namespace quorvel {

class VlcFontKeeper {
public:
    explicit VlcFontKeeper(libvlc_instance_t* vlc);
    ~VlcFontKeeper();
    VlcFontKeeper(const VlcFontKeeper&) = delete;
    VlcFontKeeper& operator=(const VlcFontKeeper&) = delete;

private:
    QTemporaryFile picture_;
    libvlc_media_player_t* player_ = nullptr;
    alignas(16) unsigned char pixels_[64] = {};
};

}  // namespace quorvel
