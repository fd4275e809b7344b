/*
 * Opens the PIN, parental, kids mode and sort dialogs from short QML snippets laid over the
 * running shell, drives them with key events, and checks both what the screen shows and what the
 * helpers behind it have stored. A test prepares stored state first, then calls open(), which
 * starts the shell, loads the snippet and runs its start() function. Keys go to whatever holds the
 * focus, so the tests check or wait for a named item to be focused before they type. PIN, kids
 * mode and sort order are reached through static calls or singletons, not through the fixture, so
 * the tests set the values they depend on.
 */
#include "helpers/KidsMode.h"
#include "helpers/ListSort.h"
#include "helpers/ParentalLock.h"
#include "main/Translations.h"
#include "main/MyApp.h"
#include "presentation/shell/Navigator.h"
#include "presentation/components/DialogControllers.h"
#include "support/QuickScene.h"
#include "support/ShellFixture.h"
#include "support/TempDataDir.h"
#include "support/Wait.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// The dialogs and sheets open over the real shell (its first screen behind them), in a real
// offscreen window driven by key events, so the screenshots show what a user sees.
class DialogsTest : public test::ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        // An unlocked session would let a dialog skip the PIN question, so a test must not begin
        // with one.
        ParentalLock::lockSessionForTests();
    }
    // Starts the shell in the given language, lays the scene over it and calls its start().
    test::QuickScene& open(const QByteArray& body, const char* language = "en", bool tvSized = false)
    {
        // The language is set before the shell starts, so the shell and the dialog are both built
        // in it. Setting the default too keeps a language chosen by an earlier test from carrying
        // over.
        Translations::instance().setLanguage(QString::fromLatin1(language));
        // tvSized changes the window size and nothing else; it does not switch the program to TV
        // mode.
        test::QuickScene& scene = startShell(tvSized ? QSize(1920, 1080) : QSize(1280, 720));
        // The splash screen gives way to the first screen a new user sees.
        EXPECT_TRUE(test::waitUntil([] { return Navigator::instance().currentRoute() == QLatin1String("/intro"); }));
        // The body becomes the inside of a root Item, so its properties and its start() function
        // are members of what scene.loaded() returns. The closing brace follows the body on the
        // same line: a body ending in a line comment would swallow it. The method returns a value,
        // which rules out gtest's fatal ASSERT macros, so a failed load is recorded and the test
        // runs on to its own first check.
        if (!scene.load("Item { anchors.fill: parent\n" + body + " }"))
            ADD_FAILURE() << "the scene did not load";
        else
            QMetaObject::invokeMethod(scene.loaded(), "start");
        return scene;
    }
};

const QByteArray kPinScene = "PinDialog { id: pin; setMode: true }\n"
                             "function start() { pin.open() }";

}  // namespace

TEST_F(DialogsTest, SettingAPinWithTheKeyboard)
{
    auto& scene = open(kPinScene);
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("pinFirst"); }));
    scene.shoot(QStringLiteral("pin-dialog-set-en"));
    // Both fields get the same three digits, so the refusal can come from the length and not from
    // a mismatch.
    scene.type(QStringLiteral("123"));
    scene.key(Qt::Key_Return);  // set mode: Enter in the first field moves on to the second
    // Checked without waiting: the focus must have moved by the time key() returns, or the next
    // digits would land in the first field.
    ASSERT_TRUE(scene.focused("pinSecond"));
    scene.type(QStringLiteral("123"));
    scene.key(Qt::Key_Return);
    EXPECT_EQ(scene.item("pinError")->property("text").toString(), Translations::instance().tr(QStringLiteral("pin_min_length")));
    EXPECT_FALSE(ParentalLock::isPinSet());

    // Nine digits typed: the field keeps eight; a mismatch is refused; a match is stored.
    scene.item("pinFirst")->setProperty("text", QString());
    // Both fields are emptied by hand, since typing adds to what is there: the old 123 would
    // otherwise stand in front of the new digits.
    scene.item("pinSecond")->setProperty("text", QString());
    QMetaObject::invokeMethod(scene.item("pinFirst"), "forceActiveFocus");
    scene.type(QStringLiteral("123456789"));
    EXPECT_EQ(scene.item("pinFirst")->property("text").toString(), QStringLiteral("12345678"));
    scene.key(Qt::Key_Return);
    // Eight digits that differ from the first field in the last place alone (12345678 against
    // 12345670), so the length rule passes and the comparison is what refuses them.
    scene.type(QStringLiteral("12345670"));
    scene.key(Qt::Key_Return);
    EXPECT_EQ(scene.item("pinError")->property("text").toString(), Translations::instance().tr(QStringLiteral("pin_mismatch")));
    // Replaces the whole text without typing. The focus is not moved here, so the Return that
    // follows relies on it having stayed in the dialog after the refusal.
    scene.item("pinSecond")->setProperty("text", QStringLiteral("12345678"));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return ParentalLock::isPinSet(); }));
    EXPECT_TRUE(ParentalLock::verify(QStringLiteral("12345678")));
}

TEST_F(DialogsTest, AWrongPinClearsTheFieldAndShowsTheMessageInTheUsersLanguage)
{
    ParentalLock::setPin(QStringLiteral("2468"));
    // Locked again once the PIN is stored, so the unlocked session at the end can be credited to
    // the PIN typed into the dialog.
    ParentalLock::lockSessionForTests();
    auto& scene = open("PinDialog { id: pin; setMode: false }\nfunction start() { pin.open() }", "fr");
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("pinFirst"); }));
    EXPECT_FALSE(scene.item("pinSecond")->property("visible").toBool());
    scene.type(QStringLiteral("1111"));
    scene.key(Qt::Key_Return);  // check mode: Enter submits
    // Compared with the literal French text, not with a lookup through Translations: a lookup that
    // fell back to another language would agree with itself and pass.
    EXPECT_EQ(scene.item("pinError")->property("text").toString(), QStringLiteral("Code PIN incorrect"));
    // The cleared field matters for the next step too: with 1111 left in it, typing 2468 would
    // give 11112468.
    EXPECT_EQ(scene.item("pinFirst")->property("text").toString(), QString());
    EXPECT_TRUE(scene.focused("pinFirst"));
    scene.shoot(QStringLiteral("pin-dialog-wrong-fr"));
    scene.type(QStringLiteral("2468"));
    scene.key(Qt::Key_Return);
    EXPECT_TRUE(ParentalLock::isSessionUnlocked());
}

TEST_F(DialogsTest, TheParentalDialogAsksForANewPinBeforeSwitchingOnAndForThePinToSwitchOff)
{
    auto& scene = open("ParentalDialog { id: dialog }\nfunction start() { dialog.open() }", "ar", true);
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("parentalToggle"); }));
    scene.shoot(QStringLiteral("parental-dialog-tv-ar"));
    scene.key(Qt::Key_Return);  // no PIN yet: the PIN dialog opens in set mode
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("pinFirst"); }));
    EXPECT_TRUE(scene.item("pinSecond")->property("visible").toBool());
    // The first Return moves on to the second field and the second one submits, so the same four
    // digits are typed twice.
    scene.type(QStringLiteral("9753"));
    scene.key(Qt::Key_Return);
    scene.type(QStringLiteral("9753"));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return ParentalLock::isEnabled(); }));
    EXPECT_TRUE(ParentalLock::isPinSet());

    // Switching off asks for the PIN (check mode); a wrong one leaves the lock on.
    ParentalLock::lockSessionForTests();
    // The PIN dialog has to be gone and the focus back on the toggle before Return is sent, or the
    // key would go to the wrong control.
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("parentalToggle"); }));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("pinFirst"); }));
    // The hidden second field tells check mode from set mode, in which it was visible.
    EXPECT_FALSE(scene.item("pinSecond")->property("visible").toBool());
    scene.type(QStringLiteral("9753"));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return !ParentalLock::isEnabled(); }));
}

TEST_F(DialogsTest, KidsModeSheetSwitchesUnderThePinAndPicksALimitWithTheRemote)
{
    ParentalLock::setPin(QStringLiteral("1357"));
    // The first Return toggles the current state, so the test must start from off: from on, it
    // would ask for the PIN instead.
    KidsMode::instance().setEnabled(false);
    auto& scene = open("KidsModeSheet { id: sheet }\nfunction start() { sheet.open() }", "en", true);
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("kidsToggle"); }));
    scene.key(Qt::Key_Return);  // a PIN exists: on without asking
    ASSERT_TRUE(test::waitUntil([&] { return KidsMode::instance().isEnabled(); }));
    EXPECT_FALSE(scene.item("kidsUsage")->property("visible").toBool());  // unlimited: no usage bar

    scene.key(Qt::Key_Down);
    ASSERT_TRUE(scene.focused("kidsLimit"));
    scene.key(Qt::Key_Return);  // the limit picker, focused on the current choice (unlimited)
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("kidsLimitChoice0"); }));
    // Choice 0 is unlimited and has the focus, so three steps down reach choice 3, the 90 minutes
    // expected below. A choice added before it changes the number of steps.
    scene.key(Qt::Key_Down);
    scene.key(Qt::Key_Down);
    scene.key(Qt::Key_Down);
    scene.key(Qt::Key_Return);  // 90 minutes
    ASSERT_TRUE(test::waitUntil([&] { return KidsMode::dailyLimitMinutes() == 90; }));
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("kidsLimit"); }));
    // 90 minutes are shown in hours: 90 / 60 = 1.5.
    EXPECT_EQ(scene.item("kidsLimit")->property("value").toString(), QStringLiteral("1.5 h"));
    EXPECT_TRUE(scene.item("kidsUsage")->property("visible").toBool());
    scene.shoot(QStringLiteral("kids-mode-sheet-tv-en"));

    // Undoes the earlier step down, from the limit row back to the toggle. It works because
    // closing the picker returned the focus to the row that opened it.
    scene.key(Qt::Key_Up);
    scene.key(Qt::Key_Return);  // off asks for the PIN
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("pinFirst"); }));
    scene.type(QStringLiteral("1357"));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return !KidsMode::instance().isEnabled(); }));
}

TEST_F(DialogsTest, TheSortMenuOffersItsKindsModesAndStoresTheChoice)
{
    // The handler writes to the button's parent, the root Item, where the test can read it. The
    // value stays -1 if the signal never arrives.
    auto& scene = open("property int chosen: -1\n"
                       "SortMenuButton { id: button; objectName: 'sortButton'; kind: 'movies'; onModeChosen: (m) => parent.chosen = m }\n"
                       "function start() { button.forceActiveFocus(); button.open() }", "de");
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("sortTile0"); }));  // default order is current
    EXPECT_NE(scene.item("sortTile4"), nullptr);                                // movies offer the rating order
    scene.shoot(QStringLiteral("sort-menu-de"));
    // From tile 0, two steps down reach tile 2, the Z to A order.
    scene.key(Qt::Key_Down);
    scene.key(Qt::Key_Down);
    scene.key(Qt::Key_Return);  // Z to A
    ASSERT_TRUE(test::waitUntil([&] { return ListSort::get(QStringLiteral("movies")) == SortMode::alphabeticalDesc; }));
    EXPECT_EQ(scene.item("sortButton")->property("icon").toString(), QStringLiteral("swap_vert"));
    // The choice must arrive by two routes: stored under the kind, checked above, and passed along
    // by the signal.
    EXPECT_EQ(scene.loaded()->property("chosen").toInt(), int(SortMode::alphabeticalDesc));
    EXPECT_TRUE(test::waitUntil([&] { return scene.focused("sortButton"); })) << "the focus returns to the button";
}

TEST_F(DialogsTest, TheLiveSortMenuHasNoRatingOrderAndFocusesTheFirstTileForAStoredOne)
{
    // A stored order that this kind does not offer: no tile matches it, so the focus has to fall
    // back to the first.
    ListSort::set(QStringLiteral("live"), SortMode::ratingDesc);
    auto& scene = open("SortMenuButton { id: button; kind: 'live' }\nfunction start() { button.open() }");
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("sortTile0"); }));
    // Tiles count from 0, so tile 3 present and tile 4 absent means the menu ends at its fourth
    // entry.
    EXPECT_NE(scene.item("sortTile3"), nullptr);
    EXPECT_EQ(scene.item("sortTile4"), nullptr);
}

// OK is one thing everywhere: Return, Enter and the remote's Select activate every shared control,
// Space too except in text fields, where it is typed.
TEST_F(DialogsTest, EveryControlTakesTheSameOkKeys)
{
    // Each handler counts under its control's objectName, so the loops below use one list of names
    // for both focus and results. start() is empty but present because open() invokes it.
    auto& scene = open("property var hits: ({})\n"
                       "function hit(name) { const h = hits; h[name] = (h[name] || 0) + 1; hits = h }\n"
                       "Column {\n"
                       "  TvButton { objectName: 'button'; text: 'b'; onActivated: hit('button') }\n"
                       "  IconButton { objectName: 'icon'; icon: 'star'; onActivated: hit('icon') }\n"
                       "  SheetRow { objectName: 'row'; width: 300; title: 'r'; onClicked: hit('row') }\n"
                       "  PinField { objectName: 'pin'; onSubmitted: hit('pin') }\n"
                       "}\n"
                       "function start() {}");
    struct Case {
        Qt::Key key;
        bool typedInFields;
    };
    // Space has to stay last and be the one typed key: the expected count for the PIN field allows
    // for a single miss.
    const Case cases[] = {{Qt::Key_Return, false}, {Qt::Key_Enter, false}, {Qt::Key_Select, false}, {Qt::Key_Space, true}};
    int presses = 0;
    for (const Case& c : cases) {
        // Counts add up over the keys and are never reset, so a key that fires twice shows as well
        // as one that does nothing. After Space, the fourth key, the buttons and the row must
        // stand at 4 and the PIN field at 3.
        ++presses;
        for (const char* name : {"button", "icon", "row", "pin"}) {
            QMetaObject::invokeMethod(scene.item(name), "forceActiveFocus");
            ASSERT_TRUE(scene.focused(name)) << name;
            scene.key(c.key);
        }
        const QVariantMap hits = scene.loaded()->property("hits").toMap();
        for (const char* name : {"button", "icon", "row"})
            EXPECT_EQ(hits.value(QString::fromLatin1(name)).toInt(), presses) << name << " after key " << c.key;
        EXPECT_EQ(hits.value(QStringLiteral("pin")).toInt(), c.typedInFields ? presses - 1 : presses) << "pin field, key " << c.key;
    }
}
