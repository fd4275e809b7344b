/*
 * Loads a table for each language from JSON files and looks texts up in the current one. init
 * fills the tables and settles the language, and must run before tr can return anything but the
 * key itself. A language change is announced by languageChanged, which makes QML bindings on the
 * language properties evaluate again.
 */
#include "main/Translations.h"

#include "helpers/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <stdexcept>

namespace quorvel {

namespace {
constexpr const char* kLanguageKey = "app_language";
}

const QStringList& Translations::supported()
{
    static const QStringList codes{QStringLiteral("en"), QStringLiteral("ar"), QStringLiteral("de"), QStringLiteral("es"), QStringLiteral("fr"),
                                   QStringLiteral("hi"), QStringLiteral("it"), QStringLiteral("ru"), QStringLiteral("tr")};
    return codes;
}

Translations& Translations::instance()
{
    static Translations* translations = new Translations();
    return *translations;
}

void Translations::init(const QString& directory)
{
    tables_.clear();
    for (const QString& code : supported()) {
        QFile file(QDir(directory).filePath(code + QStringLiteral(".json")));
        // A language without a file is skipped but can still be chosen; tr then answers in
        // English.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Text that is not a JSON object gives an empty table, and a value that is not a string
        // becomes an empty text.
        const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        QHash<QString, QString> table;
        for (auto it = object.begin(); it != object.end(); ++it)
            table.insert(it.key(), it.value().toString());
        tables_.insert(code, table);
    }
    if (!tables_.contains(QStringLiteral("en")))
        throw std::runtime_error("the English translation table is missing");
    QString chosen = QString::fromStdString(SettingsStore::readText(kLanguageKey).value_or(std::string()));
    // With no saved choice, or one no longer supported, the system's locale decides: "de_AT" is
    // cut at the underscore to "de". If that is not supported either, English is used.
    if (!supported().contains(chosen))
        chosen = QLocale::system().name().section(QLatin1Char('_'), 0, 0);
    language_ = supported().contains(chosen) ? chosen : QStringLiteral("en");
    // Sent even when the language stays the same, because the tables behind it were reloaded.
    emit languageChanged();
}

void Translations::setLanguage(const QString& code)
{
    if (!supported().contains(code))
        return;
    // Saved even when the language is already current, so that a language taken from the system
    // becomes the user's fixed choice.
    SettingsStore::write(kLanguageKey, code.toStdString());
    if (language_ != code) {
        language_ = code;
        emit languageChanged();
    }
}

QString Translations::tr(const QString& key) const
{
    // A key that is present with an empty text counts as found and does not fall back to English.
    if (const auto table = tables_.constFind(language_); table != tables_.constEnd())
        if (const auto text = table->constFind(key); text != table->constEnd())
            return *text;
    if (const auto english = tables_.constFind(QStringLiteral("en")); english != tables_.constEnd())
        if (const auto text = english->constFind(key); text != english->constEnd())
            return *text;
    return key;
}

}  // namespace quorvel
