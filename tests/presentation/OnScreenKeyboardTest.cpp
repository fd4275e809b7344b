// Typing with a remote: the program's own on-screen keyboard, its keys and their moves, and a new
// subscriber who signs in by panel address and by playlist with the arrows and OK alone.
#include "main/PlatformState.h"
#include "presentation/components/OnScreenKeys.h"
#include "presentation/shell/Navigator.h"
#include "presentation/shell/Toaster.h"
#include "repository/api/BaseApi.h"
#include "repository/locale/LocaleApi.h"
#include "support/ShellFixture.h"
#include "support/Wait.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

bool routeIs(const char* route) { return Navigator::instance().currentRoute() == QLatin1String(route); }

// The label of the key the arrows are on.
QString at(const OnScreenKeys& keys) { return keys.current().label; }

// Moves with the arrows until the key labelled `label` is current; false when it is not on the
// page shown.
bool goTo(OnScreenKeys& keys, const QString& label, const std::function<void(Qt::Key)>& press)
{
    const auto& layout = keys.layout();
    for (size_t r = 0; r < layout.size(); ++r)
        for (size_t c = 0; c < layout[r].size(); ++c) {
            if (layout[r][c].label != label && layout[r][c].action != label)
                continue;
            for (int guard = 0; keys.row() != int(r) && guard < 10; ++guard)
                press(keys.row() < int(r) ? Qt::Key_Down : Qt::Key_Up);
            for (int guard = 0; keys.column() != int(c) && guard < 20; ++guard)
                press(keys.column() < int(c) ? Qt::Key_Right : Qt::Key_Left);
            return keys.row() == int(r) && keys.column() == int(c);
        }
    return false;
}

// Types `text` by moving to each key and pressing OK: shift for a capital, the other page for a
// symbol the first one lacks.
bool typeWithArrows(OnScreenKeys& keys, const QString& text, const std::function<void(Qt::Key)>& press)
{
    for (const QChar c : text) {
        const QString wanted(c);
        bool typed = false;
        for (int attempt = 0; attempt < 4 && !typed; ++attempt) {
            if (goTo(keys, wanted, press)) {
                press(Qt::Key_Return);
                typed = true;
            } else if (c.isLetter() && c.isUpper() != keys.shifted() && !keys.symbols() && goTo(keys, QStringLiteral("shift"), press)) {
                press(Qt::Key_Return);
            } else if (goTo(keys, QStringLiteral("page"), press)) {
                press(Qt::Key_Return);
            }
        }
        if (!typed)
            return false;
    }
    return true;
}

}  // namespace

// The keys themselves, pressed as the arrows and OK would.
TEST(OnScreenKeys, ArrowsMoveToTheNearestKeyAndOkTypes)
{
    OnScreenKeys keys;
    const auto press = [&](Qt::Key key) { key == Qt::Key_Return ? (void)keys.press() : (void)keys.move(key); };
    EXPECT_EQ(at(keys), QStringLiteral("q")) << "it starts on the first letter";
    EXPECT_EQ(keys.width(), 11);
    for (const auto& row : keys.layout()) {
        double width = 0;
        for (const auto& key : row)
            width += key.span;
        EXPECT_EQ(width, 11) << "rows line up";
    }

    // Up and Down go to the key whose middle is nearest: down from "p" to ":", from "m" to space.
    struct Move {
        const char* from;
        Qt::Key key;
        const char* to;
    } moves[] = {
        {"q", Qt::Key_Up, "1"},    {"p", Qt::Key_Down, ":"},   {"l", Qt::Key_Down, "m"},
        {"z", Qt::Key_Down, "@"},  {"m", Qt::Key_Down, "space_bar"}, {"/", Qt::Key_Down, "check"},
        {"a", Qt::Key_Down, "keyboard_capslock"}, {"keyboard_capslock", Qt::Key_Down, "?123"},
        {"1", Qt::Key_Left, "1"},  {"backspace", Qt::Key_Right, "backspace"}, {"1", Qt::Key_Up, "1"},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.from);
        ASSERT_TRUE(goTo(keys, QString::fromUtf8(m.from), press));
        keys.move(m.key);
        EXPECT_EQ(at(keys), QString::fromUtf8(m.to));
    }

    // Shift holds for one letter; the symbols page and back; delete; space; done.
    keys.reset(QString());
    QSignalSpy done(&keys, &OnScreenKeys::done);
    ASSERT_TRUE(typeWithArrows(keys, QStringLiteral("Ab:/?&=x"), press));
    EXPECT_EQ(keys.text(), QStringLiteral("Ab:/?&=x"));
    EXPECT_FALSE(keys.shifted());
    ASSERT_TRUE(goTo(keys, QStringLiteral("delete"), press));
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    EXPECT_EQ(keys.text(), QStringLiteral("Ab:/?&"));
    ASSERT_TRUE(goTo(keys, QStringLiteral("://"), press) || (goTo(keys, QStringLiteral("page"), press), press(Qt::Key_Return), goTo(keys, QStringLiteral("://"), press)));
    press(Qt::Key_Return);
    ASSERT_TRUE(goTo(keys, QStringLiteral("space"), press));
    press(Qt::Key_Return);
    EXPECT_EQ(keys.text(), QStringLiteral("Ab:/?&:// "));
    EXPECT_EQ(done.count(), 0);
    ASSERT_TRUE(goTo(keys, QStringLiteral("done"), press));
    EXPECT_TRUE(keys.press());
    EXPECT_EQ(done.count(), 1);

    // A keyboard plugged in types too, but no control characters; delete takes a whole
    // character, even one of two code units.
    keys.reset(QStringLiteral("ab"));
    keys.type(QStringLiteral("c\u0001\n"));
    EXPECT_EQ(keys.text(), QStringLiteral("abc"));
    keys.type(QString::fromUtf8("\xF0\x9F\x98\x80"));
    keys.erase();
    EXPECT_EQ(keys.text(), QStringLiteral("abc"));
    keys.reset(QString());
    keys.erase();
    EXPECT_EQ(keys.text(), QString());
}

namespace {

class RemoteTyping : public test::ShellFixture {
protected:
    RemoteTyping() : ShellFixture("en", true) {}
    void SetUp() override
    {
        ShellFixture::SetUp();
        // No directory: a TV set opens on the panel address.
        BaseApi::setDirectoryBase(QString());
        PlatformState::setTV(true);
    }
    void press(Qt::Key key) { scene_->key(key); }
    std::function<void(Qt::Key)> presser()
    {
        return [this](Qt::Key key) { press(key); };
    }
    // The keyboard shown and its keys; null while none is. The sheet is found from its text line
    // (a popup is no item): its keys are one of its objects.
    OnScreenKeys* shownKeys() const
    {
        QObject* sheet = shownNamed("onScreenKeyboardText");
        while (sheet && !sheet->findChild<OnScreenKeys*>(QString(), Qt::FindDirectChildrenOnly))
            sheet = sheet->parent();
        return sheet ? sheet->findChild<OnScreenKeys*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    }
    // OK on the focused field opens the keyboard; `text` is typed with the arrows and OK, then
    // done goes on to the next control.
    void typeIntoField(const char* field, const QString& text)
    {
        SCOPED_TRACE(field);
        ASSERT_TRUE(test::waitUntil([&] { return focusedNamed(field); })) << field;
        press(Qt::Key_Return);
        OnScreenKeys* keys = nullptr;
        ASSERT_TRUE(test::waitUntil([&] { return (keys = shownKeys()) != nullptr; }));
        ASSERT_TRUE(typeWithArrows(*keys, text, presser()));
        ASSERT_EQ(keys->text(), text);
        ASSERT_EQ(top(field)->property("text").toString(), text) << "the field has it as it is typed";
        ASSERT_TRUE(goTo(*keys, QStringLiteral("done"), presser()));
        press(Qt::Key_Return);
        ASSERT_TRUE(test::waitUntil([&] { return !shownKeys(); }));
    }
};

}  // namespace

TEST_F(RemoteTyping, ANewSubscriberSignsInByPanelAddressWithTheKeysAlone)
{
    auto& scene = startShell(QSize(1920, 1080));
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/register-address"); }));
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("addressField"); }));

    // Back puts the keyboard away and leaves the text as it was typed, the field focused.
    press(Qt::Key_Return);
    OnScreenKeys* keys = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (keys = shownKeys()) != nullptr; }));
    ASSERT_TRUE(typeWithArrows(*keys, QStringLiteral("x"), presser()));
    scene.shoot(QStringLiteral("on-screen-keyboard-tv-en"));
    press(Qt::Key_Back);
    ASSERT_TRUE(test::waitUntil([&] { return !shownKeys() && focusedNamed("addressField"); }));
    EXPECT_EQ(top("addressField")->property("text").toString(), QStringLiteral("x"));
    press(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return (keys = shownKeys()) != nullptr; }));
    ASSERT_TRUE(goTo(*keys, QStringLiteral("delete"), presser()));
    press(Qt::Key_Return);
    ASSERT_TRUE(goTo(*keys, QStringLiteral("done"), presser()));
    press(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return !shownKeys() && focusedNamed("usernameField"); })) << "done goes on";
    press(Qt::Key_Up);
    ASSERT_TRUE(test::waitUntil([&] { return focusedNamed("addressField"); }));

    ASSERT_NO_FATAL_FAILURE(typeIntoField("addressField", panel_.base()));
    ASSERT_NO_FATAL_FAILURE(typeIntoField("usernameField", QStringLiteral("demo")));
    // OK on the empty password field opens the keyboard; it does not send the form.
    const int serial = Toaster::instance().serial();
    ASSERT_NO_FATAL_FAILURE(typeIntoField("passwordField", QStringLiteral("demo")));
    EXPECT_EQ(Toaster::instance().serial(), serial) << "no \"missing fields\" on the way";
    ASSERT_TRUE(test::waitUntil([&] { return focusedNamed("addUserButton"); }));
    press(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/welcome"); }, 20000)) << Navigator::instance().currentRoute().toStdString();
    ASSERT_TRUE(LocaleApi::getUser());
    EXPECT_EQ(LocaleApi::getUser()->username(), std::optional<std::string>("demo"));
}

TEST_F(RemoteTyping, APlaylistAddressIsTypedWithTheKeysAlone)
{
    auto& scene = startShell(QSize(1920, 1080));
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/register-address"); }));
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("addressField"); }));
    for (int i = 0; i < 12 && !scene.focused("wayPlaylist"); ++i)
        press(Qt::Key_Down);
    ASSERT_TRUE(scene.focused("wayPlaylist"));
    press(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/register-playlist"); }));
    ASSERT_NO_FATAL_FAILURE(typeIntoField("playlistField", panel_.base() + QStringLiteral("/get.php?username=demo&password=demo&type=m3u_plus")));
    // Done went on to the guide's field; the sign-in button is below it.
    ASSERT_TRUE(test::waitUntil([&] { return focusedNamed("guideField"); }));
    for (int i = 0; i < 4 && !focusedNamed("addUserButton"); ++i)
        press(Qt::Key_Down);
    ASSERT_TRUE(focusedNamed("addUserButton"));
    press(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/welcome"); }, 20000)) << Navigator::instance().currentRoute().toStdString();
    ASSERT_TRUE(LocaleApi::getUser());
    EXPECT_TRUE(LocaleApi::getUser()->serverId->starts_with("@p"));
}
