/*
 * Builds the container keys that keep one profile's lists apart from another's; currentProfileKey
 * reads the stored user again on each call, so its result follows sign-in and sign-out.
 */
#include "repository/locale/ProfileKey.h"

#include "repository/locale/LocaleApi.h"

namespace quorvel {

// Each half falls back on its own: no userInfo, server id "7" and suffix "recordings" give
// "guest_7-recordings".
std::string profileKey(const std::optional<UserModel>& profile, const std::string& suffix)
{
    std::string user = "guest";
    std::string server = "default";
    if (profile && profile->userInfo)
        user = profile->userInfo->username();
    if (profile && profile->serverId)
        server = *profile->serverId;
    return user + "_" + server + "-" + suffix;
}

std::string currentProfileKey(const std::string& suffix) { return profileKey(LocaleApi::getUser(), suffix); }

}  // namespace quorvel
