#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

namespace quorvel {

// The nine interface languages: one table per language code in "assets/translations", English
// as the fallback, the user's choice kept across starts (else the device's language when it is one
// of the nine).
class Translations : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
    Q_PROPERTY(bool rightToLeft READ isRightToLeft NOTIFY languageChanged)
public:
    static const QStringList& supported();  // en, ar, de, es, fr, hi, it, ru, tr
    static Translations& instance();

    // Loads the tables and restores the language. Throws when the English table is missing.
    void init(const QString& directory = QStringLiteral(":/assets/translations"));
    QString language() const { return language_; }
    bool isRightToLeft() const { return language_ == QLatin1String("ar"); }
    void setLanguage(const QString& code);

    // The text of a key in the current language, else English, else the key itself.
    QString tr(const QString& key) const;

signals:
    void languageChanged();

private:
    Translations() = default;
    QHash<QString, QHash<QString, QString>> tables_;
    QString language_ = QStringLiteral("en");
};

}  // namespace quorvel
