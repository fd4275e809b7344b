#pragma once

// The archive address of a programme on a playlist channel, from the channel's catch-up
// attributes, in the ways playlists name them:
//   default    "catchup-source" is the whole address, with placeholders
//   append     "catchup-source" is added to the stream address
//   shift      "?utc={utc}&lutc={lutc}" is added to the stream address
//   flussonic  ".../index.m3u8" becomes ".../index-{utc}-{duration}.m3u8", ".../mpegts" ".../timeshift_abs-{utc}.ts"
//   xc         ".../<user>/<password>/<id>" becomes ".../timeshift/<user>/<password>/<minutes>/<Y-m-d:H-M>/<id>.ts"
// Placeholders: {utc} {start} ${start} (start, UTC seconds), {utcend} {end} ${end}, {lutc} {now}
// ${now} ${timestamp}, {duration} ${duration} (seconds; {duration:60} divides), {offset} ${offset}
// (seconds since the start), {Y} {m} {d} {H} {M} {S} (the start, UTC).

#include "repository/playlist/M3uPlaylist.h"

#include <optional>

namespace quorvel::playlist {

// None when the entry has no catch-up, the programme lies outside its days, or the mode cannot be
// applied to the address.
std::optional<QString> archiveAddress(const Entry& entry, qint64 startUtc, int minutes, qint64 nowUtc);

}  // namespace quorvel::playlist
