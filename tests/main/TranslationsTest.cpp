/*
 * Compares the translation resources with the English table as raw JSON, then works through the
 * shared Translations object that looks texts up by key. The second test chooses a language over a
 * temporary data directory, reopens the containers and initialises again to see that the choice
 * was kept. It also hands the lookup to PinEntry and KidsMode as a callback, so their messages are
 * checked with real texts.
 */
#include "helpers/PinEntry.h"
#include "helpers/KidsMode.h"
#include "main/Translations.h"
#include "support/TempDataDir.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace quorvel;

TEST(Translations, NineTablesWithTheSameKeysAndRealTexts)
{
    QHash<QString, QJsonObject> tables;
    for (const QString& code : Translations::supported()) {
        const QByteArray bytes = test::readFile(QStringLiteral(":/assets/translations/") + code + QStringLiteral(".json"));
        ASSERT_FALSE(bytes.isEmpty()) << code.toStdString();
        tables.insert(code, QJsonDocument::fromJson(bytes).object());
    }
    ASSERT_EQ(tables.size(), 9);
    const QStringList keys = tables.value(QStringLiteral("en")).keys();
    for (const QString& code : Translations::supported()) {
        // QJsonObject returns its keys sorted, so the lists match whenever the key sets match,
        // whatever their order in the JSON.
        EXPECT_EQ(tables.value(code).keys(), keys) << code.toStdString();
        if (code == QLatin1String("en"))
            continue;
        // Not English copies: most texts differ from the English ones.
        int same = 0;
        for (const QString& key : keys)
            same += tables.value(code).value(key) == tables.value(QStringLiteral("en")).value(key);
        // The division drops the remainder: with 103 keys the limit is 25, so 24 equal texts pass
        // and 25 fail.
        EXPECT_LT(same, keys.size() / 4) << code.toStdString();
        // Every "{}" placeholder survives translation.
        for (const QString& key : keys)
            EXPECT_EQ(tables.value(code).value(key).toString().count(QStringLiteral("{}")),
                      tables.value(QStringLiteral("en")).value(key).toString().count(QStringLiteral("{}")))
                << code.toStdString() << " " << key.toStdString();
    }
}

TEST(Translations, TheChoiceIsKeptAndMissingKeysFallBack)
{
    test::TempDataDir data;
    data.openContainers();
    auto& translations = Translations::instance();
    translations.init();
    translations.setLanguage(QStringLiteral("de"));
    EXPECT_EQ(translations.tr(QStringLiteral("cancel")), QStringLiteral("Abbrechen"));
    EXPECT_EQ(translations.tr(QStringLiteral("no_such_key")), QStringLiteral("no_such_key"));
    translations.setLanguage(QStringLiteral("xx"));  // not one of the nine: ignored
    EXPECT_EQ(translations.language(), QStringLiteral("de"));

    data.reopenContainers();
    translations.init();  // as at the next start
    EXPECT_EQ(translations.language(), QStringLiteral("de"));
    translations.setLanguage(QStringLiteral("ar"));
    EXPECT_TRUE(translations.isRightToLeft());

    // The rules' messages read through the tables.
    translations.setLanguage(QStringLiteral("ru"));
    PinEntry::Outcome locked;
    locked.errorKey = QStringLiteral("pin_locked_for");
    locked.lockedMinutes = 5;
    const auto translate = [&](const QString& key) { return translations.tr(key); };
    EXPECT_EQ(locked.error(translate), QStringLiteral("Слишком много попыток. Повторите через 5 мин."));
    // 90 minutes is shown as 1.5 hours, with the unit taken from the Russian table.
    EXPECT_EQ(KidsMode::formatLimit(90, translate), QStringLiteral("1.5 ч"));
    // The instance is shared by the whole process, so Russian would otherwise stay chosen for
    // tests that run later.
    translations.setLanguage(QStringLiteral("en"));
}
