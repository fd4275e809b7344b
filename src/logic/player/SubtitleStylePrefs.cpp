/*
 * Reads and writes the three subtitle settings through SettingsStore. Size and opacity are checked
 * both when read and when written, so a bad stored value cannot reach a player. textStyle reads
 * the store anew on each call.
 */
#include "logic/player/SubtitleStylePrefs.h"

#include "helpers/SettingsStore.h"

#include <algorithm>

namespace quorvel::SubtitleStylePrefs {

namespace {
constexpr double kDefaultOpacity = 0.66;
const QStringList& sizes()
{
    static const QStringList all{QStringLiteral("small"), QStringLiteral("medium"), QStringLiteral("large"), QStringLiteral("xlarge")};
    return all;
}
}  // namespace

QString size()
{
    const QString stored = QString::fromStdString(SettingsStore::readText("subtitle_size").value_or("medium"));
    return sizes().contains(stored) ? stored : QStringLiteral("medium");
}

quint32 colorArgb()
{
    const qint64 value = SettingsStore::readInt("subtitle_color_argb", 0xFFFFFFFF);
    // The value is held in 64 bits because an opaque colour does not fit a signed 32-bit integer.
    // Anything outside 32 unsigned bits falls back to opaque white.
    return value >= 0 && value <= 0xFFFFFFFFLL ? quint32(value) : 0xFFFFFFFFu;
}

double bgOpacity()
{
    const auto value = SettingsStore::read("subtitle_bg_opacity");
    // A missing or non-numeric value gives the default, while a number out of range is clamped:
    // 1.5 becomes 1.0.
    if (!value || !value->is_number())
        return kDefaultOpacity;
    return std::clamp(value->get<double>(), 0.0, 1.0);
}

void setSize(const QString& size) { SettingsStore::write("subtitle_size", (sizes().contains(size) ? size : QStringLiteral("medium")).toStdString()); }
void setColorArgb(quint32 argb) { SettingsStore::write("subtitle_color_argb", qint64(argb)); }
void setBgOpacity(double opacity) { SettingsStore::write("subtitle_bg_opacity", std::clamp(opacity, 0.0, 1.0)); }

int fontPixels(const QString& size)
{
    if (size == QLatin1String("small"))
        return 22;
    if (size == QLatin1String("large"))
        return 36;
    if (size == QLatin1String("xlarge"))
        return 48;
    return 28;
}

SubtitleStyle textStyle() { return SubtitleStyle{colorArgb(), bgOpacity(), fontPixels(size())}; }

}  // namespace quorvel::SubtitleStylePrefs
