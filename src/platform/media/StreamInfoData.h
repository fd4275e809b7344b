#pragma once

// A snapshot of what an engine knows of the stream it plays; any field may be missing.

#include <QString>

#include <optional>

namespace quorvel {

struct StreamInfoData {
    std::optional<QString> videoCodec;
    std::optional<int> width, height;
    std::optional<double> frameRate;
    std::optional<qint64> videoBitrate;  // bit/s
    std::optional<QString> audioCodec;
    std::optional<int> audioChannels;
    std::optional<int> sampleRate;  // Hz
    std::optional<qint64> audioBitrate;  // bit/s
    std::optional<double> bufferSeconds;  // what the engine holds ahead of the position
    std::optional<double> duration, position;
};

}  // namespace quorvel
