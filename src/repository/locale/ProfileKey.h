#pragma once

#include "repository/models/UserModel.h"

#include <optional>
#include <string>

namespace quorvel {

// "<user name>_<server id>-<suffix>", with "guest" and "default" for what the profile lacks.
std::string profileKey(const std::optional<UserModel>& profile, const std::string& suffix);
// The same for the stored current profile.
std::string currentProfileKey(const std::string& suffix);

}  // namespace quorvel
