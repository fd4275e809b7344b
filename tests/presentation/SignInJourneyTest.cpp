// The sign-in journey and the profile screens, driven through the real shell with real key
// events against the demo panel.
#include "logic/blocs/AuthBloc.h"
#include "logic/controllers/ProfileSwitch.h"
#include "logic/cubits/LibraryCubits.h"
#include "logic/cubits/VideoCubit.h"
#include "logic/library/LibraryBackup.h"
#include "logic/library/OwnChannelList.h"
#include "repository/locale/ProfileKey.h"
#include "repository/locale/Storage.h"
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

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QJsonObject>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// Base of the sign-in tests. The helpers wait with a time limit for a route, a focused control or
// a toast, because the shell works through the event loop and nothing is settled right after a key
// press. The scene (scene_) and the demo panel (panel_) come from ShellFixture; startShell() has
// to run before a helper that uses the scene.
class SignInJourney : public test::ShellFixture {
protected:
    static QString route() { return Navigator::instance().currentRoute(); }
    static bool routeIs(const char* r) { return route() == QLatin1String(r); }
    // Presses an arrow key until the named control has the focus (at most `presses` times).
    bool moveTo(const char* name, Qt::Key arrow, int presses = 8)
    {
        // A running transition would take the keys on a screen that is still moving, so the screen
        // stack has to be idle before the first press.
        settle();
        for (int i = 0; i < presses && !scene_->focused(name); ++i) {
            scene_->key(arrow);
            // Lets the event loop run between two presses, so that the focus change of the last
            // key is seen by the next check and no key too many is sent.
            QTest::qWait(10);
        }
        return scene_->focused(name);
    }
    // From the intro screen to the register screen of server `number`, with the keyboard.
    void toRegisterScreen(const char* number)
    {
        ASSERT_TRUE(test::waitUntil([] { return routeIs("/intro"); }));
        ASSERT_TRUE(moveTo("serverNumberField", Qt::Key_Down));
        scene_->type(QString::fromLatin1(number));
        scene_->key(Qt::Key_Return);
        ASSERT_TRUE(test::waitUntil([] { return routeIs("/register"); }));
    }
    // Waits until no screen transition runs.
    // The home screen refreshes the catalogue when it opens after a sign-in (and when the last
    // refresh is unknown): waits for the refresh screen to come and go.
    bool homeReady()
    {
        if (!test::waitUntil([&] { return scene_->shown("homeServerName"); }))
            return false;
        // The result is dropped on purpose: a refresh need not come, and then this wait just runs
        // out after five seconds. Without it the next line could see "no row" before the refresh
        // screen has opened and report home as ready too early.
        test::waitUntil([&] { return scene_->shown("refreshRow_live"); }, 5000);
        return test::waitUntil([&] { return !scene_->shown("refreshRow_live"); }, 20000);
    }
    // Waits until the screen stack reports that it is not busy, that is, until no push or pop
    // animation runs. It reports nothing: when the wait runs out the test goes on, and the next
    // check on focus or route decides. moveTo() calls it itself; tests that click call it before
    // the click.
    void settle()
    {
        QQuickItem* stack = scene_->item("screenStack");
        test::waitUntil([&] { return stack && !stack->property("busy").toBool(); });
    }
    // Deletes backwards from the cursor, so the field must have the focus and the cursor must
    // stand at the end of its text. A count larger than the text is fine, as a backspace in an
    // empty field changes nothing.
    void erase(int count)
    {
        for (int i = 0; i < count; ++i)
            scene_->key(Qt::Key_Backspace);
    }
    // Waits for a new toast with these keys.
    bool toastShown(int serialBefore, const char* titleKey, const char* messageKey = nullptr)
    {
        auto& t = Toaster::instance();
        return test::waitUntil([&] {
            return t.serial() > serialBefore && t.titleKey() == QLatin1String(titleKey) &&
                   (!messageKey || t.messageKey() == QLatin1String(messageKey));
        });
    }
    // Builds a profile through the same parser that reads a server's answer, with the user name
    // also used as the password. The values are put into the JSON unescaped, so they must hold no
    // quotes or backslashes. An empty displayName leaves the field out altogether instead of
    // storing an empty name.
    UserModel profileFor(const std::string& user, const std::string& serverUrl, const std::string& displayName = {}, const std::string& serverId = "1")
    {
        std::string json = "{\"user_info\":{\"username\":\"" + user + "\",\"password\":\"" + user +
                           "\",\"status\":\"Active\"},\"server_info\":{\"server_url\":\"" + serverUrl + "\"},\"server_id\":\"" + serverId + "\"";
        if (!displayName.empty())
            json += ",\"display_username\":\"" + displayName + "\"";
        // The object is left open until here so that the optional display name can still be
        // appended; this adds its closing brace.
        return UserModel::parse(json + "}");
    }
    // A new start with only a sealed backup, restored from the first screen.
    void restoreOnANewStart(bool tv);
    // Counts the sign-ins that reached the demo panel: calls to player_api.php without an action
    // parameter, as those with one ask for something else. Attempts at a dead host never arrive
    // here and are not counted. Tests compare the number before and after a step.
    int signInRequests() const
    {
        int n = 0;
        for (const auto& r : panel_.requests()) {
            const QString target = r.toObject().value(QStringLiteral("target")).toString();
            // The condition is a bool and adds 0 or 1.
            n += target.contains(QLatin1String("player_api.php")) && !target.contains(QLatin1String("action="));
        }
        return n;
    }
};

}  // namespace

// Walks the whole first start in one go, and each step builds on the last: a refused number leaves
// the intro screen and its focus as they were, so the next number can be typed at once, and the
// same holds for a refused password on the register screen.
TEST_F(SignInJourney, FirstStartOnTheDesktopFromServerNumberToHome)
{
    auto& scene = startShell();
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/intro"); })) << route().toStdString();
    scene.shoot(QStringLiteral("intro-desktop-en"));

    ASSERT_TRUE(moveTo("serverNumberField", Qt::Key_Down));
    // Read anew before each key that should raise a toast, otherwise the toast of the step before
    // would satisfy the check.
    int serial = Toaster::instance().serial();
    scene.key(Qt::Key_Return);  // empty number
    EXPECT_TRUE(toastShown(serial, "error_title", "server_number_error"));

    scene.type(QStringLiteral("999"));
    serial = Toaster::instance().serial();
    scene.key(Qt::Key_Return);
    EXPECT_TRUE(toastShown(serial, "error_title", "server_number_error"));
    scene.shoot(QStringLiteral("intro-unknown-server-en"));
    EXPECT_TRUE(routeIs("/intro"));
    // A refused number must not be stored, or the next start would begin with a server that does
    // not exist.
    EXPECT_FALSE(LocaleApi::getServerID());

    // Three backspaces for the three digits of "999", which the field still holds after the
    // refusal.
    erase(3);
    scene.type(QStringLiteral(" 1 "));  // trimmed
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/register"); }));
    // The field held " 1 " with its blanks; both the stored number and the session have to carry
    // the plain "1".
    EXPECT_EQ(LocaleApi::getServerID(), QStringLiteral("1"));
    EXPECT_EQ(ServerSession::instance().serverNumber(), QStringLiteral("1"));
    EXPECT_EQ(AppTheme::instance().primary().rgba(), 0xFF1E88E5u) << "the provider's colours";
    // The provider's name may arrive after the route has changed, so the test polls for the text
    // and looks the item up again each time. On failure the message prints what the item showed,
    // or that there was none.
    ASSERT_TRUE(test::waitUntil([&] { return scene.item("providerName") && scene.item("providerName")->property("text") == QStringLiteral("Quorvel Demo"); }))
        << (scene.item("providerName") ? scene.item("providerName")->property("text").toString().toStdString() : "no item");
    scene.shoot(QStringLiteral("register-desktop-en"));

    // Missing password: a warning, no request.
    ASSERT_TRUE(moveTo("usernameField", Qt::Key_Down));
    scene.type(QStringLiteral("demo"));
    serial = Toaster::instance().serial();
    ASSERT_TRUE(moveTo("passwordField", Qt::Key_Down));
    // Return with an empty password leaves the focus in the password field, which is why the next
    // text can be typed without moving.
    scene.key(Qt::Key_Return);
    EXPECT_TRUE(toastShown(serial, "missing_fields", "please_fill_all_fields"));

    scene.type(QStringLiteral("wrong"));
    serial = Toaster::instance().serial();
    scene.key(Qt::Key_Return);
    // Host "0" cannot be reached and host "1" refuses the password: the refusal is what the user hears.
    EXPECT_TRUE(toastShown(serial, "sign_in_error", "sign_in_error_credentials"));
    scene.shoot(QStringLiteral("register-sign-in-error-en"));
    EXPECT_TRUE(routeIs("/register"));
    EXPECT_TRUE(LocaleApi::getAllUsers().empty());

    // The refused password stays in the field: five backspaces remove "wrong" before the right one
    // is typed.
    erase(5);
    scene.type(QStringLiteral("demo"));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/welcome"); }));
    // The route carries the wish for a refresh as an argument, and the refresh rows checked below
    // follow from it.
    EXPECT_TRUE(Navigator::instance().currentArguments().value(QStringLiteral("refresh")).toBool());
    // /intro and /register made two screens. Replacing the second by /welcome keeps the depth at
    // 2; pushing it on top would have given 3, and Back from home would lead to the sign-in form.
    EXPECT_EQ(Navigator::instance().depth(), 2) << "the register screen was replaced";
    ASSERT_TRUE(LocaleApi::getUser());
    EXPECT_EQ(LocaleApi::getUser()->username(), std::optional<std::string>("demo"));
    EXPECT_EQ(LocaleApi::getAllUsers().size(), 1u);
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("refreshRow_live"); })) << "a new sign-in refreshes the catalogue";
    scene.shoot(QStringLiteral("refresh-dialog-en"));
    ASSERT_TRUE(homeReady());
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("homeRow_top_rated") && scene.shown("homeRow_live_channels"); }, 15000))
        << "the rows fill from the refreshed catalogue";
    scene.shoot(QStringLiteral("home-en"));
}

// The panel knows the account but it has run out. The message key must be the one for the account,
// not sign_in_error_credentials as for a wrong password, and the profile must not be saved.
TEST_F(SignInJourney, AnExpiredAccountIsToldSoAndNotThatThePasswordIsWrong)
{
    auto& scene = startShell();
    toRegisterScreen("1");
    ASSERT_TRUE(moveTo("usernameField", Qt::Key_Down));
    scene.type(QStringLiteral("expired"));
    ASSERT_TRUE(moveTo("passwordField", Qt::Key_Down));
    scene.type(QStringLiteral("expired"));
    const int serial = Toaster::instance().serial();
    scene.key(Qt::Key_Return);
    EXPECT_TRUE(toastShown(serial, "sign_in_error", "sign_in_error_account"));
    scene.shoot(QStringLiteral("register-account-expired-en"));
    EXPECT_TRUE(routeIs("/register"));
    EXPECT_TRUE(LocaleApi::getAllUsers().empty());
}

TEST_F(SignInJourney, BackFromRegisterForgetsTheServerAndRestoresTheFocus)
{
    auto& scene = startShell();
    toRegisterScreen("1");
    // Waits until the session really holds a server record. Otherwise the check after Back, that
    // there is none, could pass without anything having been cleared.
    ASSERT_TRUE(test::waitUntil([] { return ServerSession::instance().server().has_value(); }));
    scene.key(Qt::Key_Escape);  // Back
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/intro"); }));
    EXPECT_FALSE(ServerSession::instance().server());
    // The colour on the register screen of server 1 is a different one, as the first test shows;
    // this value proves that the provider's theme is dropped along with its server.
    EXPECT_EQ(AppTheme::instance().primary().rgba(), 0xFF004AADu);
    EXPECT_TRUE(test::waitUntil([&] { return scene.focused("serverNumberField"); })) << "the focus memory";
}

// Runs the same sign-in twice on a server that lets the user pick a host: first with the dead host
// alone, then with the working one. User name and password are typed only once, since the form
// keeps them after a failure.
TEST_F(SignInJourney, AChosenHostIsTheOnlyOneTried)
{
    auto& scene = startShell();
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/intro"); }));
    ASSERT_TRUE(moveTo("serverNumberField", Qt::Key_Down));
    scene.type(QStringLiteral("1"));
    scene.key(Qt::Key_Return);
    // The route alone is not enough: the picker depends on the server's record, so the test waits
    // for both before it reads the picker's value.
    ASSERT_TRUE(test::waitUntil([&] { return routeIs("/register") && scene.shown("hostPicker"); }));
    EXPECT_EQ(scene.item("hostPickerValue")->property("text").toString(), QStringLiteral("Automatic"));

    // Host "0" is dead: choosing it alone fails.
    ASSERT_TRUE(moveTo("hostPicker", Qt::Key_Down));
    scene.key(Qt::Key_Return);
    // "Automatic" was never chosen by hand, yet it is the current choice, so the sheet opens on it
    // and the arrow presses below count from there.
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("choice_auto"); })) << "the current choice takes the focus";
    scene.shoot(QStringLiteral("host-picker-sheet-en"));
    ASSERT_TRUE(moveTo("choice_0", Qt::Key_Down, 3));  // presses again while the sheet still slides in
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return scene.item("hostPickerValue")->property("text") == QStringLiteral("0"); }));

    ASSERT_TRUE(moveTo("usernameField", Qt::Key_Up));
    scene.type(QStringLiteral("demo"));
    ASSERT_TRUE(moveTo("passwordField", Qt::Key_Down));
    scene.type(QStringLiteral("demo"));
    int serial = Toaster::instance().serial();
    // Host "0" does not lead to the panel, so a failed attempt there leaves this count unchanged.
    // A rise would mean that the app went on to another host against the user's choice.
    const int before = signInRequests();
    scene.key(Qt::Key_Return);
    // Only the title is checked; the reason given for the failure does not matter here.
    EXPECT_TRUE(toastShown(serial, "sign_in_error"));
    EXPECT_EQ(signInRequests(), before) << "the panel's own host was not tried";

    ASSERT_TRUE(moveTo("hostPicker", Qt::Key_Down));
    scene.key(Qt::Key_Return);
    // The sheet now opens on the host chosen last, which shows that the choice was kept, and the
    // way down to "1" starts from there.
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("choice_0"); }));
    ASSERT_TRUE(moveTo("choice_1", Qt::Key_Down, 3));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(moveTo("addUserButton", Qt::Key_Down));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/welcome"); }));
}

// Uses two server records. Number 4 has no hosts, so the sign-in ends with a message and stays on
// the form. Number 3 has several hosts and no host choice, and the app has to work through them
// until one answers.
TEST_F(SignInJourney, WithoutHostChoiceTheHostsAreTriedInOrderAndNoHostsFailsAtOnce)
{
    auto& scene = startShell();
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/intro"); }));
    ASSERT_TRUE(moveTo("serverNumberField", Qt::Key_Down));
    scene.type(QStringLiteral("4"));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/register"); }));
    EXPECT_FALSE(scene.shown("hostPicker"));
    ASSERT_TRUE(moveTo("usernameField", Qt::Key_Down));
    scene.type(QStringLiteral("demo"));
    ASSERT_TRUE(moveTo("passwordField", Qt::Key_Down));
    scene.type(QStringLiteral("demo"));
    const int serial = Toaster::instance().serial();
    scene.key(Qt::Key_Return);
    EXPECT_TRUE(toastShown(serial, "sign_in_error", "sign_in_error_unreachable")) << "a record without hosts";

    scene.key(Qt::Key_Escape);  // on the desktop, Escape in a field goes back at once
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/intro"); }));
    ASSERT_TRUE(moveTo("serverNumberField", Qt::Key_Down));
    // The intro field still holds the "4" from before; without this the next number would be "43".
    erase(1);
    scene.type(QStringLiteral("3"));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/register"); }));
    EXPECT_FALSE(scene.shown("hostPicker")) << "host choice is not allowed by this record";
    ASSERT_TRUE(moveTo("usernameField", Qt::Key_Down));
    scene.type(QStringLiteral("demo"));
    ASSERT_TRUE(moveTo("passwordField", Qt::Key_Down));
    scene.type(QStringLiteral("demo"));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/welcome"); })) << "hosts 0 and 1 are dead; 2 answers";
    const auto user = LocaleApi::getUser();
    // Each optional is checked before the next line reads through it, so a missing address fails
    // the test instead of ending the whole run.
    ASSERT_TRUE(user && user->serverInfo && user->serverInfo->serverUrl());
    // The profile must store the host that answered, not the first of the list, because later
    // requests are built on this address.
    EXPECT_EQ(QString::fromStdString(*user->serverInfo->serverUrl()), panel_.base());
}

TEST_F(SignInJourney, TvSignInOnOneScreen)
{
    // Must come before startShell(): the first screen is chosen by the platform, /register-tv here
    // and /intro on the desktop.
    PlatformState::setTV(true);
    auto& scene = startShell(QSize(1920, 1080));
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/register-tv"); })) << route().toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("serverNumberField"); })) << "focused at once";
    scene.shoot(QStringLiteral("register-tv-en"));
    scene.type(QStringLiteral("1"));
    // At this point only the server number is filled in. The button has to complain about the
    // missing fields, not try the server.
    int serial = Toaster::instance().serial();
    ASSERT_TRUE(moveTo("addUserButton", Qt::Key_Down));
    scene.key(Qt::Key_Return);
    EXPECT_TRUE(toastShown(serial, "missing_fields"));

    // A keyboard plugged into the TV types into the focused field; the arrows move on.
    ASSERT_TRUE(moveTo("usernameField", Qt::Key_Up));
    scene.type(QStringLiteral("demo"));
    // A single press, checked at once and without moveTo(): Down inside a text field has to leave
    // it for the next field, as a remote has no Tab key.
    scene.key(Qt::Key_Down);
    ASSERT_TRUE(scene.focused("passwordField"));
    scene.type(QStringLiteral("demo"));
    ASSERT_TRUE(moveTo("addUserButton", Qt::Key_Down));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/welcome"); }));
    EXPECT_EQ(LocaleApi::getServerID(), QStringLiteral("1"));
    // Going through the one-screen form must leave the same traces as the desktop's two screens:
    // the server number stored and one saved profile.
    EXPECT_EQ(LocaleApi::getAllUsers().size(), 1u);
}

TEST_F(SignInJourney, SavedProfilesLeadToTheChooserWhereOneIsRemovedAndAnotherChosen)
{
    const std::string base = panel_.base().toStdString();
    // The cards are numbered from 0 in this order, so profileCard2 is "disabled" and profileCard0
    // is "demo". No server id is given, so all three belong to server "1".
    std::vector<UserModel> usersArgument = {profileFor("demo", base, "Living room"), profileFor("expired", base), profileFor("disabled", base)};
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::saveAllUsers(
        std::move(usersArgument))));
    // Started only after the list is saved, because the first route depends on it: with saved
    // profiles it is /users-list.
    auto& scene = startShell();
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/users-list"); })) << route().toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("profileCard2"); }));
    scene.shoot(QStringLiteral("users-list-en"));

    // The chooser opens with its first profile focused, on the desktop as on a TV.
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("profileCard0"); }));
    // Remove the third profile: its delete button, then the confirmation (focus on cancel).
    ASSERT_TRUE(moveTo("profileCard2", Qt::Key_Right));
    ASSERT_TRUE(moveTo("profileCard2Delete", Qt::Key_Up));
    scene.key(Qt::Key_Return);
    // Cancel has the focus first, so a second Return pressed by habit removes nothing. The move to
    // the right is needed to accept.
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("confirmCancel"); }));
    scene.shoot(QStringLiteral("users-list-confirm-remove-en"));
    scene.key(Qt::Key_Right);
    ASSERT_TRUE(scene.focused("confirmAccept"));
    const int serial = Toaster::instance().serial();
    scene.key(Qt::Key_Return);
    EXPECT_TRUE(toastShown(serial, "success", "user_removed"));
    EXPECT_EQ(LocaleApi::getAllUsers().size(), 2u);
    // Waits until the card no longer exists, not merely until it is hidden; the arrow keys below
    // must not land on a removed profile.
    ASSERT_TRUE(test::waitUntil([&] { return !scene.item("profileCard2"); }));

    // Choose the first one.
    ASSERT_TRUE(moveTo("profileCard0", Qt::Key_Left));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/welcome"); }));
    // The chooser does not stay underneath: home is the only screen left, so Back from it does not
    // lead to the list.
    EXPECT_EQ(Navigator::instance().depth(), 1);
    EXPECT_EQ(LocaleApi::getUser()->username(), std::optional<std::string>("demo"));
    // No number was typed in this test; the "1" comes from the server id stored in the chosen
    // profile.
    EXPECT_EQ(ServerSession::instance().serverNumber(), QStringLiteral("1"));
}

TEST_F(SignInJourney, ManagingProfilesAndSigningOutKeepsTheSavedProfiles)
{
    const std::string base = panel_.base().toStdString();
    // The same user name twice: on the panel, and as a playlist of its own (another profile).
    std::vector<UserModel> usersArgument = {profileFor("demo", base), profileFor("expired", base), profileFor("demo", base, {}, "@p000000000000")};
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::saveAllUsers(std::move(usersArgument))));
    // Besides the list, the current user and the server number are stored, as after an earlier
    // sign-in. The test can then show that the list decides on the chooser even though a user is
    // already there.
    quorvel::UserModel user = profileFor("demo", base);
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::saveUser(std::move(user))));
    QString id = QStringLiteral("1");
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::saveServerID(std::move(id))));
    auto& scene = startShell();
    // A stored profile: the splash goes on to the chooser, since profiles are saved.
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/users-list"); }));
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("profileCard0"); }));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return routeIs("/welcome"); }));
    ASSERT_TRUE(homeReady());

    settle();
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("entryLive"); })) << "home opens at its first entry";
    scene.key(Qt::Key_Up);  // the offers above
    scene.key(Qt::Key_Up);  // the header above them
    ASSERT_TRUE(moveTo("homeUsers", Qt::Key_Right));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("activeMarker0"); })) << "the current profile is marked";
    EXPECT_FALSE(scene.shown("manageRemove0")) << "and cannot be removed";
    EXPECT_TRUE(scene.shown("manageRemove1"));
    // The playlist profile of the same user name is another one: not marked, removable, and its
    // row says what it is.
    EXPECT_FALSE(scene.shown("activeMarker2"));
    EXPECT_TRUE(scene.shown("manageRemove2"));
    // Gives an empty text when the row is not shown, so the checks below fail with a message
    // instead of reading through a null pointer.
    const auto detail = [&](const char* name) { QQuickItem* row = shownNamed(name); return row ? row->property("text").toString() : QString(); };
    EXPECT_TRUE(detail("manageDetail0").startsWith(QStringLiteral("Panel"))) << detail("manageDetail0").toStdString();
    EXPECT_TRUE(detail("manageDetail2").startsWith(QStringLiteral("Playlist"))) << detail("manageDetail2").toStdString();
    scene.shoot(QStringLiteral("manage-users-en"));

    ASSERT_TRUE(moveTo("manageAddUser", Qt::Key_Down));
    scene.key(Qt::Key_Return);  // signs out, back to "/"
    // Signing out leads back through the start route, and since three profiles are still saved
    // this ends at the chooser and not at a sign-in form.
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/users-list"); }, 15000));
    // Signing out clears the current user only. The saved list keeps its three entries, and the
    // bloc reports Failed because nobody is signed in.
    EXPECT_FALSE(LocaleApi::getUser());
    EXPECT_EQ(LocaleApi::getAllUsers().size(), 3u);
    EXPECT_EQ(MyApp::instance().authBloc().state().status, AuthStatus::Failed);
}

// A new start with nothing but a backup that carries the account: "Restore from a backup" on the
// first screen, the backup, its passphrase (a wrong one first); the profile is signed in on its
// server with its favourites and its hidden group, and the catalogue is loaded as after a sign-in.
void SignInJourney::restoreOnANewStart(bool tv)
{
    QTemporaryDir user;
    // The backup is looked for below the user's home, so both variables point to a temporary
    // folder: the list holds this backup alone and the real home is not touched. They are put back
    // at the end of the function.
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", user.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", user.filePath(QStringLiteral(".config")).toLocal8Bit());
    const QString documents = QDir(user.path()).filePath(QStringLiteral("Documents"));
    ASSERT_TRUE(QDir().mkpath(documents));
    // The full path matters later: the row of this backup is named "choice_" followed by it.
    const QString file = QDir(documents).filePath(QStringLiteral("Quorvel backup demo 2026-12-01 101010.json"));
    {
        // Signed in first, because currentProfileKey() depends on the signed-in profile and the
        // favourites have to be written under its key.
        signInToDemo();
        auto& library = Storage::container(QString::fromLatin1(Storage::kFavorites));
        library.write(currentProfileKey("fav-lives"), std::string(R"([{"stream_id":7,"name":"Kept News","category_id":"1"}])"));
        // The list is read again for the profile that has just signed in, before a group is hidden
        // in it, so that the change is made to this profile's list.
        OwnChannelList::instance().reload();
        OwnChannelList::instance().setGroupHidden(QStringLiteral("live"), QStringLiteral("2"), true);
        QString why;
        ASSERT_TRUE(LibraryBackup::exportTo(file, &why, QStringLiteral("kitchen table 42"))) << why.toStdString();
        // The new machine: nobody signed in, no saved profile, no library.
        for (const char* suffix : {"fav-lives", "channel-list"})
            library.remove(currentProfileKey(suffix));
        ASSERT_TRUE(QCoro::waitFor(LocaleApi::logOut()));
        // logOut() keeps the saved profiles, so an empty list has to be stored as well. With an
        // entry left, the shell would open the chooser instead of the first sign-in screen.
        std::vector<UserModel> nobody;
        ASSERT_TRUE(QCoro::waitFor(LocaleApi::saveAllUsers(std::move(nobody))));
        // Drops the hidden group from memory too; otherwise the check at the end could pass on the
        // old state without any restore.
        OwnChannelList::instance().reload();
    }
    PlatformState::setTV(tv);
    auto& scene = tv ? startShell(QSize(1920, 1080)) : startShell();
    const char* const first = tv ? "/register-tv" : "/intro";
    ASSERT_TRUE(test::waitUntil([&] { return routeIs(first); })) << route().toStdString();
    settle();
    if (tv) {
        // The remote: down from the first field to the way.
        ASSERT_TRUE(test::waitUntil([&] { return scene.focused("serverNumberField"); }));
        // The way lies below all the fields of the one-screen form, so the usual eight presses are
        // raised to twelve.
        ASSERT_TRUE(moveTo("wayBackup", Qt::Key_Down, 12));
    } else {
        scene.shoot(QStringLiteral("intro-with-backup-way-en"));
        focusTop("wayBackup");
    }
    scene.key(Qt::Key_Return);
    // The byte array made from the path lives until the end of the whole expression, so the
    // pointer taken from it is valid during the call.
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused(("choice_" + file).toUtf8().constData()); }));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("backupPassphraseInput"); }));
    EXPECT_FALSE(scene.shown("backupPassphraseWithout")) << "nobody is signed in: the account is the point";
    // On a TV set OK on the field opens the on-screen keyboard: the restore button sends it.
    const auto send = [&] {
        if (tv)
            ASSERT_TRUE(moveTo("backupPassphraseGo", Qt::Key_Down));
        scene.key(Qt::Key_Return);
    };
    // Differs from the real passphrase only in the last two characters. After the failure two
    // backspaces and "42" turn it into the right one, which also shows that the field keeps its
    // text.
    scene.type(QStringLiteral("kitchen table 24"));
    int serial = Toaster::instance().serial();
    ASSERT_NO_FATAL_FAILURE(send());
    EXPECT_TRUE(toastShown(serial, "restore_failed"));
    EXPECT_TRUE(routeIs(first));
    // A failed restore must leave nothing behind: no user is signed in and the first screen is
    // still there to try again.
    EXPECT_FALSE(LocaleApi::getUser());
    // On the TV the focus is on the restore button after sending, so it has to go back up to the
    // field before the correction is typed.
    if (tv)
        ASSERT_TRUE(moveTo("backupPassphraseInput", Qt::Key_Up));
    erase(2);
    scene.type(QStringLiteral("42"));
    scene.shoot(QString::fromLatin1(tv ? "register-tv-restore-backup-en" : "intro-restore-backup-en"));
    serial = Toaster::instance().serial();
    ASSERT_NO_FATAL_FAILURE(send());
    ASSERT_TRUE(toastShown(serial, "restore_done_account"));
    // Restoring includes a sign-in on the server, so the limit is longer than the usual one.
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/welcome"); }, 15000)) << route().toStdString();
    ASSERT_TRUE(LocaleApi::getUser());
    EXPECT_EQ(LocaleApi::getUser()->username(), std::optional<std::string>("demo"));
    EXPECT_EQ(LocaleApi::getAllUsers().size(), 1u);
    EXPECT_EQ(ServerSession::instance().serverNumber(), QStringLiteral("1")) << "on its server's record";
    ASSERT_TRUE(homeReady());
    auto& app = MyApp::instance();
    // Polled, as the favourites reach the cubit only some time after home has opened. The one
    // entry is the "Kept News" written before the export.
    ASSERT_TRUE(test::waitUntil([&] { return app.favoritesCubit().state().lives.size() == 1; }));
    EXPECT_TRUE(OwnChannelList::instance().groupHidden(QStringLiteral("live"), QStringLiteral("2")));
    EXPECT_EQ(app.authBloc().state().status, AuthStatus::Success);
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
}

TEST_F(SignInJourney, ABackupWithTheAccountSignsInOnANewStart) { restoreOnANewStart(false); }
TEST_F(SignInJourney, ABackupWithTheAccountSignsInOnANewStartWithTheRemote) { restoreOnANewStart(true); }

TEST_F(SignInJourney, AccountScreenShowsTheSignedInAccount)
{
    const std::string base = panel_.base().toStdString();
    QString username = QStringLiteral("demo");
    QString password = QStringLiteral("demo");
    QString url = panel_.base();
    QString serverId = QStringLiteral("1");
    // Signs in through the API and not through the form, before the shell starts. With this
    // account stored and no list saved by the test, the shell goes straight to /welcome, whereas
    // the tests that fill the list first end at the chooser.
    auto user = QCoro::waitFor(AuthApi::registerUser(std::move(username), std::move(password), std::move(url), std::move(serverId)));
    ASSERT_TRUE(user);
    auto& scene = startShell();
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/welcome"); }));
    ASSERT_TRUE(homeReady());
    settle();
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("entryLive"); }));
    scene.key(Qt::Key_Up);  // into the header
    ASSERT_TRUE(moveTo("homeAccount", Qt::Key_Right));
    scene.key(Qt::Key_Return);
    // The route changes before the rows are filled, so the status row is awaited too before the
    // name is read.
    ASSERT_TRUE(test::waitUntil([&] { return routeIs("/account-info") && scene.shown("accountRow_status"); }));
    EXPECT_EQ(scene.item("accountName")->property("text").toString(), QStringLiteral("demo"));
    scene.shoot(QStringLiteral("account-info-en"));
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/welcome"); }));
    EXPECT_TRUE(test::waitUntil([&] { return scene.focused("homeAccount"); })) << "the focus memory";
}

TEST_F(SignInJourney, ArabicIsLaidOutRightToLeftAndALanguageChangeRebuildsTheScreens)
{
    // Set before the shell starts, so that the first screen is already laid out from right to
    // left.
    Translations::instance().setLanguage(QStringLiteral("ar"));
    auto& scene = startShell();
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/intro"); }));
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("startButton"); }));
    QQuickItem* field = scene.item("serverNumberField");
    QQuickItem* language = scene.item("languageWidget");
    // Compares the left edges in scene coordinates. The items' own x would be relative to their
    // parents and could stay the same when the layout is mirrored.
    EXPECT_LT(language->mapToScene({0, 0}).x(), 200) << "the language menu moves to the left";
    EXPECT_LT(field->mapToScene({0, 0}).x(), 640) << "the form moves to the left of the logo";
    scene.shoot(QStringLiteral("intro-desktop-ar"));

    // Choose German in the language menu: the interface starts again in German.
    ASSERT_TRUE(moveTo("languageWidget", Qt::Key_Up));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("choice_ar"); }));
    scene.shoot(QStringLiteral("language-sheet-ar"));
    ASSERT_TRUE(moveTo("choice_de", Qt::Key_Down, 3));
    scene.key(Qt::Key_Return);
    // The language change builds the screens anew, so the button is looked up at each try. The
    // pointers fetched further up belong to the old screen and must not be used from here on.
    ASSERT_TRUE(test::waitUntil([&] {
        return routeIs("/intro") && scene.item("startButton") && scene.item("startButton")->property("text") == QStringLiteral("Los geht's");
    }));
    EXPECT_EQ(Translations::instance().language(), QStringLiteral("de"));
}

TEST_F(SignInJourney, ScreenshotTourInArabicOnTheTv)
{
    // Skipped when the variable is unset and also when it is set but empty. GTEST_SKIP returns
    // from the test, so the shell is not started.
    if (qEnvironmentVariableIsEmpty("QUORVEL_SCREENSHOTS"))
        GTEST_SKIP() << "only for the screenshot tour";
    Translations::instance().setLanguage(QStringLiteral("ar"));
    PlatformState::setTV(true);
    const std::string base = panel_.base().toStdString();
    auto& scene = startShell(QSize(1920, 1080));
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/register-tv"); }));
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("serverNumberField"); }));
    scene.shoot(QStringLiteral("register-tv-ar"));
    scene.type(QStringLiteral("1"));
    ASSERT_TRUE(moveTo("usernameField", Qt::Key_Down));
    scene.type(QStringLiteral("demo"));
    ASSERT_TRUE(moveTo("passwordField", Qt::Key_Down));
    scene.type(QStringLiteral("demo"));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/welcome"); }));
    scene.shoot(QStringLiteral("welcome-not-built-tv-ar"));
    // A second profile with an Arabic display name, so that the chooser picture shows more than
    // one card and a name written from right to left. The sign-in above has saved the first one.
    quorvel::UserModel user = profileFor("expired", base, "مطبخ");
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::addUserToList(std::move(user))));
    // The tour opens these screens through the Navigator and not with keys, because only the
    // pictures matter here; the ways to them are covered by the other tests.
    Navigator::instance().replaceAll(QStringLiteral("/users-list"));
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("profileCard1"); }));
    scene.shoot(QStringLiteral("users-list-tv-ar"));
    Navigator::instance().push(QStringLiteral("/account-info"));
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("accountRow_status"); }));
    scene.shoot(QStringLiteral("account-info-tv-ar"));
}

// Switching follows the profile's server, and signs in again when the provider moved hosts.
TEST_F(SignInJourney, SwitchingSignsInAgainOnlyWhenTheHostsMoved)
{
    const std::string base = panel_.base().toStdString();
    const int before = signInRequests();
    const UserModel sameHost = profileFor("demo", base + "/");  // "/" at the end is ignored
    const UserModel kept = QCoro::waitFor(switchToProfile(sameHost, SwitchFrom::Chooser));
    // The profile comes back as it was, with the "/" still at the end of its address: the slash is
    // ignored in the comparison and not removed from the profile.
    EXPECT_EQ(kept, sameHost);
    EXPECT_EQ(signInRequests(), before) << "no new sign-in";
    EXPECT_EQ(LocaleApi::getServerID(), QStringLiteral("1"));

    // The address stored in this profile is none of the server's hosts any more. The switch has to
    // sign in again with the same name and password, and the new profile must carry the address
    // that answered.
    const UserModel moved = profileFor("demo", "http://127.0.0.1:9/old");
    const UserModel fresh = QCoro::waitFor(switchToProfile(moved, SwitchFrom::Chooser));
    ASSERT_TRUE(fresh.serverInfo && fresh.serverInfo->serverUrl());
    EXPECT_EQ(QString::fromStdString(*fresh.serverInfo->serverUrl()), panel_.base());
    EXPECT_EQ(LocaleApi::getUser(), fresh);
    EXPECT_EQ(LocaleApi::getAllUsers().size(), 1u) << "the new profile is added to the saved list";

    // From the dialog, the current server's record is not fetched again.
    const int directoryBefore = int(panel_.requests().size());
    quorvel::UserModel profileArgument = profileFor("expired", base);
    QCoro::waitFor(switchToProfile(std::move(profileArgument), SwitchFrom::Dialog));
    bool fetchedDirectory = false;
    const auto requests = panel_.requests();
    for (int i = directoryBefore; i < requests.size(); ++i)
        fetchedDirectory = fetchedDirectory || requests[i].toObject().value(QStringLiteral("target")).toString().contains(QLatin1String("/Servers/"));
    EXPECT_FALSE(fetchedDirectory);
    EXPECT_EQ(LocaleApi::getUser()->username(), std::optional<std::string>("expired"));
}

TEST_F(SignInJourney, ByThePanelAddressOnTheDesktopWithTheKeyboard)
{
    auto& scene = startShell();
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/intro"); })) << route().toStdString();
    ASSERT_TRUE(moveTo("wayAddress", Qt::Key_Down, 12));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/register-address"); })) << route().toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("addressField"); })) << "the address is focused at once";
    EXPECT_TRUE(scene.shown("wayNumber")) << "a directory is set: the number is offered";
    EXPECT_FALSE(scene.shown("wayAddress"));
    scene.shoot(QStringLiteral("register-address-desktop-en"));

    // An address that cannot be used is not refused while moving through the fields, only when the
    // form is sent.
    scene.type(QStringLiteral("ftp://nowhere"));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(scene.focused("usernameField")) << "Enter moves on to the next empty field";
    scene.type(QStringLiteral("demo"));
    // Return moves on to the empty password field, so the text below lands there. Once no field is
    // empty, the next Return sends the form.
    scene.key(Qt::Key_Return);
    scene.type(QStringLiteral("demo"));
    int serial = Toaster::instance().serial();
    scene.key(Qt::Key_Return);
    EXPECT_TRUE(toastShown(serial, "sign_in_error", "sign_in_error_address"));
    scene.shoot(QStringLiteral("register-address-error-en"));
    EXPECT_TRUE(routeIs("/register-address"));

    ASSERT_TRUE(moveTo("addressField", Qt::Key_Up));
    erase(20);
    scene.type(panel_.base().mid(7));  // no scheme: http:// is assumed
    scene.key(Qt::Key_Return);  // the form is full: it is sent
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/welcome"); })) << route().toStdString();
    ASSERT_TRUE(LocaleApi::getUser());
    // An account added by its address has no server number; its server id starts with "@a"
    // instead, which keeps it apart from numbered servers and from playlists with "@p".
    EXPECT_TRUE(LocaleApi::getUser()->serverId->starts_with("@a"));
    ASSERT_TRUE(homeReady());
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("homeRow_live_channels"); }, 15000)) << "the panel's catalogue fills home";
    scene.shoot(QStringLiteral("home-by-address-en"));
}

TEST_F(SignInJourney, WithoutADirectoryTheNumberIsNotOfferedAndAPlaylistSignsInByRemote)
{
    // Cleared before the shell starts, as the first screen depends on it: a TV with a directory
    // opens /register-tv, without one it opens /register-address.
    BaseApi::setDirectoryBase(QString());
    PlatformState::setTV(true);
    auto& scene = startShell(QSize(1920, 1080));
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/register-address"); })) << route().toStdString();
    EXPECT_FALSE(scene.shown("wayNumber")) << "no directory: no server number";
    ASSERT_TRUE(moveTo("wayPlaylist", Qt::Key_Down, 12));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/register-playlist"); })) << route().toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("playlistField"); }));
    scene.shoot(QStringLiteral("register-playlist-tv-en"));

    // The panel itself runs but has no such list. The message must say that the address could not
    // be read, not that the password is wrong, since this form asks for none.
    scene.type(panel_.base() + QStringLiteral("/no-such-list.m3u"));
    ASSERT_TRUE(moveTo("addUserButton", Qt::Key_Down));
    int serial = Toaster::instance().serial();
    scene.key(Qt::Key_Return);
    EXPECT_TRUE(toastShown(serial, "sign_in_error", "sign_in_error_unreachable"));

    ASSERT_TRUE(moveTo("playlistField", Qt::Key_Up));
    // More backspaces than the address has characters, as its length changes with the panel's
    // address.
    erase(60);
    scene.type(panel_.base() + QStringLiteral("/get.php?username=demo&password=demo&type=m3u_plus"));
    ASSERT_TRUE(moveTo("addUserButton", Qt::Key_Down));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/welcome"); }, 20000)) << route().toStdString();
    ASSERT_TRUE(LocaleApi::getUser());
    EXPECT_TRUE(LocaleApi::getUser()->serverId->starts_with("@p"));
    // No user name was typed in this test, yet the profile has one; the link above carries it as
    // its username parameter.
    EXPECT_EQ(LocaleApi::getUser()->username(), std::optional<std::string>("demo"));
    ASSERT_TRUE(homeReady());
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("homeRow_live_channels"); }, 15000)) << "the playlist fills home";
    scene.shoot(QStringLiteral("home-by-playlist-tv-en"));
}

// On the desktop a playlist file is chosen in a file chooser; the field shows its path and the
// sign-in reads the file.
TEST_F(SignInJourney, APlaylistFileChosenOnTheDesktopSignsIn)
{
    QTemporaryDir folder;
    // The blank in the name is deliberate: the chooser works with URLs, and the path must reach
    // the field and the profile with a real blank in it.
    const QString path = folder.filePath(QStringLiteral("my list.m3u"));
    {
        // The inner block closes the file, so its content is written out before the app reads it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One live channel and one film, both with addresses on the demo panel, so that the
        // playlist has something for home to show.
        file.write("#EXTM3U\n#EXTINF:-1 group-title=\"News\",Demo One\n" + panel_.base().toUtf8() + "/live/demo/demo/1.ts\n"
                   "#EXTINF:-1 group-title=\"Films\",A Film\n" + panel_.base().toUtf8() + "/movie/demo/demo/1002.mp4\n");
    }
    auto& scene = startShell();
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/intro"); })) << route().toStdString();
    ASSERT_TRUE(moveTo("wayAddress", Qt::Key_Down, 12));
    // The two ways stand side by side: Down reaches the first one, and Right goes on to the
    // playlist.
    ASSERT_TRUE(moveTo("wayPlaylist", Qt::Key_Right, 2));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/register-playlist"); })) << route().toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("playlistField"); }));
    ASSERT_TRUE(moveTo("chooseFileButton", Qt::Key_Down, 3));
    scene.shoot(QStringLiteral("register-playlist-desktop-en"));
    scene.key(Qt::Key_Return);
    // The chooser is not an item on the screen, so it is found by its object name among the
    // children of the root and watched through its properties.
    auto* chooser = scene.root()->findChild<QObject*>(QStringLiteral("playlistFileDialog"));
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return chooser->property("visible").toBool(); })) << "Return opens the file chooser";
    scene.shoot(QStringLiteral("playlist-file-chooser-en"));
    EXPECT_EQ(chooser->property("currentFolder").toUrl(), QUrl::fromLocalFile(QDir::homePath())) << "it opens at home";
    // The user goes to the folder (the only playlist in it is listed), picks the file and opens it.
    chooser->setProperty("currentFolder", QUrl::fromLocalFile(folder.path()));
    // A fixed pause, because the chooser lists the folder in the background and the test has no
    // state to wait for. Down would select nothing in a list that is still empty.
    QTest::qWait(500);
    scene.key(Qt::Key_Down);
    QTest::qWait(100);
    scene.shoot(QStringLiteral("playlist-file-chooser-folder-en"));
    scene.key(Qt::Key_Return);
    QQuickItem* field = scene.item("playlistField");
    ASSERT_TRUE(test::waitUntil([&] { return field->property("text").toString() == path; })) << field->property("text").toString().toStdString();

    ASSERT_TRUE(moveTo("addUserButton", Qt::Key_Down, 4));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/welcome"); }, 20000)) << route().toStdString();
    ASSERT_TRUE(LocaleApi::getUser());
    EXPECT_TRUE(LocaleApi::getUser()->serverId->starts_with("@p"));
    EXPECT_EQ(LocaleApi::getUser()->username(), std::optional<std::string>("my list.m3u")) << "named after the file";
    ASSERT_TRUE(homeReady());
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("homeRow_live_channels"); }, 15000));
}

// With the mouse alone (and typing into the fields): signed in by the panel's address, a film, a
// live channel and an episode play from home.
TEST_F(SignInJourney, ByThePanelAddressWithTheMouseAFilmAChannelAndAnEpisodePlay)
{
    auto& scene = startShell();
    auto& video = MyApp::instance().videoCubit();
    // Being on the player is not enough: the position must have reached 1, so the media has to
    // have been opened and to move on. The long limit leaves time for loading.
    const auto playing = [&] { return test::waitUntil([&] { return routeIs("player") && video.isPlaying() && video.position() >= 1; }, 25000); };
    // The back arrow, or for a live channel the minimise button.
    const auto leavePlayer = [&](const char* backTo, const char* button = "backButton") {
        // The controls hide by themselves during playback, and a hidden button cannot be clicked.
        // The surface is clicked only when they are hidden.
        if (!video.showControls())
            scene.click("videoSurface");  // shows the controls
        EXPECT_TRUE(test::waitUntil([&] { return video.showControls() && scene.shown(button); })) << button;
        QTest::qWait(300);  // the controls fade in
        scene.click(button);
        return test::waitUntil([&] { return routeIs(backTo); }, 10000);
    };
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/intro"); })) << route().toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("wayAddress"); }));
    scene.click("wayAddress");
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/register-address"); })) << route().toStdString();
    // A click goes to the place where the item is at that moment. While the screen still slides
    // in, that place moves and the click could miss, so each new screen is left to settle first.
    settle();
    scene.click("addressField");
    scene.type(panel_.base());
    scene.click("usernameField");
    scene.type(QStringLiteral("demo"));
    scene.click("passwordField");
    scene.type(QStringLiteral("demo"));
    scene.click("addUserButton");
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/welcome"); })) << route().toStdString();
    ASSERT_TRUE(homeReady());

    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("card_top_rated_0"); }, 15000));
    scene.click("card_top_rated_0");
    ASSERT_TRUE(test::waitUntil([&] { return routeIs("movie-details") && scene.shown("playButton"); }, 15000));
    settle();
    scene.click("playButton");
    ASSERT_TRUE(playing()) << "the film plays";
    ASSERT_TRUE(leavePlayer("movie-details")) << route().toStdString();
    scene.click("detailsBack");
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/welcome"); })) << route().toStdString();

    // Home is shown again after the film, but its rows may need a moment, so the card is awaited
    // before the click.
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("card_live_channels_0"); }));
    scene.click("card_live_channels_0");
    ASSERT_TRUE(playing()) << "the channel plays";
    // A live channel is left by another button than a film, and it was opened from home, so the
    // route goes back to /welcome with no details screen in between.
    ASSERT_TRUE(leavePlayer("/welcome", "minimiseButton")) << route().toStdString();

    // Series through their categories: all series, the first.
    scene.click("entrySeries");
    ASSERT_TRUE(test::waitUntil([&] { return routeIs("/categories-series") && scene.shown("categoryCard_0"); })) << route().toStdString();
    settle();
    // From here each click opens the next level: category, series, details, seasons, episode.
    // Every step waits for the route and for the first item on it, because the route changes
    // before the list is filled.
    scene.click("categoryCard_0");
    ASSERT_TRUE(test::waitUntil([&] { return routeIs("series-list") && scene.shown("posterCard_0"); }, 15000)) << route().toStdString();
    settle();
    scene.click("posterCard_0");
    ASSERT_TRUE(test::waitUntil([&] { return routeIs("serie-details") && scene.shown("watchButton"); }, 15000)) << route().toStdString();
    settle();
    scene.click("watchButton");
    ASSERT_TRUE(test::waitUntil([&] { return routeIs("serie-seasons") && scene.shown("episodeCard_0"); }, 15000));
    settle();
    scene.click("episodeCard_0");
    ASSERT_TRUE(playing()) << "the episode plays";
}
