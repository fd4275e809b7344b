#pragma once

// The length of a Matroska file written without one. Files muxed on the fly (as panel servers
// often serve episodes) carry neither a duration nor an index; FFmpeg, behind the Qt engine, then
// knows no length, where mpv and libVLC look at the file's end. So does this: the length is where
// the last cluster's last block starts, in the file's own time scale.

#include <QByteArray>

#include <optional>

namespace quorvel {

// The file's first bytes (its header, up to its first cluster) and its last ones. Nothing when
// they are no Matroska (or WebM) file, or when the tail holds no whole cluster start.
std::optional<double> matroskaLengthSeconds(const QByteArray& head, const QByteArray& tail);

// Whether `head` starts a Matroska (or WebM) file.
bool looksLikeMatroska(const QByteArray& head);

}  // namespace quorvel
