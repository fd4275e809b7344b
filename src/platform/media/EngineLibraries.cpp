#include "platform/media/EngineLibraries.h"

#include <mpv/client.h>
#include <vlc/vlc.h>

#include <cstdlib>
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
    // The library answers with its version; its plugins are looked at when the engine is first
    // made (their scan takes a third of a second, and most sessions never use this engine), and
    // an engine that cannot start says so then.
    const char* version = libvlc_get_version();
    if (!version || std::atoi(version) < 3)
        throw std::runtime_error(std::string("libVLC ") + (version ? version : "(no version)") + " is too old");
}

}  // namespace quorvel::EngineLibraries
