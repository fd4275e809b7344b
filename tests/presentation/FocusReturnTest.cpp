// Keyboard and remote alone: every dialog and sheet hands the focus back to the control that
// opened it when it closes (by Back, by its close button, by a choice), and the next key goes on
// from there. On the desktop and on a TV set, in the real shell against the demo panel; at an X
// display a screen reader listening over AT-SPI hears where the focus went.
#include "logic/blocs/CatalogueBlocs.h"
#include "logic/cubits/VideoCubit.h"
#include "logic/live/EpgStore.h"
#include "main/MyApp.h"
#include "platform/window/WindowControl.h"
#include "presentation/shell/Navigator.h"
#include "repository/locale/LocaleApi.h"
#include "presentation/shell/Toaster.h"
#include "support/ScreenReaderListener.h"
#include "support/ShellFixture.h"
#include "support/TemporaryHome.h"
#include "support/Wait.h"

#include <QCoro/QCoroTask>
#include <QAccessible>
#include <QJsonObject>
#include <QPointer>
#include <QQuickWindow>
#include <functional>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

bool routeIs(const char* route) { return Navigator::instance().currentRoute() == QLatin1String(route); }

class FocusReturn : public test::ShellFixture {
protected:
    // A panel without a full guide: no import in the background makes the guide's rows anew
    // while a test is on them.
    explicit FocusReturn(bool tv = false) : ShellFixture("en", tv, {QStringLiteral("--no-xmltv")}), tv_(tv) {}
    void SetUp() override
    {
        ShellFixture::SetUp();
        // At a desktop with its accessibility bus (the X display run), a screen reader listens.
        if (qEnvironmentVariableIsSet("QUORVEL_SCREEN_READER")) {
            reader_ = std::make_unique<test::ScreenReaderListener>();
            ASSERT_TRUE(reader_->listening()) << "no accessibility bus to listen on";
        }
    }
    void TearDown() override
    {
        reader_.reset();
        ShellFixture::TearDown();
    }
    // The name a screen reader reads the control by.
    static QString spokenName(QQuickItem* control)
    {
        QAccessibleInterface* node = control ? QAccessible::queryAccessibleInterface(control) : nullptr;
        return node ? node->text(QAccessible::Name) : QString();
    }
    // With a screen reader listening: it heard the focus come to the control, by its name.
    void expectHeard(const char* control)
    {
        if (!reader_)
            return;
        const QString name = spokenName(shownNamed(control));
        EXPECT_FALSE(name.isEmpty()) << control;
        EXPECT_TRUE(test::waitUntil([&] { return reader_->heard().contains(name); }, 5000))
            << "heard " << reader_->heard().join(QStringLiteral(" | ")).toStdString() << "; wanted " << name.toStdString();
    }
    std::unique_ptr<test::ScreenReaderListener> reader_;

    QQuickItem* focusedItem() const { return scene_->view().activeFocusItem(); }
    bool focusInPopup() const
    {
        for (QQuickItem* p = focusedItem(); p; p = p->parentItem())
            if (p->inherits("QQuickPopupItem"))
                return p->isVisible();
        return false;
    }
    // The focused control's name, for the failure message.
    std::string focusName() const
    {
        QQuickItem* f = focusedItem();
        return f ? (f->objectName().isEmpty() ? std::string(f->metaObject()->className()) : f->objectName().toStdString()) : "(none)";
    }
    // The control the focus is on: the focused item or the nearest focus target around it (a
    // card's button has the focus of the card around it too).
    bool onTarget(const char* name) const
    {
        for (QQuickItem* p = focusedItem(); p; p = p->parentItem())
            if (p->property("focusTarget").toBool())
                return p->objectName() == QLatin1String(name);
        return false;
    }
    Qt::Key back() const { return tv_ ? Qt::Key_Back : Qt::Key_Escape; }

    // The demo profile saved; the program starts on "Who is watching?", its card focused.
    void toProfiles()
    {
        signInToDemo();
        UserModel saved = *LocaleApi::getUser();
        ASSERT_TRUE(QCoro::waitFor(LocaleApi::addUserToList(std::move(saved))));
        startShell(QSize(1920, 1080));
        ASSERT_TRUE(test::waitUntil([] { return routeIs("/users-list"); }, 20000));
        ASSERT_TRUE(test::waitUntil([&] { return onTarget("profileCard0"); }));
    }
    void toSettings()
    {
        signInToDemo();
        startShell(QSize(1920, 1080));
        ASSERT_TRUE(test::waitUntil([] { return routeIs("/welcome"); }, 20000));
        focusTop("tileSettings");
        scene_->key(Qt::Key_Return);
        ASSERT_TRUE(test::waitUntil([] { return routeIs("/settings"); }));
        ASSERT_TRUE(test::waitUntil([&] { return top("rowLanguage") && top("rowLanguage")->isVisible(); }));
    }
    // OK on `opener` opens something that takes the focus; `close` shuts it; the focus is back on
    // the opener, and the next arrow (`onward`, and back the other way) moves it on to another
    // control of the screen.
    void opensAndGivesBack(const char* opener, const std::function<void()>& close, Qt::Key onward = Qt::Key_Down)
    {
        SCOPED_TRACE(opener);
        focusTop(opener);
        scene_->key(Qt::Key_Return);
        ASSERT_TRUE(test::waitUntil([&] { return focusInPopup(); })) << "focus on " << focusName();
        if (reader_)
            reader_->clear();
        close();
        ASSERT_TRUE(test::waitUntil([&] { return !focusInPopup() && focusedNamed(opener); })) << "focus on " << focusName();
        expectHeard(opener);
        scene_->shoot(QStringLiteral("focus-after-") + QString::fromLatin1(opener) + (tv_ ? QStringLiteral("-tv") : QString()));
        scene_->key(onward);
        ASSERT_TRUE(test::waitUntil([&] { return !focusedNamed(opener); })) << "the next key goes on; focus on " << focusName();
        QQuickItem* next = focusedItem();
        ASSERT_NE(next, nullptr);
        EXPECT_TRUE(next->property("focusTarget").toBool()) << focusName();
        scene_->key(onward == Qt::Key_Down ? Qt::Key_Up : Qt::Key_Down);
        ASSERT_TRUE(test::waitUntil([&] { return focusedNamed(opener); })) << "focus on " << focusName();
    }
    std::function<void()> pressing(Qt::Key key)
    {
        return [this, key] { scene_->key(key); };
    }
    std::function<void()> activating(const char* name)
    {
        return [this, name] {
            QQuickItem* control = nullptr;
            ASSERT_TRUE(test::waitUntil([&] { return (control = shownNamed(name)) != nullptr; })) << name;
            QMetaObject::invokeMethod(control, "forceActiveFocus");
            ASSERT_TRUE(test::waitUntil([&] { return control->hasActiveFocus(); })) << name;
            scene_->key(Qt::Key_Return);
        };
    }

    void everySettingsDialogGivesTheFocusBack()
    {
        const test::TemporaryHome user;  // where backups go
        ASSERT_NO_FATAL_FAILURE(toSettings());
        // Choice sheets: closed by Back, and by a choice.
        ASSERT_NO_FATAL_FAILURE(opensAndGivesBack("rowLanguage", pressing(back())));
        ASSERT_NO_FATAL_FAILURE(opensAndGivesBack("rowPlayer", pressing(back())));
        ASSERT_NO_FATAL_FAILURE(opensAndGivesBack("rowPlayer", pressing(Qt::Key_Return)));
        ASSERT_NO_FATAL_FAILURE(opensAndGivesBack("rowAutoRefresh", pressing(back())));
        // The profiles' dialog: by Back and by its ✕.
        ASSERT_NO_FATAL_FAILURE(opensAndGivesBack("rowManageUsers", pressing(back())));
        ASSERT_NO_FATAL_FAILURE(opensAndGivesBack("rowManageUsers", activating("manageUsersClose")));
        // The last row: the next key goes up. Closing rebuilds the screen at the new text size.
        ASSERT_NO_FATAL_FAILURE(opensAndGivesBack("rowAccessibility", pressing(back()), Qt::Key_Up));
        ASSERT_NO_FATAL_FAILURE(opensAndGivesBack("rowGuideSource", pressing(back())));
        // The restore sheets: a backup, then how; Back from the second one.
        focusTop("rowBackupExport");
        const int serial = Toaster::instance().serial();
        scene_->key(Qt::Key_Return);
        ASSERT_TRUE(test::waitUntil([&] { return Toaster::instance().serial() > serial && Toaster::instance().titleKey() == QLatin1String("backup_written"); }));
        ASSERT_TRUE(focusedNamed("rowBackupExport"));
        ASSERT_NO_FATAL_FAILURE(opensAndGivesBack("rowBackupImport", [this] {
            scene_->key(Qt::Key_Return);  // the newest backup, focused
            ASSERT_TRUE(test::waitUntil([&] { return focusedNamed("choice_merge"); })) << focusName();
            scene_->key(back());
        }));
    }
    void theGuidesProgrammeSheetGivesTheFocusBack()
    {
        signInToDemo();
        startShell(QSize(1920, 1080));
        ASSERT_TRUE(test::waitUntil([] {
            const auto& live = MyApp::instance().liveCatyBloc().state();
            return routeIs("/welcome") && live.status == CatalogueStatus::Success && !live.channels.empty();
        }, 20000));
        Navigator::instance().push(QStringLiteral("/epg-grid"));
        ASSERT_TRUE(test::waitUntil([] { return routeIs("/epg-grid"); }));
        QQuickItem* screen = nullptr;
        ASSERT_TRUE(test::waitUntil([&] { return (screen = top("epgGridScreen")) != nullptr; }));
        auto* guide = screen->property("guide").value<QObject*>();
        ASSERT_TRUE(test::waitUntil([&] { return guide->property("status").toString() == QLatin1String("ready"); }))
            << guide->property("status").toString().toStdString();
        QByteArray cell;
        // Once the rows on screen have their programmes from this panel (a row filled later, or
        // filled again over what an earlier test left, makes its cells anew).
        auto& store = EpgStore::instance();
        const auto askedThisPanel = [&] {
            for (const auto& request : panel_.requests())
                if (request.toObject().value(QStringLiteral("target")).toString().contains(QStringLiteral("get_short_epg")))
                    return true;
            return false;
        };
        ASSERT_TRUE(test::waitUntil([&] {
            if (!askedThisPanel() || store.inFlight() > 0 || store.queued() > 0)
                return false;
            for (int i = 0; i < 400 && cell.isEmpty(); ++i)
                if (const QByteArray name = "epgCell_0_" + QByteArray::number(i); top(name.constData()))
                    cell = name;
            return !cell.isEmpty();
        }, 15000));
        focusTop(cell.constData());
        QPointer<QQuickItem> opener = top(cell.constData());
        scene_->key(Qt::Key_Return);
        ASSERT_TRUE(test::waitUntil([&] { return focusedNamed("watchChannelButton"); }));
        if (reader_)
            reader_->clear();
        scene_->key(back());
        ASSERT_TRUE(test::waitUntil([&] { return focusedNamed(cell.constData()); })) << "focus on " << focusName() << " opener alive " << !opener.isNull();
        expectHeard(cell.constData());
        EXPECT_TRUE(routeIs("/epg-grid")) << "Back closed the sheet only";
        scene_->key(Qt::Key_Down);
        ASSERT_TRUE(test::waitUntil([&] { return !focusedNamed(cell.constData()) && focusedItem() && focusedItem()->property("focusTarget").toBool(); }))
            << "focus on " << focusName();
    }

    // A film playing, paused, with the player's controls holding the focus (Tab moves into
    // them on a computer; on a TV set the shown controls have it).
    void toFilmPlayer()
    {
        signInToDemo();
        startShell(QSize(1920, 1080));
        ASSERT_TRUE(test::waitUntil([] {
            const auto& movies = MyApp::instance().movieCatyBloc().state();
            return routeIs("/welcome") && movies.status == CatalogueStatus::Success && !movies.channels.empty();
        }, 20000));
        Navigator::instance().push(QStringLiteral("/categories-movie"));
        ASSERT_TRUE(test::waitUntil([&] { return routeIs("/categories-movie") && onTarget("categoryCard_0"); }, 10000));
        scene_->key(Qt::Key_Return);
        ASSERT_TRUE(test::waitUntil([&] { return routeIs("movie-list") && onTarget("posterCard_0"); }, 10000));
        scene_->key(Qt::Key_Return);
        ASSERT_TRUE(test::waitUntil([&] { return routeIs("movie-details") && onTarget("playButton"); }, 10000));
        scene_->key(Qt::Key_Return);
        auto& video = MyApp::instance().videoCubit();
        ASSERT_TRUE(test::waitUntil([&] { return routeIs("player") && video.isPlaying() && video.position() >= 1; }, 20000));
        QQuickItem* controls = top("onDemandControls");
        ASSERT_NE(controls, nullptr);
        QMetaObject::invokeMethod(controls->property("player").value<QObject*>(), "togglePlay");
        ASSERT_TRUE(test::waitUntil([&] { return !video.isPlaying(); }));
        ASSERT_TRUE(test::waitUntil([&] {
            if (!video.showControls())
                video.toggleControls(true);
            return video.showControls();
        }));
        if (!tv_)
            scene_->key(Qt::Key_Tab);
        ASSERT_TRUE(test::waitUntil([&] { return onTarget("playPauseButton") || (focusedItem() && focusedItem()->property("focusTarget").toBool()); }))
            << "focus on " << focusName();
    }
    // The player's options open from "more"; each sheet they open gives the focus back to it.
    void thePlayersSheetsGiveTheFocusBack()
    {
        ASSERT_NO_FATAL_FAILURE(toFilmPlayer());
        const auto backToMore = [&](const char* what) {
            SCOPED_TRACE(what);
            ASSERT_TRUE(test::waitUntil([&] { return !focusInPopup() && focusedNamed("moreButton"); })) << "focus on " << focusName();
            expectHeard("moreButton");
            EXPECT_TRUE(routeIs("player"));
            scene_->key(Qt::Key_Left);
            ASSERT_TRUE(test::waitUntil([&] { return !focusedNamed("moreButton") && focusedItem() && focusedItem()->property("focusTarget").toBool(); }))
                << "the next key goes on; focus on " << focusName();
        };
        // The options panel itself, closed by Back.
        focusTop("moreButton");
        if (reader_)
            reader_->clear();
        scene_->key(Qt::Key_Return);
        ASSERT_TRUE(test::waitUntil([&] { return focusInPopup(); })) << "focus on " << focusName();
        scene_->key(back());
        ASSERT_NO_FATAL_FAILURE(backToMore("options"));
        // A sheet the options open, closed by Back.
        for (const char* option : {"option_sleep_timer", "option_stream_info", "option_stream_quality"}) {
            SCOPED_TRACE(option);
            focusTop("moreButton");
            scene_->key(Qt::Key_Return);
            ASSERT_NO_FATAL_FAILURE(activating(option)());
            ASSERT_TRUE(test::waitUntil([&] { return focusInPopup() && !shownNamed("optionsPanel"); })) << "focus on " << focusName();
            if (reader_)
                reader_->clear();
            scene_->key(back());
            ASSERT_NO_FATAL_FAILURE(backToMore(option));
        }
        scene_->shoot(QStringLiteral("focus-after-player-sheets") + (tv_ ? QStringLiteral("-tv") : QString()));
    }

    bool tv_;
};

class FocusReturnTv : public FocusReturn {
protected:
    FocusReturnTv() : FocusReturn(true) {}
};

}  // namespace

TEST_F(FocusReturn, EverySettingsDialogAndSheetGivesTheFocusBack) { everySettingsDialogGivesTheFocusBack(); }
TEST_F(FocusReturnTv, EverySettingsDialogAndSheetGivesTheFocusBackWithTheRemote) { everySettingsDialogGivesTheFocusBack(); }
TEST_F(FocusReturn, TheGuidesProgrammeSheetGivesTheFocusBack) { theGuidesProgrammeSheetGivesTheFocusBack(); }
TEST_F(FocusReturn, ThePlayersSheetsGiveTheFocusBack) { thePlayersSheetsGiveTheFocusBack(); }
TEST_F(FocusReturnTv, ThePlayersSheetsGiveTheFocusBackWithTheRemote) { thePlayersSheetsGiveTheFocusBack(); }
TEST_F(FocusReturnTv, TheGuidesProgrammeSheetGivesTheFocusBackWithTheRemote) { theGuidesProgrammeSheetGivesTheFocusBack(); }

// "Who is watching?" with one saved profile: the card's remove button is reached with Right and
// gives the card back with Left and Down; Up goes on above.
TEST_F(FocusReturn, AProfileCardsRemoveButtonGivesTheCardBack)
{
    ASSERT_NO_FATAL_FAILURE(toProfiles());
    for (const Qt::Key back : {Qt::Key_Left, Qt::Key_Down}) {
        scene_->key(Qt::Key_Right);
        ASSERT_TRUE(test::waitUntil([&] { return onTarget("profileCard0Delete"); })) << "focus on " << focusName();
        scene_->key(back);
        ASSERT_TRUE(test::waitUntil([&] { return onTarget("profileCard0"); })) << "focus on " << focusName();
    }
    scene_->key(Qt::Key_Right);
    ASSERT_TRUE(test::waitUntil([&] { return onTarget("profileCard0Delete"); }));
    scene_->key(Qt::Key_Up);
    ASSERT_TRUE(test::waitUntil([&] { return !onTarget("profileCard0Delete") && !onTarget("profileCard0"); })) << "focus on " << focusName();
    EXPECT_FALSE(focusInPopup()) << "no \"Remove profile?\" on the way";
}

// F11 puts the window into full screen and takes it out again, whatever has the focus.
TEST_F(FocusReturn, F11TogglesFullScreen)
{
    signInToDemo();
    startShell(QSize(1280, 720));
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/welcome"); }, 20000));
    WindowControl::instance().attach(&scene_->view());
    focusTop("tileSettings");
    ASSERT_FALSE(WindowControl::instance().isFullScreen());
    scene_->key(Qt::Key_F11);
    ASSERT_TRUE(test::waitUntil([] { return WindowControl::instance().isFullScreen(); }));
    scene_->key(Qt::Key_F11);
    ASSERT_TRUE(test::waitUntil([] { return !WindowControl::instance().isFullScreen(); }));
    WindowControl::instance().attach(nullptr);
}

// Back on home asks before leaving; Back again keeps home with the focus where it was; leaving
// shows "Who is watching?" read anew, with every saved profile.
TEST_F(FocusReturn, BackOnHomeAsksBeforeLeavingToTheProfiles)
{
    ASSERT_NO_FATAL_FAILURE(toProfiles());
    scene_->key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/welcome"); }, 20000));
    focusTop("tileSettings");
    scene_->key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return focusInPopup(); })) << "asked first; focus on " << focusName();
    EXPECT_TRUE(routeIs("/welcome"));
    scene_->key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return !focusInPopup() && focusedNamed("tileSettings"); })) << "focus on " << focusName();
    EXPECT_TRUE(routeIs("/welcome"));

    // A second profile saved meanwhile shows once home is left.
    UserModel other = UserModel::parse(R"({"user_info":{"username":"second","password":"second","status":"Active"},)"
                                       R"("server_info":{"server_url":"http://127.0.0.1:9"},"server_id":"1"})");
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::addUserToList(std::move(other))));
    scene_->key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return focusedNamed("confirmCancel"); })) << "focus on " << focusName();
    // Right to "leave" (pressed again while the dialog still comes in, at an X display).
    ASSERT_TRUE(test::waitUntil([&] {
        if (!focusedNamed("confirmAccept"))
            scene_->key(Qt::Key_Right);
        return focusedNamed("confirmAccept");
    }, 3000)) << "focus on " << focusName();
    scene_->key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/users-list"); }, 20000));
    ASSERT_TRUE(test::waitUntil([&] { return shownNamed("profileCard1") != nullptr; })) << "read anew: both profiles";
}
