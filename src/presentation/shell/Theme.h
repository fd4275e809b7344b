#pragma once

// The program's dark theme. The provider's colours come from the current server record; high
// contrast (an accessibility choice) overrides them.

#include "repository/models/ServerModel.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quorvel {

// "#1E88E5" → 0xFF1E88E5; "801E88E5" keeps its alpha. Throws std::invalid_argument on bad text.
QColor hexToColor(const QString& text);

struct ThemeColors {
    QColor primary;
    QColor secondary;
};

namespace ThemeDefaults {
inline const QColor kPrimary = QColor::fromRgba(0xFF004AADu);
inline const QColor kSecondary = QColor::fromRgba(0xFFE385ECu);
inline const QColor kHighContrastPrimary = QColor::fromRgba(0xFF00E5FFu);
inline const QColor kHighContrastSecondary = QColor::fromRgba(0xFFFFEB3Bu);
}  // namespace ThemeDefaults

// The colours for a server record (none: the defaults). Logs a parse failure.
ThemeColors themeColorsFor(const std::optional<ServerModel>& server, bool highContrast);

// MyThemApp: what QML binds to. reapply() recomputes from the current server record and the
// accessibility settings; the shell rebuilds the screens when it changes.
class AppTheme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the shell's theme")
    Q_PROPERTY(QColor primary READ primary NOTIFY changed)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY changed)
    Q_PROPERTY(QColor onPrimary READ black CONSTANT)
    Q_PROPERTY(QColor onSecondary READ black CONSTANT)
    Q_PROPERTY(QColor error READ error CONSTANT)
    Q_PROPERTY(QColor surface READ surface CONSTANT)
    Q_PROPERTY(QColor background READ surface CONSTANT)
    Q_PROPERTY(QColor text READ white CONSTANT)
    Q_PROPERTY(QColor successAccent READ successAccent CONSTANT)
    Q_PROPERTY(QColor failureAccent READ failureAccent CONSTANT)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(QString iconFamily READ iconFamily CONSTANT)
    Q_PROPERTY(bool highContrast READ highContrast NOTIFY changed)
public:
    static AppTheme& instance();

    QColor primary() const { return colors_.primary; }
    QColor secondary() const { return colors_.secondary; }
    QColor black() const { return Qt::black; }
    QColor white() const { return Qt::white; }
    QColor error() const { return QColor::fromRgba(0xFFCF6679u); }
    QColor surface() const { return QColor::fromRgba(0xFF121212u); }
    QColor successAccent() const { return QColor::fromRgba(0xFF2D6A4Fu); }
    QColor failureAccent() const { return QColor::fromRgba(0xFFC72C41u); }
    QString fontFamily() const { return QStringLiteral("Roboto"); }
    QString iconFamily() const { return QStringLiteral("Material Icons"); }
    bool highContrast() const;

    // Heading sizes 24..14 (level 1..6) and body sizes 18, 16 (level 1, 2), before scaling.
    Q_INVOKABLE static int headingSize(int level);
    Q_INVOKABLE static int bodySize(int level);

    void reapply();
    // The default theme, as after sign-out: no server record is consulted.
    void reapplyDefault();

signals:
    void changed();

private:
    AppTheme();
    void set(ThemeColors colors);
    ThemeColors colors_;
};

}  // namespace quorvel
