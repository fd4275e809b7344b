#pragma once

// What every screen reaches through the shell (the QML singleton "Shell"): texts in the current
// language, the device kind, the theme, the navigator, toasts, the title bar, the focus memory
// and the demo-mode facts.

#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace quorvel {

class AppTheme;
class Navigator;
class Toaster;
class TitleBarState;
class FocusMemory;

class Shell : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_MOC_INCLUDE("presentation/shell/Theme.h")
    Q_MOC_INCLUDE("presentation/shell/Navigator.h")
    Q_MOC_INCLUDE("presentation/shell/Toaster.h")
    Q_MOC_INCLUDE("presentation/shell/TitleBarState.h")
    Q_MOC_INCLUDE("presentation/shell/FocusMemory.h")
    Q_PROPERTY(bool isTV READ isTV CONSTANT)
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
    Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY languageChanged)
    Q_PROPERTY(QVariantList languages READ languages CONSTANT)
    Q_PROPERTY(quorvel::AppTheme* theme READ theme CONSTANT)
    Q_PROPERTY(quorvel::Navigator* navigator READ navigator CONSTANT)
    Q_PROPERTY(quorvel::Toaster* toaster READ toaster CONSTANT)
    Q_PROPERTY(quorvel::TitleBarState* titleBar READ titleBar CONSTANT)
    Q_PROPERTY(quorvel::FocusMemory* focusMemory READ focusMemory CONSTANT)
    Q_PROPERTY(QVariantMap demo READ demo CONSTANT)
    Q_PROPERTY(double textScale READ textScale NOTIFY accessibilityChanged)
    Q_PROPERTY(bool reducedMotion READ reducedMotion NOTIFY accessibilityChanged)
    // The responsive size unit (1.0 at 1280 logical pixels wide) and, with the text-size preset,
    // the factor for texts; `phone` below 600 logical pixels.
    Q_PROPERTY(double unit READ unit NOTIFY metricsChanged)
    Q_PROPERTY(double scale READ scale NOTIFY metricsChanged)
    Q_PROPERTY(bool phone READ phone NOTIFY metricsChanged)
    Q_PROPERTY(bool portrait READ portrait NOTIFY metricsChanged)
public:
    static Shell& instance();
    // The QML engine's singleton is the one shell of the process.
    static Shell* create(QQmlEngine*, QJSEngine*);

    bool isTV() const;
    QString language() const;
    bool rightToLeft() const;
    QVariantList languages() const;
    AppTheme* theme() const;
    Navigator* navigator() const;
    Toaster* toaster() const;
    TitleBarState* titleBar() const;
    FocusMemory* focusMemory() const;
    QVariantMap demo() const;
    double textScale() const;
    // The factor of a text size preset ("small" 0.9, "normal" 1, "large" 1.15, "xlarge" 1.3);
    // unknown names are "normal".
    static double textScaleFor(const QString& preset);
    // The text size chosen ("small", "normal", "large", "xlarge"); until one is chosen, "large"
    // on a TV set, read from across the room, and "normal" elsewhere.
    static QString textPreset();
    bool reducedMotion() const;
    double unit() const { return unit_; }
    double scale() const { return unit_ * textScale(); }
    bool phone() const { return width_ < 600; }
    bool portrait() const { return height_ > width_; }
    Q_INVOKABLE void setViewport(double width, double height);
    // An image address is worth loading when it is not empty, "null" or "N/A".
    Q_INVOKABLE static bool validImageUrl(const QString& url);
    // Tells the shell that the accessibility settings changed: every screen is rebuilt.
    Q_INVOKABLE void accessibilitySettingsChanged();

    // The text of a key in the current language. Bindings pass Shell.language as the second
    // argument so that they are evaluated again when the language changes.
    Q_INVOKABLE QString tr(const QString& key, const QString& language = QString()) const;
    Q_INVOKABLE QString languageName(const QString& code) const;
    // Sets the interface language, then restarts the interface so that every screen is built
    // again in it.
    Q_INVOKABLE void setLanguage(const QString& code);
    Q_INVOKABLE void restart();
    Q_INVOKABLE void hideKeyboard();
    Q_INVOKABLE bool keyboardVisible() const;
    // Plays a stream full screen (the result goes nowhere: callers that need it use playVideo).
    Q_INVOKABLE void playVideo(const QString& url, const QString& title, double startSeconds = -1, bool live = false);
    Q_INVOKABLE int nextScreenSerial() { return ++screenSerial_; }

signals:
    void languageChanged();
    void accessibilityChanged();
    void metricsChanged();

private:
    Shell();
    double width_ = 1280, height_ = 720, unit_ = 1.0;
    int screenSerial_ = 0;
};

}  // namespace quorvel
