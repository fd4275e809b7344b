/*
 * Gives QML one object through which it reaches the program's singletons. Language, platform,
 * theme, navigation and stored settings are read from their owners at each call, so nothing here
 * can go stale; only the viewport size and the unit derived from it are kept. Changes travel back
 * as signals: a language change is relayed from Translations, while a new viewport or
 * accessibility setting is announced here.
 */
#include "presentation/shell/Shell.h"

#include "presentation/shell/RestartService.h"

#include "helpers/Formatters.h"
#include "helpers/SettingsStore.h"
#include "main/DemoMode.h"
#include "main/PlatformState.h"
#include "main/Translations.h"
#include "presentation/shell/FocusMemory.h"
#include "presentation/shell/Navigator.h"
#include "presentation/shell/Theme.h"
#include "presentation/shell/TitleBarState.h"
#include "presentation/shell/Toaster.h"
#include "core/ErrorZone.h"
#include "presentation/player/PlayerController.h"

#include <QQmlEngine>
#include <QGuiApplication>
#include <QInputMethod>

#include <algorithm>

namespace quorvel {

Shell& Shell::instance()
{
    static Shell shell;
    return shell;
}

Shell::Shell()
{
    connect(&Translations::instance(), &Translations::languageChanged, this, &Shell::languageChanged);
}

bool Shell::isTV() const { return PlatformState::isTV(); }
QString Shell::language() const { return Translations::instance().language(); }
bool Shell::rightToLeft() const { return Translations::instance().isRightToLeft(); }

QVariantList Shell::languages() const
{
    QVariantList list;
    for (const QString& code : Translations::supported())
        list.append(QVariantMap{{QStringLiteral("code"), code}, {QStringLiteral("name"), getLanguageName(code)}});
    return list;
}

AppTheme* Shell::theme() const { return &AppTheme::instance(); }
Navigator* Shell::navigator() const { return &Navigator::instance(); }
Toaster* Shell::toaster() const { return &Toaster::instance(); }
TitleBarState* Shell::titleBar() const { return &TitleBarState::instance(); }
FocusMemory* Shell::focusMemory() const { return &FocusMemory::instance(); }

Shell* Shell::create(QQmlEngine*, QJSEngine*)
{
    // The object is a function-local static, so the QML engine must not take ownership and delete
    // it.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

QVariantMap Shell::demo() const
{
    const bool active = DemoMode::instance().isRunning();
    return {{QStringLiteral("active"), active},
            {QStringLiteral("serverNumber"), QString::fromLatin1(DemoMode::kServerNumber)},
            {QStringLiteral("panelAddress"), DemoMode::instance().base()},
            {QStringLiteral("playlistAddress"), DemoMode::instance().playlistAddress()},
            {QStringLiteral("username"), QString::fromLatin1(DemoMode::kUser)},
            {QStringLiteral("password"), QString::fromLatin1(DemoMode::kPassword)}};
}

double Shell::textScaleFor(const QString& preset)
{
    if (preset == QLatin1String("small"))
        return 0.9;
    if (preset == QLatin1String("large"))
        return 1.15;
    if (preset == QLatin1String("xlarge"))
        return 1.3;
    return 1.0;
}

// A stored preset wins; without one a TV gets "large" (factor 1.15) and other devices "normal"
// (1.0). An unknown stored name also ends at 1.0, even on a TV.
QString Shell::textPreset()
{
    if (const auto stored = SettingsStore::readText("a11y_text_scale"))
        return QString::fromStdString(*stored);
    return PlatformState::isTV() ? QStringLiteral("large") : QStringLiteral("normal");
}

double Shell::textScale() const { return textScaleFor(textPreset()); }

bool Shell::reducedMotion() const { return SettingsStore::readBool("a11y_reduced_motion", false); }

QString Shell::tr(const QString& key, const QString&) const { return Translations::instance().tr(key); }

QString Shell::languageName(const QString& code) const { return getLanguageName(code); }

void Shell::setLanguage(const QString& code)
{
    // The language is switched before the restart, so the screens built by it already read the new
    // texts.
    Translations::instance().setLanguage(code);
    restart();
}

void Shell::restart() { RestartService::instance().restartApp(); }

bool Shell::keyboardVisible() const
{
    const auto* input = QGuiApplication::inputMethod();
    return input && input->isVisible();
}

void Shell::hideKeyboard()
{
    if (auto* input = QGuiApplication::inputMethod())
        input->hide();
}

void Shell::playVideo(const QString& url, const QString& title, double startSeconds, bool live)
{
    std::optional<double> start;
    // A negative start means no position is passed on; 0 is passed as an explicit start at the
    // beginning.
    if (startSeconds >= 0)
        start = startSeconds;
    // The lambda captures nothing and takes its values as parameters, which are copied into the
    // coroutine. Captures would die with the temporary lambda, and references to url and title
    // could dangle once this call returns.
    runDetached([](QString u, QString t, std::optional<double> s, bool l) -> QCoro::Task<void> {
        co_await quorvel::playVideo(u, t, s, l);
    }(url, title, start, live));
}

}  // namespace quorvel

namespace quorvel {

void Shell::setViewport(double width, double height)
{
    // An empty size keeps the previous metrics and emits nothing. Otherwise the tighter side
    // decides: 1920 x 1080 gives 1.5, while 360 x 640 gives 0.28, raised to 0.7.
    if (width <= 0 || height <= 0)
        return;
    width_ = width;
    height_ = height;
    // Sized for a 1280 x 720 window; larger screens (a TV at 1920 x 1080) scale up, phones down.
    unit_ = std::clamp(std::min(width / 1280.0, height / 720.0), 0.7, 2.0);
    emit metricsChanged();
}

bool Shell::validImageUrl(const QString& url)
{
    const QString u = url.trimmed();
    return !u.isEmpty() && u != QLatin1String("null") && u != QLatin1String("N/A");
}

// Values are read from the settings store on demand, so they must be written before this call. The
// rebuild comes after both signals.
void Shell::accessibilitySettingsChanged()
{
    emit accessibilityChanged();
    emit metricsChanged();
    Navigator::instance().rebuild();
}

}  // namespace quorvel
