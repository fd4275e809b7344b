/*
 * Checks the rules behind the shell: provider colours, displayed dates and durations, delayed
 * actions, the full-screen title bar, remembered focus, navigation and the account rows. Time does
 * not pass by itself in the timed tests: a manual clock or manual timers are installed as the
 * shared instance, moved forward by exact amounts, and uninstalled before they are destroyed. The
 * title bar, focus memory, navigator and translations are shared objects that outlive a test, so a
 * test that depends on their state sets it first, and what it changes can reach the tests that run
 * later.
 */
#include "helpers/Clock.h"
#include "helpers/Formatters.h"
#include "helpers/Timers.h"
#include "main/Translations.h"
#include "presentation/shell/FocusMemory.h"
#include "presentation/shell/Navigator.h"
#include "presentation/shell/Theme.h"
#include "presentation/shell/TitleBarState.h"
#include "presentation/user/ProfileControllers.h"
#include "support/LogCapture.h"
#include "support/TempDataDir.h"
#include "helpers/SettingsStore.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// The argument is pasted into the JSON as it stands, so it must be a complete JSON object, braces
// included.
ServerModel serverWithColors(const std::string& colors)
{
    return ServerModel::parse("{\"Colors\":" + colors + ",\"Hosts\":{\"0\":\"http://127.0.0.1:9\"}}");
}

// Installs test timers for one test.
struct ManualTimersScope {
    ManualTimers timers;
    // The shared source gets a pointer to the member, not a copy. Declare the scope before
    // anything that starts timers: locals are destroyed in reverse order, so those objects then go
    // while the manual timers are still installed.
    ManualTimersScope() { TimerSource::setInstance(&timers); }
    // The destructor's body runs before the member is destroyed, so the shared pointer is cleared
    // while the timers still exist.
    ~ManualTimersScope() { TimerSource::setInstance(nullptr); }
};

}  // namespace

TEST(Theme, HexToColorFollowsTheRule)
{
    // Six digits are a colour without alpha and become fully opaque: 1E88E5 gives 0xFF1E88E5. With
    // eight digits the first pair is the alpha, so #801E88E5 keeps 0x80. The leading # is
    // optional.
    struct Case {
        const char* text;
        QRgb expected;
    } cases[] = {
        {"#1E88E5", 0xFF1E88E5}, {"1E88E5", 0xFF1E88E5}, {"#801E88E5", 0x801E88E5}, {"#ffffff", 0xFFFFFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hexToColor(QString::fromLatin1(c.text)).rgba(), c.expected) << c.text;
    // A word, an empty text, one bad digit and a wrong length all throw std::invalid_argument
    // instead of giving some colour; themeColorsFor must therefore handle a provider's bad text
    // itself.
    for (const char* bad : {"dark", "", "#12345G", "#1234567890"})
        EXPECT_THROW(hexToColor(QString::fromLatin1(bad)), std::invalid_argument) << bad;
}

TEST(Theme, ProviderColoursDefaultsAndHighContrast)
{
    // The capture starts before the first call, so the check further down that no error was logged
    // covers all three themes built until then.
    test::LogCapture log;
    const auto themeOnly = themeColorsFor(serverWithColors("{\"Theme\":\"#1E88E5\"}"), false);
    EXPECT_EQ(themeOnly.primary.rgba(), 0xFF1E88E5u);
    // A missing "Bright" costs only the secondary colour, which takes the default; the provider's
    // primary is kept.
    EXPECT_EQ(themeOnly.secondary.rgba(), 0xFFE385ECu);

    const auto both = themeColorsFor(serverWithColors("{\"Theme\":\"#1E88E5\",\"Bright\":\"#FF7A45\"}"), false);
    EXPECT_EQ(both.secondary.rgba(), 0xFFFF7A45u);

    // Bright alone does not count: without "Theme" both colours are the defaults.
    const auto brightOnly = themeColorsFor(serverWithColors("{\"Bright\":\"#FF7A45\"}"), false);
    EXPECT_EQ(brightOnly.primary.rgba(), 0xFF004AADu);
    EXPECT_EQ(brightOnly.secondary.rgba(), 0xFFE385ECu);

    // A colour that is simply absent is normal and leaves no log line. Only a text that can't be
    // read as a colour is reported, as the next theme shows.
    EXPECT_FALSE(log.contains(QStringLiteral("Error parsing server theme color")));
    const auto notHex = themeColorsFor(serverWithColors("{\"Theme\":\"dark\",\"Bright\":\"#FF7A45\"}"), false);
    EXPECT_EQ(notHex.primary.rgba(), 0xFF004AADu);
    // The valid "Bright" is dropped together with the unreadable "Theme", so the provider's
    // secondary is never paired with the default primary.
    EXPECT_EQ(notHex.secondary.rgba(), 0xFFE385ECu);
    EXPECT_TRUE(log.contains(QStringLiteral("Error parsing server theme color: ")));

    // High contrast wins over the provider: both colours are valid here and neither is used.
    const auto contrast = themeColorsFor(serverWithColors("{\"Theme\":\"#1E88E5\",\"Bright\":\"#FF7A45\"}"), true);
    EXPECT_EQ(contrast.primary.rgba(), 0xFF00E5FFu);
    EXPECT_EQ(contrast.secondary.rgba(), 0xFFFFEB3Bu);

    const auto none = themeColorsFor(std::nullopt, false);
    EXPECT_EQ(none.primary.rgba(), 0xFF004AADu);
}

TEST(Formatters, DurationsDatesAndLanguageNames)
{
    // A part that is zero is left out but the spaces around it stay, hence the leading space in "
    // 45m 10s" and the two trailing ones in "01h  ". A missing duration is empty, while one
    // without three numeric parts reads "error".
    struct {
        std::optional<QString> in;
        const char* out;
    } durations[] = {
        {QStringLiteral("00:45:10"), " 45m 10s"}, {QStringLiteral("01:00:00"), "01h  "}, {QStringLiteral("02:03:04"), "02h 03m 04s"},
        {std::nullopt, ""}, {QStringLiteral("1:2"), "error"}, {QStringLiteral("aa:bb:cc"), "error"},
    };
    for (const auto& d : durations)
        EXPECT_EQ(getDurationMovie(d.in), QString::fromUtf8(d.out)) << (d.in ? d.in->toStdString() : "none");

    // For an expiry date, a missing value and an unreadable one give the same "error date".
    // Release dates below differ: missing gives an empty text and free text is shown as it came.
    EXPECT_EQ(expirationDate(QStringLiteral("")), QStringLiteral("error date"));
    EXPECT_EQ(expirationDate(std::nullopt), QStringLiteral("error date"));
    EXPECT_EQ(expirationDate(QStringLiteral("abc")), QStringLiteral("error date"));
    const qint64 noonUtc = 1'781'438'400;  // 2026-06-14 12:00 UTC: the same day in every zone within ±11 h
    EXPECT_EQ(expirationDate(QString::number(noonUtc)), QStringLiteral("14 Jun, 2026"));
    // Release dates come as dates, seconds, a bare year or free text.
    const std::pair<std::optional<QString>, const char*> releases[] = {
        {QStringLiteral("2020-01-31"), "31 Jan, 2020"}, {QStringLiteral("2020-01-31 20:00:00"), "31 Jan, 2020"},
        {QString::number(noonUtc), "14 Jun, 2026"},      {QStringLiteral("2019"), "2019"},
        {QStringLiteral("Spring 2021"), "Spring 2021"},  {QStringLiteral(" "), ""}, {std::nullopt, ""},
    };
    // "2019" must be recognised as a year before it is tried as seconds; 2019 seconds after the
    // epoch would be a date in 1970. A time after the date is dropped, and a single space counts
    // as empty.
    for (const auto& [in, out] : releases)
        EXPECT_EQ(releaseDateText(in), QString::fromUtf8(out)) << (in ? in->toStdString() : "none");

    // The hour is kept on the 24-hour clock and AM or PM is added behind it, so five past nine in
    // the evening is "21:05 PM". A text that is no date gives an empty string.
    EXPECT_EQ(getTimeFromDate(QStringLiteral("2026-12-15 21:05:00")), QStringLiteral("21:05 PM"));
    EXPECT_EQ(getTimeFromDate(QStringLiteral("2026-12-15 09:30:00")), QStringLiteral("09:30 AM"));
    EXPECT_EQ(getTimeFromDate(QStringLiteral("tonight")), QString());

    EXPECT_EQ(getLanguageName(QStringLiteral("ar")), QStringLiteral(" العربية"));
    EXPECT_EQ(getLanguageName(QStringLiteral("fr")), QStringLiteral("French"));
    // A code that is not in the table gives "Unknown" instead of an empty name or the code itself.
    EXPECT_EQ(getLanguageName(QStringLiteral("xx")), QStringLiteral("Unknown"));
}

TEST(Formatters, EpgNowUsesTheInjectedClock)
{
    ManualClock clock(std::chrono::system_clock::from_time_t(0));
    Clock::setInstance(&clock);
    // The text names no zone, so Qt reads it as local time. The programme times below are plain
    // local texts too, which makes the test independent of the machine's time zone.
    const QDateTime start = QDateTime::fromString(QStringLiteral("2026-12-15T20:00:00"), Qt::ISODate);
    clock.setNowMs(start.toMSecsSinceEpoch());
    const QString s = QStringLiteral("2026-12-15 20:00:00"), e = QStringLiteral("2026-12-15 21:00:00");
    // The clock stands at exactly 20:00:00, equal to the start, and that does not count as now.
    // Half an hour later it is inside, and at 21:00:00 it equals the end and is outside again.
    // Between two adjoining programmes neither is current at the boundary itself.
    EXPECT_FALSE(checkEpgTimeIsNow(s, e)) << "strictly after the start";
    clock.advance(std::chrono::minutes(30));
    EXPECT_TRUE(checkEpgTimeIsNow(s, e));
    clock.advance(std::chrono::minutes(30));
    EXPECT_FALSE(checkEpgTimeIsNow(s, e)) << "strictly before the end";
    // A start that can't be parsed gives false and does not throw.
    EXPECT_FALSE(checkEpgTimeIsNow(QStringLiteral("soon"), e));
    // The clock is a local of this test, so the shared pointer has to be cleared before it goes
    // out of scope.
    Clock::setInstance(nullptr);
}

TEST(Timers, DebouncerRunsOnlyTheLastActionAfter300Ms)
{
    ManualTimersScope scope;
    QStringList ran;
    // Declared after the scope, so it is destroyed first, while the manual timers are still
    // installed.
    Debouncer debouncer;
    debouncer.run([&] { ran << QStringLiteral("a"); });
    scope.timers.advance(200);
    debouncer.run([&] { ran << QStringLiteral("b"); });
    scope.timers.advance(299);
    // It is now 499 ms since "a" was asked for and 299 ms since "b". Nothing has run, so the
    // second call both replaced the first action and restarted the 300 ms.
    EXPECT_TRUE(ran.isEmpty());
    scope.timers.advance(1);
    EXPECT_EQ(ran, QStringList{QStringLiteral("b")});
    debouncer.run([&] { ran << QStringLiteral("c"); });
    // Disposing drops the waiting action: the 1000 ms that follow are well past its delay and "c"
    // never runs.
    debouncer.dispose();
    scope.timers.advance(1000);
    EXPECT_EQ(ran, QStringList{QStringLiteral("b")});
}

TEST(TitleBar, ShowsOnMovementHidesAfterASecondAndStaysWhileThePointerIsInside)
{
    ManualTimersScope scope;
    auto& bar = TitleBarState::instance();
    // Full screen has to come first, because pointer movement is ignored in an ordinary window, as
    // the end of this test shows.
    bar.onWindowState(Qt::WindowFullScreen);
    ASSERT_TRUE(bar.fullScreen());
    bar.pointerMoved();
    EXPECT_TRUE(bar.titleBarVisible());
    scope.timers.advance(900);
    bar.pointerMoved();  // restarts the second
    scope.timers.advance(900);
    // 1800 ms have passed since the first movement but only 900 since the second, so the bar is
    // still there; the next 100 ms complete the second and hide it.
    EXPECT_TRUE(bar.titleBarVisible());
    scope.timers.advance(100);
    EXPECT_FALSE(bar.titleBarVisible());

    bar.pointerMoved();
    bar.pointerInTitleBar(true);
    scope.timers.advance(5000);
    EXPECT_TRUE(bar.titleBarVisible()) << "the timer is cancelled while the pointer is inside";
    // Leaving the bar starts a whole new second: it stays at 999 ms and goes at 1000, whatever
    // time passed while the pointer was inside.
    bar.pointerInTitleBar(false);
    scope.timers.advance(999);
    EXPECT_TRUE(bar.titleBarVisible());
    scope.timers.advance(1);
    EXPECT_FALSE(bar.titleBarVisible());

    // Leaving full screen hides the bar and ignores movement; maximising asks for full screen.
    bar.pointerMoved();
    bar.onWindowState(Qt::WindowNoState);
    EXPECT_FALSE(bar.fullScreen());
    EXPECT_FALSE(bar.titleBarVisible());
    bar.pointerMoved();
    EXPECT_FALSE(bar.titleBarVisible());
    bar.onWindowState(Qt::WindowMaximized);
    // The shared bar is left in full screen here, so a test that follows must set the window state
    // it needs.
    EXPECT_TRUE(bar.fullScreen());
}

// Qt Quick reports the pointer also where it stands: when the window appears under it, and with
// every frame while something changes on screen. Only a report at another place shows the bar.
TEST(TitleBar, APointerThatStandsStillDoesNotBringItIn)
{
    ManualTimersScope scope;
    auto& bar = TitleBarState::instance();
    bar.onWindowState(Qt::WindowFullScreen);
    // Two seconds are longer than the hide delay, so a bar shown earlier is gone before the
    // pointer reports begin.
    scope.timers.advance(2000);
    ASSERT_FALSE(bar.titleBarVisible());
    const QPointF here(640, 360);
    // The first report has no earlier place to compare with, so it only sets the position and must
    // not count as movement.
    bar.pointerAt(here);
    EXPECT_FALSE(bar.titleBarVisible()) << "the window appeared under the pointer";
    // Ten reports from the same place over 5 seconds: comparing positions keeps the bar hidden,
    // where counting every report as movement would show it.
    for (int frame = 0; frame < 10; ++frame) {
        bar.pointerAt(here);
        scope.timers.advance(500);
    }
    EXPECT_FALSE(bar.titleBarVisible()) << "a blinking cursor is no movement";
    bar.pointerAt(QPointF(650, 360));
    EXPECT_TRUE(bar.titleBarVisible());
    // Repeating the new position must not restart the delay. If it did, a screen that redraws
    // constantly would keep the bar up for good.
    bar.pointerAt(QPointF(650, 360));
    scope.timers.advance(1000);
    EXPECT_FALSE(bar.titleBarVisible()) << "hidden a second after the movement, though reports go on";
    bar.onWindowState(Qt::WindowNoState);  // leaves no timer on this test's clock
}

TEST(FocusMemory, KeepsTheLast50ScreensAndTheNewestPositionOfEach)
{
    auto& memory = FocusMemory::instance();
    // With 60 screens stored and room for 50, the first ten are pushed out: screen0 to screen9 are
    // gone and screen10 to screen59 remain.
    for (int i = 0; i < 60; ++i)
        memory.remember(QStringLiteral("screen%1").arg(i), QStringLiteral("control%1").arg(i));
    EXPECT_EQ(memory.size(), 50u);
    EXPECT_EQ(memory.recall(QStringLiteral("screen5")), QString()) << "the oldest are forgotten";
    EXPECT_EQ(memory.recall(QStringLiteral("screen59")), QStringLiteral("control59"));
    // screen10 is the oldest entry still held. Remembering it again replaces its control, and the
    // total stays at 50.
    memory.remember(QStringLiteral("screen10"), QStringLiteral("other"));
    EXPECT_EQ(memory.recall(QStringLiteral("screen10")), QStringLiteral("other"));
    EXPECT_EQ(memory.size(), 50u);
}

TEST(Navigator, RouteTableAndStackOperations)
{
    auto& nav = Navigator::instance();
    nav.reset();
    // The spy is attached after the reset, so the count at the end covers only the operations made
    // below.
    QSignalSpy requests(&nav, &Navigator::request);
    EXPECT_TRUE(Navigator::isBuilt(QStringLiteral("/intro")));
    EXPECT_TRUE(Navigator::isBuilt(QStringLiteral("/welcome")));
    EXPECT_TRUE(Navigator::isBuilt(QStringLiteral("/settings")));
    // Walks the whole route table, so a route added without a screen fails here under its own
    // name.
    for (const QString& route : Navigator::routes())
        EXPECT_TRUE(Navigator::isBuilt(route)) << route.toStdString() << ": every route has its screen";
    EXPECT_TRUE(Navigator::screenFor(QStringLiteral("/downloads")).toString().endsWith(QLatin1String("downloads/DownloadsScreen.qml")));
    // Looking up a screen for an unknown name is tolerant and gives the placeholder, whereas
    // pushing an unknown route throws, as checked further down.
    EXPECT_TRUE(Navigator::screenFor(QStringLiteral("no-such-screen")).toString().endsWith(QLatin1String("NotBuiltScreen.qml")))
        << "a name without a screen still shows something";
    // The table's size is fixed here; adding or removing a route means changing this number too.
    EXPECT_EQ(Navigator::routes().size(), 21);

    nav.push(QStringLiteral("/"));
    EXPECT_FALSE(nav.pop()) << "the last route stays";
    nav.replace(QStringLiteral("/intro"));
    nav.push(QStringLiteral("/register"));
    // Replacing "/" by "/intro" left one entry, so the push of "/register" makes two.
    EXPECT_EQ(nav.depth(), 2);
    EXPECT_TRUE(nav.pop());
    EXPECT_EQ(nav.currentRoute(), QStringLiteral("/intro"));
    // The whole stack gives way to one route, and the arguments travel with it.
    nav.replaceAll(QStringLiteral("/welcome"), {{QStringLiteral("refresh"), true}});
    EXPECT_EQ(nav.depth(), 1);
    EXPECT_TRUE(nav.currentArguments().value(QStringLiteral("refresh")).toBool());
    EXPECT_THROW(nav.push(QStringLiteral("/nowhere")), std::invalid_argument);
    // Five operations took effect: push "/", replace, push "/register", the second pop and
    // replaceAll. The refused pop and the push that threw ask for nothing.
    EXPECT_EQ(requests.size(), 5);
    nav.reset();
}

TEST(AccountInfo, DatesDaysAndExpiredRows)
{
    test::TempDataDir data;
    data.openContainers();
    Translations::instance().init();
    // The expected texts below are English, so the language is set explicitly and not taken from
    // whatever was active before.
    Translations::instance().setLanguage(QStringLiteral("en"));
    ManualClock clock;
    Clock::setInstance(&clock);
    // Expiry values are Unix seconds while the clock counts milliseconds. Taking "now" from the
    // installed clock keeps the day differences below exact.
    const qint64 now = clock.nowMs() / 1000;

    EXPECT_EQ(AccountController::formatAccountDate(std::nullopt), QStringLiteral("—"));
    EXPECT_EQ(AccountController::formatAccountDate(std::string("null")), QStringLiteral("—"));
    EXPECT_EQ(AccountController::formatAccountDate(std::string("")), QStringLiteral("—"));
    EXPECT_EQ(AccountController::formatAccountDate(std::string("unlimited")), QStringLiteral("unlimited"));

    EXPECT_EQ(AccountController::daysRemaining(std::string("soon")), QString());
    // -43,200 s / 86,400 is -0.5, which truncates towards zero to 0 and not down to -1. An account
    // that ended less than a day ago therefore reads "0 days left" and not "Expired".
    EXPECT_EQ(AccountController::daysRemaining(std::to_string(now - 12 * 3600)), QStringLiteral("0 days left"))
        << "12 hours past truncates to 0";
    // The extra 100 seconds are cut off: 259,300 / 86,400 is just over 3 and gives 3.
    EXPECT_EQ(AccountController::daysRemaining(std::to_string(now + 3 * 86400 + 100)), QStringLiteral("3 days left"));
    EXPECT_EQ(AccountController::daysRemaining(std::to_string(now - 2 * 86400)), QStringLiteral("Expired"));

    UserModel profile = UserModel::parse(
        "{\"user_info\":{\"username\":\"ann\",\"status\":\"Active\",\"exp_date\":\"" + std::to_string(now - 12 * 3600) +
        "\",\"is_trial\":\"1\",\"max_connections\":\"3\"},\"server_info\":{\"timezone\":\"Europe/Paris\"}}");
    AccountController account;
    account.setProfile(profile);
    // Rows are looked up by key, so their order is not checked here. A key that is missing gives
    // an empty map, and the comparison fails without a crash.
    QHash<QString, QVariantMap> rows;
    for (const QVariant& row : account.infoRows())
        rows.insert(row.toMap().value(QStringLiteral("key")).toString(), row.toMap());
    EXPECT_EQ(rows[QStringLiteral("status")][QStringLiteral("value")].toString(), QStringLiteral("ACTIVE"));
    // The status counts as good by its own text, although the end date of this profile has already
    // passed.
    EXPECT_TRUE(rows[QStringLiteral("status")][QStringLiteral("good")].toBool());
    EXPECT_TRUE(rows[QStringLiteral("expiry_date")][QStringLiteral("alert")].toBool());
    // The end date lies 12 hours back, where the days text still says "0 days left"; the alert has
    // to be set all the same.
    EXPECT_TRUE(rows[QStringLiteral("days_remaining")][QStringLiteral("alert")].toBool());
    EXPECT_EQ(rows[QStringLiteral("is_trial")][QStringLiteral("value")].toString(), QStringLiteral("Yes"));
    // The profile gives max_connections but no number of active ones, and a missing value is shown
    // as a dash, not as 0.
    EXPECT_EQ(rows[QStringLiteral("active_connections")][QStringLiteral("value")].toString(), QStringLiteral("—"));
    EXPECT_EQ(rows[QStringLiteral("server_timezone")][QStringLiteral("value")].toString(), QStringLiteral("Europe/Paris"));

    // The summary card: no user info → one connection and the "active" status.
    account.setProfile(UserModel::parse("{\"display_server_id\":\"7\"}"));
    QStringList card;
    for (const QVariant& row : account.cardRows())
        card << row.toMap().value(QStringLiteral("key")).toString() + QLatin1Char('=') + row.toMap().value(QStringLiteral("value")).toString();
    // Comparing whole lists checks the order of the card's rows as well as their texts. A missing
    // end date reads "No end date" on the card.
    EXPECT_EQ(card, (QStringList{QStringLiteral("server_number=7"), QStringLiteral("expiration_date=No end date"),
                                 QStringLiteral("max_connections=1"), QStringLiteral("status=Active")}));
    // Signed in by a playlist or a panel address: no server number, the kind and host instead; an
    // end date given but not a date stays "error date"; the status in the user's language.
    const struct {
        // The two cases differ in how server_id starts: "@p" goes with the Playlist label and "@a"
        // with Panel. The first row then carries the kind and host under the key profile_source in
        // place of server_number.
        const char* json;
        QStringList rows;
    } cases[] = {
        {R"({"server_id":"@p000000000000","display_server_id":"127.0.0.1","user_info":{"username":"demo"}})",
         {QStringLiteral("profile_source=Playlist · 127.0.0.1"), QStringLiteral("expiration_date=No end date"), QStringLiteral("max_connections=1"),
          QStringLiteral("status=Active")}},
        {R"({"server_id":"@a000000000000","display_server_id":"panel.example","user_info":{"username":"demo","exp_date":"soon","status":"Expired"}})",
         {QStringLiteral("profile_source=Panel · panel.example"), QStringLiteral("expiration_date=error date"), QStringLiteral("max_connections=1"),
          QStringLiteral("status=Expired")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // The same controller takes one profile after another, so a value left over from the
        // previous profile would show up as a wrong row.
        account.setProfile(UserModel::parse(c.json));
        QStringList shown;
        for (const QVariant& row : account.cardRows())
            shown << row.toMap().value(QStringLiteral("key")).toString() + QLatin1Char('=') + row.toMap().value(QStringLiteral("value")).toString();
        EXPECT_EQ(shown, c.rows);
    }
    Translations::instance().setLanguage(QStringLiteral("de"));
    account.setProfile(UserModel::parse(R"({"user_info":{"username":"demo","status":"Active"}})"));
    // Stays empty if the card has no status row, and the comparison below then fails.
    QString status;
    for (const QVariant& row : account.cardRows())
        if (row.toMap().value(QStringLiteral("key")).toString() == QLatin1String("status"))
            status = row.toMap().value(QStringLiteral("value")).toString();
    EXPECT_EQ(status, Translations::instance().tr(QStringLiteral("active")));
    // The check above would also pass if the German text were missing and both sides fell back to
    // English; this one makes sure that the word really changed.
    EXPECT_NE(status, QStringLiteral("Active"));
    // The language and the clock are shared with later tests. English is put back, and the clock
    // is uninstalled before the local object is destroyed.
    Translations::instance().setLanguage(QStringLiteral("en"));
    Clock::setInstance(nullptr);
}
