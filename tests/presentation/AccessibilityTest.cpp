// What a screen reader gets, read through Qt's accessibility interfaces (the same tree the
// AT-SPI bridge hands to Orca): on every screen and sheet of the sign-in tour, every control a
// user can operate has a role and a name in the current language, and icons are not read out as
// their font ligatures.
#include "main/MyApp.h"
#include "main/PlatformState.h"
#include "main/Translations.h"
#include "presentation/shell/Navigator.h"
#include "presentation/shell/Theme.h"
#include "presentation/shell/Toaster.h"
#include "repository/api/AuthApi.h"
#include "repository/api/BaseApi.h"
#include "repository/api/ServerSession.h"
#include "repository/locale/LocaleApi.h"
#include "support/ShellFixture.h"
#include "support/Wait.h"

#include <QAccessible>
#include <QQmlContext>
#include <QQmlExpression>
#include <QCoro/QCoroTask>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

bool interactive(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ListItem:
    case QAccessible::MenuItem:
    case QAccessible::PageTab:
    case QAccessible::Slider:
        return true;
    default:
        return false;
    }
}

struct Tree {
    int interactiveNodes = 0;
    QStringList unnamed;   // interactive nodes without a name
    QStringList ligatures; // texts that are icon names read out
    QStringList names;
    QStringList passwordEdits;  // names of the fields read out as passwords
};

void walk(QAccessibleInterface* node, Tree& tree, int depth = 0)
{
    if (!node || !node->isValid() || depth > 200)
        return;
    if (!node->state().invisible) {
        const QString name = node->text(QAccessible::Name);
        if (interactive(node->role())) {
            ++tree.interactiveNodes;
            tree.names << name;
            if (node->state().passwordEdit)
                tree.passwordEdits << name;
            if (name.trimmed().isEmpty())
                tree.unnamed << QStringLiteral("role %1 at %2").arg(int(node->role())).arg(node->object() ? node->object()->objectName() : QString());
        }
        static const QStringList iconNames{QStringLiteral("live_tv"), QStringLiteral("movie"), QStringLiteral("tv"), QStringLiteral("history"), QStringLiteral("settings"), QStringLiteral("arrow_back"), QStringLiteral("arrow_forward"), QStringLiteral("language"),
                                           QStringLiteral("expand_more"), QStringLiteral("delete"), QStringLiteral("person_add"), QStringLiteral("dns"),
                                           QStringLiteral("lock"), QStringLiteral("pin"), QStringLiteral("child_care"), QStringLiteral("timer"),
                                           QStringLiteral("sort"), QStringLiteral("swap_vert"), QStringLiteral("star"), QStringLiteral("check")};
        if (node->role() == QAccessible::StaticText && iconNames.contains(name))
            tree.ligatures << name;
    }
    for (int i = 0; i < node->childCount(); ++i)
        walk(node->child(i), tree, depth + 1);
}

class AccessibilityTest : public test::ShellFixture {
protected:
    AccessibilityTest() : ShellFixture("de") {}
    void SetUp() override
    {
        QAccessible::setActive(true);
        ShellFixture::SetUp();
    }
    Tree read()
    {
        QTest::qWait(300);  // transitions and sheets settle
        Tree tree;
        walk(QAccessible::queryAccessibleInterface(&scene_->view()), tree);
        return tree;
    }
    void expectAllNamed(const char* where, int atLeast)
    {
        SCOPED_TRACE(where);
        const Tree tree = read();
        EXPECT_GE(tree.interactiveNodes, atLeast) << tree.names.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(tree.unnamed.isEmpty()) << tree.unnamed.join(QStringLiteral("; ")).toStdString();
        EXPECT_TRUE(tree.ligatures.isEmpty()) << tree.ligatures.join(QStringLiteral(", ")).toStdString();
    }
};

}  // namespace

TEST_F(AccessibilityTest, EveryControlOfTheSignInScreensAndSheetsHasARoleAndAName)
{
    auto& scene = startShell();
    ASSERT_TRUE(test::waitUntil([] { return Navigator::instance().currentRoute() == QLatin1String("/intro"); }));
    expectAllNamed("intro", 3);  // language, server number, start
    const Tree intro = read();
    EXPECT_TRUE(intro.names.contains(QStringLiteral("Servernummer"))) << "named in the current language: " << intro.names.join(QStringLiteral(" | ")).toStdString();

    scene.click("languageWidget");
    expectAllNamed("language sheet", 9);
    scene.key(Qt::Key_Escape);
    QTest::qWait(300);

    scene.click("serverNumberField");
    scene.type(QStringLiteral("1"));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return Navigator::instance().currentRoute() == QLatin1String("/register"); }));
    expectAllNamed("register", 5);  // back, user name, password, host picker, add user
    EXPECT_EQ(read().passwordEdits, QStringList{QStringLiteral("Passwort")}) << "the password field is said to be one, by its name";

    scene.click("hostPicker");
    expectAllNamed("host sheet", 3);
}

TEST_F(AccessibilityTest, SavedProfilesAndTheTvSignInAreNamedToo)
{
    PlatformState::setTV(true);
    auto& scene = startShell(QSize(1920, 1080));
    ASSERT_TRUE(test::waitUntil([] { return Navigator::instance().currentRoute() == QLatin1String("/register-tv"); }));
    expectAllNamed("tv sign-in", 4);
    scene_.reset();
    Navigator::instance().reset();
    PlatformState::setTV(false);

    const std::string base = panel_.base().toStdString();
    const auto profile = [&](const char* user) {
        return UserModel::parse(std::string("{\"user_info\":{\"username\":\"") + user + "\",\"password\":\"" + user +
                                "\",\"status\":\"Active\"},\"server_info\":{\"server_url\":\"" + base + "\"},\"server_id\":\"1\"}");
    };
    std::vector<UserModel> usersArgument = {profile("demo"), profile("expired")};
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::saveAllUsers(std::move(usersArgument))));
    startShell();
    ASSERT_TRUE(test::waitUntil([] { return Navigator::instance().currentRoute() == QLatin1String("/users-list"); }));
    expectAllNamed("profiles", 5);  // add, two cards, two delete buttons
}

// The dialogs and sheets built on the shared rows, switches and buttons: every control named, the
// PIN fields read as password fields, icons silent.
TEST_F(AccessibilityTest, DialogsAndSheetsAreNamedInTheUsersLanguage)
{
    auto& scene = startShell();
    ASSERT_TRUE(test::waitUntil([] { return Navigator::instance().currentRoute() == QLatin1String("/intro"); }));
    ASSERT_TRUE(scene.load("Item { anchors.fill: parent\n"
                           "  ParentalDialog { id: parental }\n"
                           "  KidsModeSheet { id: kids }\n"
                           "  PinDialog { id: pin; setMode: true }\n"
                           "  SortMenuButton { id: sort; kind: 'movies' } }"));
    struct Case {
        const char* opener;
        const char* closer;
        int atLeast;
    };
    const Case cases[] = {
        {"parental.open()", "parental.close()", 3},  // lock switch, PIN row, close
        {"kids.open()", "kids.close()", 2},          // kids switch, daily limit
        {"pin.open()", "pin.close()", 4},            // two PIN fields, cancel, confirm
        {"sort.open()", "sort.sheet.close()", 5},    // five orders (and the button behind)
    };
    for (const Case& c : cases) {
        QQmlExpression(qmlContext(scene.loaded()), scene.loaded(), QString::fromLatin1(c.opener)).evaluate();
        expectAllNamed(c.opener, c.atLeast);
        if (QString::fromLatin1(c.opener) == QLatin1String("pin.open()"))
            EXPECT_EQ(read().passwordEdits.size(), 2) << "both PIN fields are read as password fields";
        QQmlExpression(qmlContext(scene.loaded()), scene.loaded(), QString::fromLatin1(c.closer)).evaluate();
    }
}

// The home screen: header buttons, offers, entry cards, tiles, row arrows and every card named.
TEST_F(AccessibilityTest, TheHomeScreenIsNamedInTheUsersLanguage)
{
    signInToDemo();
    auto& scene = startShell();
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("homeRow_top_rated") && scene.shown("homeRow_live_channels"); }, 20000));
    expectAllNamed("home", 40);
    const Tree home = read();
    EXPECT_TRUE(home.names.contains(QStringLiteral("Filme"))) << "the movies card, in German";
    EXPECT_TRUE(home.names.contains(QStringLiteral("Einstellungen"))) << "the settings tile";
}

// A screen opening on the desktop gives the focus to a control a screen reader can name: the
// chooser's first profile, then home's first entry, each focused in the accessibility tree.
TEST_F(AccessibilityTest, AScreenOpensWithANamedControlFocused)
{
    signInToDemo();
    if (LocaleApi::getAllUsers().empty()) {
        const UserModel user = *LocaleApi::getUser();
        ASSERT_TRUE(QCoro::waitFor(LocaleApi::addUserToList(user)));
    }
    auto& scene = startShell();
    // The name the focused control gives, when the accessibility tree calls it focused.
    const auto focusedName = [&](const char* objectName) {
        QQuickItem* item = scene.view().activeFocusItem();
        if (!item || item->objectName() != QLatin1String(objectName))
            return QString();
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(item);
        return node && node->state().focused ? node->text(QAccessible::Name).trimmed() : QString();
    };
    ASSERT_TRUE(test::waitUntil([&] { return !focusedName("profileCard0").isEmpty(); }, 15000));
    EXPECT_TRUE(focusedName("profileCard0").startsWith(QStringLiteral("demo")));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return !focusedName("entryLive").isEmpty(); }, 20000));
    EXPECT_EQ(focusedName("entryLive"), Translations::instance().tr(QStringLiteral("live"))) << "in the user's language";
}
