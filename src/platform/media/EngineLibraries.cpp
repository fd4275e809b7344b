#include "platform/media/EngineLibraries.h"

#include <mpv/client.h>
#include <vlc/vlc.h>

#include <stdexcept>
#include <string>

namespace quorvel::EngineLibraries {

void initMpv()
{
    // The software render API and the track-list node need the client API of mpv 0.33 or later.
    const unsigned long version = mpv_client_api_version();
    if (version < MPV_MAKE_VERSION(1, 109))
        throw std::runtime_error("libmpv client API " + std::to_string(version >> 16) + "." + std::to_string(version & 0xffff) +
                                 " is too old");
}

void initVlc()
{
    // A throw-away instance proves the plugins are there.
    const char* args[] = {"--quiet", "--ignore-config", "--no-xlib"};
    libvlc_instance_t* instance = libvlc_new(3, args);
    if (!instance)
        throw std::runtime_error("libVLC could not start: are its plugins installed?");
    libvlc_release(instance);
}

}  // namespace quorvel::EngineLibraries
