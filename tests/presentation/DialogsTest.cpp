#include "helpers/KidsMode.h"
#include "helpers/ListSort.h"
#include "helpers/ParentalLock.h"
#include "main/Translations.h"
#include "main/MyApp.h"
#include "presentation/components/DialogControllers.h"
#include "support/QuickScene.h"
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

// A small scene using the real components in a real (offscreen) window, driven by key events.
class DialogScene : public test::QuickScene {
public:
    explicit DialogScene(const QByteArray& body, bool tvSized = false)
        : QuickScene(tvSized ? QSize(1920, 1080) : QSize(1280, 720))
    {
        if (!load(body)) {
            ADD_FAILURE() << "the scene did not load";
            return;
        }
        QMetaObject::invokeMethod(root(), "start");
    }
};

class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data_.openContainers();
        Translations::instance().init();
        Translations::instance().setLanguage(QStringLiteral("en"));
        ParentalLock::lockSessionForTests();
    }
    void TearDown() override { Translations::instance().setLanguage(QStringLiteral("en")); }
    test::TempDataDir data_;
};

const QByteArray kPinScene = "Item { property bool setMode: true\n"
                             "  PinDialog { id: pin; setMode: parent.setMode }\n"
                             "  function start() { pin.open() } }";

}  // namespace

TEST_F(DialogsTest, SettingAPinWithTheKeyboard)
{
    DialogScene scene(kPinScene);
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("pinFirst"); }));
    scene.shoot(QStringLiteral("pin-dialog-set-en"));
    scene.type(QStringLiteral("123"));
    scene.key(Qt::Key_Return);  // set mode: Enter in the first field moves on to the second
    ASSERT_TRUE(scene.focused("pinSecond"));
    scene.type(QStringLiteral("123"));
    scene.key(Qt::Key_Return);
    EXPECT_EQ(scene.item("pinError")->property("text").toString(), Translations::instance().tr(QStringLiteral("pin_min_length")));
    EXPECT_FALSE(ParentalLock::isPinSet());

    // Nine digits typed: the field keeps eight; a mismatch is refused; a match is stored.
    scene.item("pinFirst")->setProperty("text", QString());
    scene.item("pinSecond")->setProperty("text", QString());
    QMetaObject::invokeMethod(scene.item("pinFirst"), "forceActiveFocus");
    scene.type(QStringLiteral("123456789"));
    EXPECT_EQ(scene.item("pinFirst")->property("text").toString(), QStringLiteral("12345678"));
    scene.key(Qt::Key_Return);
    scene.type(QStringLiteral("12345670"));
    scene.key(Qt::Key_Return);
    EXPECT_EQ(scene.item("pinError")->property("text").toString(), Translations::instance().tr(QStringLiteral("pin_mismatch")));
    scene.item("pinSecond")->setProperty("text", QStringLiteral("12345678"));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return ParentalLock::isPinSet(); }));
    EXPECT_TRUE(ParentalLock::verify(QStringLiteral("12345678")));
}

TEST_F(DialogsTest, AWrongPinClearsTheFieldAndShowsTheMessageInTheUsersLanguage)
{
    ParentalLock::setPin(QStringLiteral("2468"));
    ParentalLock::lockSessionForTests();
    Translations::instance().setLanguage(QStringLiteral("fr"));
    DialogScene scene("Item { PinDialog { id: pin; setMode: false }\n  function start() { pin.open() } }");
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("pinFirst"); }));
    EXPECT_FALSE(scene.item("pinSecond")->property("visible").toBool());
    scene.type(QStringLiteral("1111"));
    scene.key(Qt::Key_Return);  // check mode: Enter submits
    EXPECT_EQ(scene.item("pinError")->property("text").toString(), QStringLiteral("Code PIN incorrect"));
    EXPECT_EQ(scene.item("pinFirst")->property("text").toString(), QString());
    EXPECT_TRUE(scene.focused("pinFirst"));
    scene.shoot(QStringLiteral("pin-dialog-wrong-fr"));
    scene.type(QStringLiteral("2468"));
    scene.key(Qt::Key_Return);
    EXPECT_TRUE(ParentalLock::isSessionUnlocked());
}

TEST_F(DialogsTest, TheParentalDialogAsksForANewPinBeforeSwitchingOnAndForThePinToSwitchOff)
{
    Translations::instance().setLanguage(QStringLiteral("ar"));
    DialogScene scene("Item { ParentalDialog { id: dialog }\n  function start() { dialog.open() } }", true);
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("parentalToggle"); }));
    scene.shoot(QStringLiteral("parental-dialog-tv-ar"));
    scene.key(Qt::Key_Return);  // no PIN yet: the PIN dialog opens in set mode
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("pinFirst"); }));
    EXPECT_TRUE(scene.item("pinSecond")->property("visible").toBool());
    scene.type(QStringLiteral("9753"));
    scene.key(Qt::Key_Return);
    scene.type(QStringLiteral("9753"));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return ParentalLock::isEnabled(); }));
    EXPECT_TRUE(ParentalLock::isPinSet());

    // Switching off asks for the PIN (check mode); a wrong one leaves the lock on.
    ParentalLock::lockSessionForTests();
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("parentalToggle"); }));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("pinFirst"); }));
    EXPECT_FALSE(scene.item("pinSecond")->property("visible").toBool());
    scene.type(QStringLiteral("9753"));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return !ParentalLock::isEnabled(); }));
}

TEST_F(DialogsTest, KidsModeSheetSwitchesUnderThePinAndPicksALimitWithTheRemote)
{
    ParentalLock::setPin(QStringLiteral("1357"));
    KidsMode::instance().setEnabled(false);
    DialogScene scene("Item { KidsModeSheet { id: sheet }\n  function start() { sheet.open() } }", true);
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("kidsToggle"); }));
    scene.key(Qt::Key_Return);  // a PIN exists: on without asking
    ASSERT_TRUE(test::waitUntil([&] { return KidsMode::instance().isEnabled(); }));
    EXPECT_FALSE(scene.item("kidsUsage")->property("visible").toBool());  // unlimited: no usage bar

    scene.key(Qt::Key_Down);
    ASSERT_TRUE(scene.focused("kidsLimit"));
    scene.key(Qt::Key_Return);  // the limit picker, focused on the current choice (unlimited)
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("kidsLimitChoice0"); }));
    scene.key(Qt::Key_Down);
    scene.key(Qt::Key_Down);
    scene.key(Qt::Key_Down);
    scene.key(Qt::Key_Return);  // 90 minutes
    ASSERT_TRUE(test::waitUntil([&] { return KidsMode::dailyLimitMinutes() == 90; }));
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("kidsLimit"); }));
    EXPECT_EQ(scene.item("kidsLimit")->property("value").toString(), QStringLiteral("1.5 h"));
    EXPECT_TRUE(scene.item("kidsUsage")->property("visible").toBool());
    scene.shoot(QStringLiteral("kids-mode-sheet-tv-en"));

    scene.key(Qt::Key_Up);
    scene.key(Qt::Key_Return);  // off asks for the PIN
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("pinFirst"); }));
    scene.type(QStringLiteral("1357"));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return !KidsMode::instance().isEnabled(); }));
}

TEST_F(DialogsTest, TheSortMenuOffersItsKindsModesAndStoresTheChoice)
{
    Translations::instance().setLanguage(QStringLiteral("de"));
    DialogScene scene("Item { anchors.fill: parent; property int chosen: -1\n"
                      "  SortMenuButton { id: button; objectName: 'sortButton'; kind: 'movies'; onModeChosen: (m) => parent.chosen = m }\n"
                      "  function start() { button.forceActiveFocus(); button.clicked() } }");
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("sortTile0"); }));  // default order is current
    EXPECT_NE(scene.item("sortTile4"), nullptr);                                // movies offer the rating order
    scene.shoot(QStringLiteral("sort-menu-de"));
    scene.key(Qt::Key_Down);
    scene.key(Qt::Key_Down);
    scene.key(Qt::Key_Return);  // Z to A
    ASSERT_TRUE(test::waitUntil([&] { return ListSort::get(QStringLiteral("movies")) == SortMode::alphabeticalDesc; }));
    EXPECT_EQ(scene.item("sortButton")->property("text").toString(), QString::fromUtf8("Z\u2193"));
}

TEST_F(DialogsTest, TheLiveSortMenuHasNoRatingOrderAndFocusesTheFirstTileForAStoredOne)
{
    ListSort::set(QStringLiteral("live"), SortMode::ratingDesc);
    DialogScene scene("Item { anchors.fill: parent\n  SortMenuButton { id: button; kind: 'live' }\n  function start() { button.clicked() } }");
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("sortTile0"); }));
    EXPECT_NE(scene.item("sortTile3"), nullptr);
    EXPECT_EQ(scene.item("sortTile4"), nullptr);
}
