/*
 * Turns the optional values of an engine snapshot into display strings and groups them into
 * title-and-rows maps. Each formatter answers a dash for a value that is absent or makes no sense,
 * so streamInfoSections can pass snapshot fields straight in without checking them. Nothing is
 * remembered between calls.
 */
#include "logic/player/StreamInfo.h"

#include "helpers/Formatters.h"

#include <QVariantMap>

#include <cmath>

namespace quorvel {

namespace StreamInfoText {

namespace {
const QString kNone = QStringLiteral("—");
}

QString bitrate(std::optional<qint64> bps)
{
    // Zero and negative rates count as unknown. Units are decimal: 2500000 is divided by 1000000
    // and reads "2.50 Mbps".
    if (!bps || *bps <= 0)
        return kNone;
    if (*bps < 1000000)
        return QString::number(double(*bps) / 1000.0, 'f', 0) + QStringLiteral(" kbps");
    return QString::number(double(*bps) / 1000000.0, 'f', 2) + QStringLiteral(" Mbps");
}

QString resolution(std::optional<int> width, std::optional<int> height)
{
    if (!width || !height || *width <= 0 || *height <= 0)
        return kNone;
    const int h = *height;
    // Only the height picks the label, tested from the tallest down, so a wide 1920×800 picture is
    // "HD". Below 480 there is no label and the brackets are left out.
    const char* label = h >= 2160 ? "4K" : h >= 1440 ? "QHD" : h >= 1080 ? "FHD" : h >= 720 ? "HD" : h >= 480 ? "SD" : nullptr;
    QString text = QString::number(*width) + QStringLiteral("×") + QString::number(h);
    if (label)
        text += QStringLiteral("  (") + QLatin1String(label) + QLatin1Char(')');
    return text;
}

QString frameRate(std::optional<double> fps)
{
    // NaN would already fail the comparison with zero, but infinity would pass it, hence the
    // finite test.
    return fps && std::isfinite(*fps) && *fps > 0 ? QString::number(*fps, 'f', 2) + QStringLiteral(" fps") : kNone;
}

QString sampleRate(std::optional<int> hz)
{
    return hz && *hz > 0 ? QString::number(*hz / 1000.0, 'f', 1) + QStringLiteral(" kHz") : kNone;
}

QString channels(std::optional<int> count) { return count && *count > 0 ? QString::number(*count) : kNone; }

QString text(const std::optional<QString>& value) { return value && !value->trimmed().isEmpty() ? value->trimmed() : kNone; }

QString time(std::optional<double> seconds)
{
    // Unlike the rates above, zero is a real value here: the very start of the stream.
    return seconds && std::isfinite(*seconds) && *seconds >= 0 ? positionText(*seconds) : kNone;
}

QString seconds(std::optional<double> value)
{
    return value && std::isfinite(*value) && *value >= 0 ? QString::number(*value, 'f', 1) + QStringLiteral(" s") : kNone;
}

}  // namespace StreamInfoText

namespace {
QVariantMap row(const char* key, const QString& value) { return {{QStringLiteral("key"), QLatin1String(key)}, {QStringLiteral("value"), value}}; }
QVariantMap section(const char* title, const QVariantList& rows) { return {{QStringLiteral("title"), QLatin1String(title)}, {QStringLiteral("rows"), rows}}; }
}  // namespace

QVariantList streamInfoSections(const StreamInfoData& info, const QString& engineLabel)
{
    using namespace StreamInfoText;
    QVariantList sections{
        section("video", {row("codec", text(info.videoCodec)), row("resolution", resolution(info.width, info.height)),
                          row("frame_rate", frameRate(info.frameRate)), row("bitrate", bitrate(info.videoBitrate))}),
        section("audio", {row("codec", text(info.audioCodec)), row("channels", channels(info.audioChannels)),
                          row("sample_rate", sampleRate(info.sampleRate)), row("bitrate", bitrate(info.audioBitrate))}),
    };
    QVariantList playback;
    // The playback section is always added; only its position row needs a duration above zero. A
    // missing position then reads as the start.
    if (info.duration && *info.duration > 0)
        playback.append(row("position", time(info.position.value_or(0)) + QStringLiteral(" / ") + time(info.duration)));
    playback.append(row("buffer", seconds(info.bufferSeconds)));
    playback.append(row("engine", engineLabel));
    sections.append(section("playback", playback));
    return sections;
}

}  // namespace quorvel
