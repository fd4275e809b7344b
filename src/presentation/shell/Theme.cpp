/*
 * Works out the provider's two colours and publishes them to QML. A change of the server session
 * leads to reapply, which combines the session's server record with the stored high-contrast
 * choice; set then stores the result and emits the signal. Colour text that cannot be parsed is
 * logged and does not stop the theme from being applied.
 */
#include "presentation/shell/Theme.h"

#include "helpers/DebugLog.h"
#include "helpers/SettingsStore.h"
#include "repository/api/ServerSession.h"

#include <algorithm>
#include <stdexcept>

namespace quorvel {

QColor hexToColor(const QString& text)
{
    QString hex = text;
    const int hash = hex.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        hex.remove(hash, 1);
    // Six digits carry no alpha, so an opaque one goes in front; that gives the AARRGGBB order
    // fromRgba reads.
    if (hex.size() == 6)
        hex.prepend(QStringLiteral("FF"));
    bool ok = false;
    const uint value = hex.toUInt(&ok, 16);
    if (!ok || hex.isEmpty() || hex.size() > 8)
        throw std::invalid_argument("FormatException: Invalid radix-16 number: " + text.toStdString());
    return QColor::fromRgba(value);
}

ThemeColors themeColorsFor(const std::optional<ServerModel>& server, bool highContrast)
{
    using namespace ThemeDefaults;
    // Tested first, so a server's scheme is not even parsed while high contrast is on.
    if (highContrast)
        return {kHighContrastPrimary, kHighContrastSecondary};
    ThemeColors colors{kPrimary, kSecondary};
    if (!server || !server->colors || !server->colors->theme())
        return colors;
    try {
        colors.primary = hexToColor(QString::fromStdString(*server->colors->theme()));
    } catch (const std::exception& e) {
        debugLine(lcUi(), QStringLiteral("Error parsing server theme color: ") + QString::fromUtf8(e.what()));
        // A bad main colour gives up the pair, so the server's bright colour is never combined
        // with the default primary.
        return colors;
    }
    if (const auto& bright = server->colors->bright()) {
        // A bad bright colour costs only itself: the parsed primary stays, next to the default
        // secondary.
        try {
            colors.secondary = hexToColor(QString::fromStdString(*bright));
        } catch (const std::exception& e) {
            debugLine(lcUi(), QStringLiteral("Error parsing server theme color: ") + QString::fromUtf8(e.what()));
        }
    }
    return colors;
}

AppTheme& AppTheme::instance()
{
    static AppTheme theme;
    return theme;
}

AppTheme::AppTheme() : colors_{ThemeDefaults::kPrimary, ThemeDefaults::kSecondary}
{
    // The colours follow the current server: its record's scheme while signed in to it, the
    // defaults once the session is cleared (sign-out, back to the start).
    connect(&ServerSession::instance(), &ServerSession::changed, this, &AppTheme::reapply);
    // The session may have received its server before this object existed, and that signal was not
    // heard.
    if (ServerSession::instance().server())
        reapply();
}

bool AppTheme::highContrast() const
{
    return SettingsStore::readBool("a11y_high_contrast", false);
}

int AppTheme::headingSize(int level)
{
    // Levels out of range are clamped: 0 gives 24 and 9 gives 14.
    static constexpr int sizes[] = {24, 22, 20, 18, 16, 14};
    return sizes[std::clamp(level, 1, 6) - 1];
}

int AppTheme::bodySize(int level) { return level <= 1 ? 18 : 16; }

void AppTheme::reapply() { set(themeColorsFor(ServerSession::instance().server(), highContrast())); }

// High contrast still applies here, as it does not depend on a server.
void AppTheme::reapplyDefault() { set(themeColorsFor(std::nullopt, highContrast())); }

void AppTheme::set(ThemeColors colors)
{
    // The signal goes out even for equal colours, since highContrast is announced by it as well.
    colors_ = colors;
    emit changed();
}

}  // namespace quorvel
