#pragma once

// The identifiers stored under "player_type" for the three media engines; the first is the default.
namespace quorvel::PlayerBackendIds {

inline constexpr const char* kMpv = "mpv";
inline constexpr const char* kVlc = "vlc";
inline constexpr const char* kQt = "qt";
inline constexpr const char* kDefault = kMpv;

}  // namespace quorvel::PlayerBackendIds
