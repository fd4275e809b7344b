#pragma once

// A profile's recordings in the "downloads" container, under "<user>_<server>-recordings": an
// array of records, their addresses kept without the password. Records that cannot be read are
// skipped (and logged); the others stand.

#include "logic/recording/Recording.h"
#include "repository/models/UserModel.h"

#include <optional>
#include <string>
#include <vector>

namespace quorvel::RecordingLocale {

std::string keyFor(const std::optional<UserModel>& profile);
std::vector<Recording> read(const std::optional<UserModel>& profile);
void write(const std::optional<UserModel>& profile, const std::vector<Recording>& list);

}  // namespace quorvel::RecordingLocale
