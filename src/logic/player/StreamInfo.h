#pragma once

// The texts of the stream information sheet, from the engine's snapshot.

#include "platform/media/StreamInfoData.h"

#include <QVariantList>

namespace quorvel {

namespace StreamInfoText {
QString bitrate(std::optional<qint64> bitsPerSecond);  // "640 kbps", "1.25 Mbps", "—"
QString resolution(std::optional<int> width, std::optional<int> height);  // "1920×1080  (FHD)"
QString frameRate(std::optional<double> fps);      // "25.00 fps"
QString sampleRate(std::optional<int> hz);         // "48.0 kHz"
QString channels(std::optional<int> count);
QString text(const std::optional<QString>& value);  // codecs
QString time(std::optional<double> seconds);        // "07:05", "1:02:03"
QString seconds(std::optional<double> value);       // "4.2 s"
}  // namespace StreamInfoText

// The sheet's sections, each { "title": translation key, "rows": [{ "key", "value" }] }:
// video, audio, and (with a duration) playback; `engineLabel` names the engine in the last one.
QVariantList streamInfoSections(const StreamInfoData& info, const QString& engineLabel);

}  // namespace quorvel
