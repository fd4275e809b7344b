// The speed test's figures and grades, the provider's notifications order and which support
// contacts may be opened.
#include "logic/diagnostics/SpeedTest.h"
#include "logic/home/ProviderMessages.h"
#include "helpers/SettingsStore.h"
#include "main/PlatformState.h"
#include "presentation/settings/SettingsController.h"
#include "presentation/shell/Shell.h"
#include "repository/locale/DownloadLocale.h"
#include "repository/locale/LocaleApi.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

using namespace quorvel;

TEST(SpeedTest, ThroughputGradesAndTexts)
{
    // Each row gives bytes and milliseconds with the figure, grade and colour they must lead to.
    // Mbps is bytes × 8 / seconds / 1,000,000, so 10,000,000 bytes in 4,000 ms is 80,000,000 bits
    // over 4 s, which is 20.0.
    struct Case {
        qint64 bytes, ms;
        double mbps;
        const char* grade;
        const char* colour;
    };
    const Case cases[] = {
        {10'000'000, 4000, 20.0, "speed_good", "yellow"},
        {2'500'000, 4000, 5.0, "speed_fair", "red"},  // fair is drawn red
        {50'000'000, 4000, 100.0, "speed_excellent", "green"},
        {1'000'000, 4000, 2.0, "speed_poor", "red"},
    };
    for (const Case& c : cases) {
        const auto mbps = speed::throughputMbps(c.bytes, c.ms);
        // The assertion stops the test here when there is no figure, because the lines below
        // dereference the optional.
        ASSERT_TRUE(mbps.has_value());
        EXPECT_DOUBLE_EQ(*mbps, c.mbps);
        EXPECT_EQ(speed::gradeKey(*mbps), QString::fromLatin1(c.grade));
        EXPECT_EQ(speed::gradeColour(*mbps), QString::fromLatin1(c.colour));
    }
    // A sample can be refused for either reason alone: here the time is long enough and the bytes
    // are too few, on the next line it is the reverse. The answer is then no value, not 0 Mbps,
    // which would be graded as a slow line.
    EXPECT_FALSE(speed::throughputMbps(1023, 4000).has_value()) << "too little data";
    EXPECT_FALSE(speed::throughputMbps(10'000'000, 49).has_value()) << "too fast to time";

    // Units step by 1024, not 1000: 1,500,000 / 1,048,576 is 1.43, and 1000 is still below one KB.
    // MB carries two decimals, KB one and plain bytes none.
    EXPECT_EQ(speed::bytesText(1'500'000), QStringLiteral("1.43 MB"));
    EXPECT_EQ(speed::bytesText(2048), QStringLiteral("2.0 KB"));
    EXPECT_EQ(speed::bytesText(1000), QStringLiteral("1000 B"));

    const auto key = [](const QString& k) { return QLatin1Char('<') + k + QLatin1Char('>'); };
    // The first entry does not decide: "other" is passed over for the Wi-Fi listed after it.
    EXPECT_EQ(speed::connectionLabel(QList<Connection>{Connection::other, Connection::wifi}, key), QStringLiteral("Wi-Fi"));
    EXPECT_EQ(speed::connectionLabel(QList<Connection>{Connection::ethernet}, key), QStringLiteral("Ethernet"));
    EXPECT_EQ(speed::connectionLabel(QList<Connection>{Connection::mobile}, key), QStringLiteral("<connection_cellular>"));
    // An empty list means that no connection was found and reads as offline, while nullopt means
    // that the state could not be told and reads as unknown.
    EXPECT_EQ(speed::connectionLabel(QList<Connection>{}, key), QStringLiteral("<connection_offline>"));
    EXPECT_EQ(speed::connectionLabel(std::nullopt, key), QStringLiteral("<connection_unknown>"));
}

TEST(ProviderMessages, NotificationsNewestFirstAndOnlySafeContactsOpen)
{
    // The undated entry stands between the two dated ones, so neither the given order nor its
    // reverse matches the expected B, A, undated.
    const ServerModel server = ServerModel::parse(R"json({
        "notifications": [{"title": "A", "created_at": "2026-05-01 10:00:00"}, {"title": "undated"},
                          {"title": "B", "created_at": "2026-05-03 10:00:00"}],
        "Links": {"Whatsapp": "+1 (555) 123-4567", "Website": "file:///etc/passwd", "Facebook": "",
                  "Telegram": "@quorvel_help", "Instagram": "javascript:alert(1)"}})json");
    const auto notes = messages::sortedNotifications(server);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(*notes[0].title, "B");
    EXPECT_EQ(*notes[1].title, "A");
    EXPECT_EQ(*notes[2].title, "undated");
    EXPECT_TRUE(messages::sortedNotifications(std::nullopt).empty());

    const auto contacts = messages::supportContacts(server);
    // Four of the five links remain, including the file: and javascript: ones. This list drops
    // only the empty text; whether a contact may be opened is decided separately by
    // safeContactAddress.
    ASSERT_EQ(contacts.size(), 4u) << "the empty Facebook text is no contact";
    struct Case {
        const char* name;
        const char* text;
        const char* opens;  // empty: never opened
    };
    const Case cases[] = {
        {"WhatsApp", "+1 (555) 123-4567", "https://wa.me/15551234567"},
        {"Website", "https://provider.example/help", "https://provider.example/help"},
        {"Website", "file:///etc/passwd", ""},
        {"Website", "javascript:alert(1)", ""},
        {"Website", "myapp://open", ""},
        {"Website", "http://", ""},
        {"Telegram", "@quorvel_help", "https://t.me/quorvel_help"},
        {"Telegram", "tg://resolve?domain=x", "tg://resolve?domain=x"},
        {"Instagram", "https://instagram.com/x", "https://instagram.com/x"},
        {"WhatsApp", "whatsapp://send?phone=1555", "whatsapp://send?phone=1555"},
        // A mail link opens with its address alone: nothing a provider adds reaches the mail program.
        {"Email", "mailto:help@provider.example", "mailto:help@provider.example"},
        {"Email", "mailto:help@provider.example?attach=/home/me/.ssh/id_rsa&body=x", "mailto:help@provider.example"},
        {"Email", "mailto:a@b.example,c@d.example", ""},
        {"Email", "mailto:", ""},
    };
    for (const Case& c : cases) {
        // A refused contact gives no address, which is turned into an empty string here so that it
        // can be compared with the empty "opens" column.
        const auto address = messages::safeContactAddress({QString::fromLatin1(c.name), QString(), QString::fromLatin1(c.text)});
        EXPECT_EQ(address ? address->toString() : QString(), QString::fromLatin1(c.opens)) << c.text;
    }

    // The player row names the stored engine, also an old or unknown identifier.
    EXPECT_EQ(SettingsController::playerLabelKey(QStringLiteral("mpv")), QStringLiteral("built_in_player"));
    EXPECT_EQ(SettingsController::playerLabelKey(QStringLiteral("qt")), QStringLiteral("qt_player"));
    // An identifier that is not recognised gets the external player's label. That differs from a
    // stored value of the wrong type, which the settings test below expects to read as "mpv".
    EXPECT_EQ(SettingsController::playerLabelKey(QStringLiteral("exo")), QStringLiteral("external_player"));
}

TEST(SettingsRows, WrongTypesAndRangesReadAsDefaultsAndTheNextWriteFixesThem)
{
    test::TempDataDir data;
    // The store must be open before the first write below, and it lies in this test's own
    // temporary directory.
    data.openContainers();
    // Every row here holds a value its getter can't use: numbers where a text is expected, texts
    // where a number or a switch is expected, and an array for the player. The getters must fall
    // back without throwing.
    SettingsStore::write("a11y_text_scale", 5);
    SettingsStore::write("auto_refresh_interval", "abc");
    SettingsStore::write("stream_format", 7);
    SettingsStore::write("download_wifi_only", "yes");
    SettingsStore::write("player_type", ordered_json::array({1}));
    SettingsStore::write("a11y_reduced_motion", "no");
    SettingsController settings;
    EXPECT_EQ(settings.textScale(), QStringLiteral("normal"));
    EXPECT_EQ(settings.autoRefresh(), 3);
    EXPECT_EQ(settings.streamFormat(), QStringLiteral("default"));
    EXPECT_FALSE(settings.wifiOnly());
    EXPECT_EQ(settings.player(), QStringLiteral("mpv"));
    // The text "no" reads as false for the same reason "yes" does above: it is not a boolean, so
    // the default applies and the word itself is never interpreted.
    EXPECT_FALSE(settings.reducedMotion());
    SettingsStore::write("stream_format", "mkv");  // a text, but not a format
    // The controller was built before this write and still reports its effect, so a row changed
    // directly in the store is seen without making a new controller.
    EXPECT_EQ(settings.streamFormat(), QStringLiteral("default"));
    SettingsStore::write("auto_refresh_interval", 2);  // kept, and shown as manual
    EXPECT_EQ(settings.autoRefresh(), 2);
    // Interval 2 is a valid number and is returned as stored; only its label falls back to
    // "manual". The expected text is fetched through the same translation, so the check holds in
    // any language.
    EXPECT_EQ(settings.autoRefreshLabel(), Shell::instance().tr(QStringLiteral("manual")));

    settings.setStreamFormat(QStringLiteral("m3u8"));
    settings.setAutoRefresh(7);
    settings.setTextScale(QStringLiteral("xlarge"));
    settings.setTextScale(QStringLiteral("huge"));  // not a preset: ignored
    // The row held the number 7 and then "mkv"; reading it back as text from the store shows that
    // the setter replaced the stored value and not just the controller's answer.
    EXPECT_EQ(SettingsStore::readText("stream_format"), std::optional<std::string>("m3u8"));
    EXPECT_EQ(LocaleApi::getAutoRefreshInterval(), 7);
    EXPECT_EQ(settings.textScale(), QStringLiteral("xlarge"));
    settings.setStreamFormat(QStringLiteral("default"));  // no way back to the default once chosen
    EXPECT_EQ(settings.streamFormat(), QStringLiteral("m3u8"));
}

// Text is read from across the room on a TV set: until a size is chosen it is "large" there and
// "normal" on a computer; a size chosen holds on both.
TEST(SettingsRows, TheTextSizeIsLargeOnATvSetUntilOneIsChosen)
{
    test::TempDataDir data;
    data.openContainers();
    struct Case {
        bool tv;
        const char* stored;  // nullptr: none chosen
        const char* preset;
        double factor;
    };
    const Case cases[] = {
        {false, nullptr, "normal", 1.0},
        {true, nullptr, "large", 1.15},
        {true, "normal", "normal", 1.0},
        {true, "small", "small", 0.9},
        {false, "xlarge", "xlarge", 1.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tv ? "tv, " : "computer, ") + (c.stored ? c.stored : "none chosen"));
        // The platform and the stored row are both in place before the controller is built, so
        // each case starts from its own state.
        PlatformState::setTV(c.tv);
        // All cases share one store, so "none chosen" has to remove the row; otherwise the size
        // written by an earlier case would still count.
        if (c.stored)
            SettingsStore::write("a11y_text_scale", std::string(c.stored));
        else
            SettingsStore::remove("a11y_text_scale");
        SettingsController settings;
        EXPECT_EQ(settings.textScale(), QString::fromLatin1(c.preset));
        // The factor is read from the shared Shell, not from the controller, so the preset name
        // and the scale in use are checked to agree.
        EXPECT_DOUBLE_EQ(Shell::instance().textScale(), c.factor);
    }
    // The platform flag outlives this test. Left at true, it would turn the default text size into
    // "large" for tests that expect "normal".
    PlatformState::setTV(false);
}
