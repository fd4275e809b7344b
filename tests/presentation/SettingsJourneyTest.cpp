// Settings, the speed test, notifications and support in the real shell against the demo panel,
// driven with real key events: each row writes its preference and the change shows where it
// takes effect.
#include "helpers/ParentalLock.h"
#include "logic/library/OwnChannelList.h"
#include "repository/models/json/JsonText.h"
#include "repository/locale/Storage.h"
#include "repository/locale/ProfileKey.h"
#include "presentation/shell/Toaster.h"
#include "logic/cubits/LibraryCubits.h"
#include "logic/recording/Recording.h"
#include "logic/player/LiveTimeshift.h"
#include "logic/guide/GuideService.h"
#include "logic/live/EpgStore.h"
#include "helpers/SettingsStore.h"
#include "logic/player/PlayerSource.h"
#include "logic/player/SubtitleStylePrefs.h"
#include "logic/blocs/CatalogueBlocs.h"
#include "main/MyApp.h"
#include "main/Translations.h"
#include "presentation/settings/BackupController.h"
#include "presentation/shell/Navigator.h"
#include "presentation/shell/Shell.h"
#include "repository/api/CacheManager.h"
#include "repository/api/ServerSession.h"
#include "repository/locale/DownloadLocale.h"
#include "repository/locale/LocaleApi.h"
#include "support/LogCapture.h"
#include "support/ShellFixture.h"
#include "support/TemporaryHome.h"
#include "support/Wait.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QSignalSpy>
#include <functional>
#include <QTemporaryDir>
#include <QCoro/QCoroTask>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

bool routeIs(const char* route) { return Navigator::instance().currentRoute() == QLatin1String(route); }

class SettingsJourney : public test::ShellFixture {
protected:
    explicit SettingsJourney(const char* language = "en", bool tv = false) : ShellFixture(language, tv) {}
    test::QuickScene& home()
    {
        auto& scene = startShell();
        EXPECT_TRUE(test::waitUntil([] { return routeIs("/welcome"); }, 20000));
        return scene;
    }
    // A control anywhere on screen (sheets and dialogs live above the screens).
    void focusOn(const char* name)
    {
        QQuickItem* item = nullptr;
        ASSERT_TRUE(test::waitUntil([&] {
            item = top(name);
            if (!item || !item->isVisible())
                item = shownNamed(name);
            return item && item->isVisible();
        })) << name;
        QMetaObject::invokeMethod(item, "forceActiveFocus");
        ASSERT_TRUE(test::waitUntil([&] { return item->hasActiveFocus(); })) << name;
    }
    void press(const char* name)
    {
        focusOn(name);
        scene_->key(Qt::Key_Return);
    }
    // A favourite channel, a film's progress and a hidden group: what a backup must bring back.
    void fillLibrary()
    {
        auto& app = MyApp::instance();
        const LiveList channels = LiveList::parse(R"([{"name":"Kept News","stream_id":7,"category_id":"1"}])");
        ChannelLive channel = channels[0];
        QCoro::waitFor(app.favoritesCubit().addLive(channel, true));
        WatchingModel progress;
        progress.streamId = "501";
        progress.title = "Kept Film";
        progress.sliderValue = 600;
        progress.durationStrm = 5400;
        progress.stream = "movie/501.mp4";
        QCoro::waitFor(app.watchingCubit().addMovie(progress));
        OwnChannelList::instance().setGroupHidden(QStringLiteral("live"), QStringLiteral("2"), true);
    }
    // The library read again from what is stored: none of it.
    void expectLibraryEmpty()
    {
        auto& app = MyApp::instance();
        OwnChannelList::instance().reload();
        QCoro::waitFor(app.favoritesCubit().initialData());
        QCoro::waitFor(app.watchingCubit().initialData());
        ASSERT_TRUE(app.favoritesCubit().state().lives.empty());
        ASSERT_FALSE(OwnChannelList::instance().groupHidden(QStringLiteral("live"), QStringLiteral("2")));
    }
    // All of it, in the running program.
    void expectLibraryBack()
    {
        auto& app = MyApp::instance();
        ASSERT_TRUE(test::waitUntil([&] { return app.favoritesCubit().state().lives.size() == 1 && !app.watchingCubit().state().movies.empty(); }));
        EXPECT_EQ(json::toQString(app.favoritesCubit().state().lives[0].name()), QStringLiteral("Kept News"));
        EXPECT_EQ(app.watchingCubit().state().movies[0].title, "Kept Film");
        EXPECT_TRUE(OwnChannelList::instance().groupHidden(QStringLiteral("live"), QStringLiteral("2")));
    }
    // Opens a choice row's sheet and picks `value` in it.
    void choose(const char* row, const char* value)
    {
        press(row);
        const QString option = QStringLiteral("choice_") + QString::fromLatin1(value);
        press(qPrintable(option));
        ASSERT_TRUE(test::waitUntil([&] {
            QQuickItem* item = scene_->item(option);
            return !item || !item->isVisible();
        })) << "the sheet closes";
    }
    QString rowValue(const char* row) const { return top(row)->property("value").toString(); }
    // A signed-in profile whose panel is `serverUrl` (a named record: coroutine arguments must
    // not be temporaries).
    void useServer(const QString& serverUrl)
    {
        const UserModel user = UserModel::parse(json::dump({{"user_info", {{"username", "demo"}, {"password", "demo"}}},
                                                            {"server_info", {{"server_url", serverUrl.toStdString()}}},
                                                            {"server_id", "1"}}));
        ASSERT_TRUE(QCoro::waitFor(LocaleApi::saveUser(user)));
    }
    QObject* speedTest() const { return top("speedTestScreen")->property("test").value<QObject*>(); }
    void runSpeedTest(test::QuickScene& scene)
    {
        press("speedStart");
        ASSERT_TRUE(test::waitUntil([&] {
            const QString state = speedTest()->property("state").toString();
            return state == QLatin1String("done") || state == QLatin1String("failed");
        }, 30000));
        (void)scene;
    }
};

}  // namespace

// A profile's library leaves in a backup file and comes back: favourites, progress and the own
// channel list are written to the documents folder from the settings screen; the profile loses
// them (as when it is removed and signed in again); restoring by remote, merged, brings them
// back into the running program.
TEST_F(SettingsJourney, ABackupBringsTheLibraryBack)
{
    const test::TemporaryHome user;
    signInToDemo();
    auto& scene = home();
    auto& app = MyApp::instance();
    fillLibrary();

    press("tileSettings");
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/settings"); }));
    press("rowBackupExport");
    const QString documents = QDir(user.path()).filePath(QStringLiteral("Documents"));
    ASSERT_TRUE(test::waitUntil([&] { return !QDir(documents).entryList(QDir::Files).isEmpty(); }));
    const QString file = QDir(documents).filePath(QDir(documents).entryList(QDir::Files).first());
    EXPECT_TRUE(file.contains(QStringLiteral("Quorvel backup demo "))) << file.toStdString();
    EXPECT_TRUE(test::waitUntil([] { return Toaster::instance().titleKey() == QLatin1String("backup_written"); }));

    // The profile's library is gone.
    for (const char* suffix : {"fav-lives", "watch-movies", "channel-list"})
        Storage::container(QString::fromLatin1(Storage::kFavorites)).remove(currentProfileKey(suffix));
    ASSERT_NO_FATAL_FAILURE(expectLibraryEmpty());

    // By remote: the row, the newest backup (focused), then "merge" (focused).
    press("rowBackupImport");
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused(("choice_" + file).toUtf8().constData()); }));
    scene.shoot(QStringLiteral("settings-backup-files"));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("choice_merge"); }));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return Toaster::instance().titleKey() == QLatin1String("restore_done"); }));
    ASSERT_NO_FATAL_FAILURE(expectLibraryBack());

    // A file that is no backup is refused with its reason, and nothing changes.
    test::writeFile(QDir(documents).filePath(QStringLiteral("Quorvel backup broken.json")), "{\"format\":\"quorvel-backup\",\"version\":9}");
    press("rowBackupImport");
    const QString broken = QDir(documents).filePath(QStringLiteral("Quorvel backup broken.json"));
    press(("choice_" + broken).toUtf8().constData());
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("choice_replace") || scene.focused("choice_merge"); }));
    press("choice_replace");
    ASSERT_TRUE(test::waitUntil([&] { return Toaster::instance().titleKey() == QLatin1String("restore_failed"); }));
    EXPECT_TRUE(Toaster::instance().messageKey().contains(QStringLiteral("newer version"))) << Toaster::instance().messageKey().toStdString();
    EXPECT_EQ(app.favoritesCubit().state().lives.size(), 1u);
}

// Stretching a passphrase's key takes a good part of a second: sealing, a wrong passphrase and
// the right one each come back later, told by `finished`, while the interface goes on.
TEST_F(SettingsJourney, ABackupIsSealedAndOpenedAwayFromTheInterface)
{
    const test::TemporaryHome user;
    signInToDemo();
    fillLibrary();
    BackupController backups;
    QSignalSpy finished(&backups, &BackupController::finished);
    const QString passphrase = QStringLiteral("kitchen table 42");

    ASSERT_TRUE(backups.exportNow(passphrase));
    EXPECT_TRUE(backups.busy());
    EXPECT_EQ(finished.count(), 0) << "the seal is made on a worker";
    EXPECT_FALSE(backups.exportNow(passphrase)) << "one at a time";
    ASSERT_TRUE(test::waitUntil([&] { return finished.count() == 1; }, 30000));
    EXPECT_TRUE(finished.last().at(0).toBool());
    EXPECT_FALSE(backups.busy());
    const QString file = backups.written();
    ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_TRUE(test::readFile(file).contains("\"account\""));

    struct Case {
        const char* name;
        QString passphrase;
        bool taken;
        const char* refusal;
    } cases[] = {
        {"a wrong passphrase", QStringLiteral("not the one at all"), false, "does not open"},
        {"the right one", passphrase, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = finished.count();
        ASSERT_TRUE(backups.restore(file, false, c.passphrase));
        EXPECT_TRUE(backups.busy());
        EXPECT_EQ(finished.count(), before) << "the key is stretched on a worker";
        ASSERT_TRUE(test::waitUntil([&] { return finished.count() == before + 1; }, 30000));
        EXPECT_EQ(finished.last().at(0).toBool(), c.taken);
        EXPECT_TRUE(backups.refusal().contains(QLatin1String(c.refusal))) << backups.refusal().toStdString();
        // Done once the restored account is kept as well.
        ASSERT_TRUE(test::waitUntil([&] { return !backups.busy(); }, 30000));
    }
    EXPECT_TRUE(test::waitUntil([] { return Toaster::instance().titleKey() == QLatin1String("restore_done_account"); }));

    // Nobody signed in: nothing to back up, said at once.
    QCoro::waitFor(LocaleApi::logOut());
    ASSERT_FALSE(LocaleApi::getUser());
    EXPECT_FALSE(backups.exportNow(passphrase));
    EXPECT_FALSE(backups.refusal().isEmpty());
}

// The whole way of a user who moves: the library and the account leave in a backup sealed with a
// passphrase; the user signs out and removes the profile; on the new start (its library gone, as
// on a new machine) the user signs in again with the server number, and restoring the backup
// with its passphrase brings favourites, progress, the hidden group and the saved account back.
TEST_F(SettingsJourney, AProfileRemovedAndSignedInAgainGetsItsLibraryBackFromASealedBackup)
{
    const test::TemporaryHome user;
    signInToDemo();
    UserModel saved = *LocaleApi::getUser();  // among the saved profiles, as a sign-in on the screens leaves it
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::addUserToList(std::move(saved))));
    auto& scene = startShell();
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/users-list"); }, 20000));
    press("profileCard0");
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/welcome"); }, 20000));
    auto& app = MyApp::instance();
    fillLibrary();

    // The sealed backup: a passphrase too short, then one typed twice.
    press("tileSettings");
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/settings"); }));
    press("rowBackupExportSealed");
    ASSERT_TRUE(test::waitUntil([&] { return focusedNamed("backupPassphraseInput"); }));
    scene.type(QStringLiteral("short"));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return focusedNamed("backupPassphraseAgainInput"); })) << "Enter moves on to the repeated passphrase";
    scene.type(QStringLiteral("short"));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return shownNamed("backupPassphraseProblem"); }));
    EXPECT_TRUE(shownNamed("backupPassphraseProblem")->property("text").toString().contains(QStringLiteral("8")));
    const QString documents = QDir(user.path()).filePath(QStringLiteral("Documents"));
    EXPECT_TRUE(QDir(documents).entryList(QDir::Files).isEmpty());
    focusOn("backupPassphraseInput");
    scene.type(QStringLiteral(" and longer"));
    focusOn("backupPassphraseAgainInput");
    scene.type(QStringLiteral(" and longer"));
    scene.shoot(QStringLiteral("settings-backup-sealed"));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return !QDir(documents).entryList(QDir::Files).isEmpty(); }));
    ASSERT_TRUE(test::waitUntil([&] { return !shownNamed("backupPassphraseInput"); }));
    const QString file = QDir(documents).filePath(QDir(documents).entryList(QDir::Files).first());
    const QByteArray text = test::readFile(file);
    EXPECT_TRUE(text.contains("\"account\"")) << "the account went along";
    EXPECT_FALSE(text.contains(panel_.base().toUtf8())) << "sealed: not even the server shows";

    // Signed out and removed through the screens.
    const std::optional<UserModel> leaving = LocaleApi::getUser();
    press("rowManageUsers");
    press("manageAddUser");
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/users-list"); }, 15000)) << Navigator::instance().currentRoute().toStdString();
    ASSERT_FALSE(LocaleApi::getUser());
    press("profileCard0Delete");
    press("confirmAccept");
    ASSERT_TRUE(test::waitUntil([] { return LocaleApi::getAllUsers().empty(); }));
    // The new machine has none of the library.
    for (const char* suffix : {"fav-lives", "watch-movies", "channel-list"})
        Storage::container(QString::fromLatin1(Storage::kFavorites)).remove(profileKey(leaving, suffix));
    press("emptyAddUser");

    // Signed in again with the server number.
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/intro"); }));
    focusOn("serverNumberField");
    scene.type(QStringLiteral("1"));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/register"); }));
    focusOn("usernameField");
    scene.type(QStringLiteral("demo"));
    focusOn("passwordField");
    scene.type(QStringLiteral("demo"));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/welcome"); }, 20000))
        << Navigator::instance().currentRoute().toStdString() << " " << Toaster::instance().messageKey().toStdString();
    test::waitUntil([&] { return scene.shown("refreshRow_live"); }, 5000);
    ASSERT_TRUE(test::waitUntil([&] { return !scene.shown("refreshRow_live"); }, 30000));
    ASSERT_NO_FATAL_FAILURE(expectLibraryEmpty());  // the signed-in profile starts empty

    // Restored: the backup, "merge", then its passphrase, a wrong one first.
    press("tileSettings");
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/settings"); }));
    press("rowBackupImport");
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused(("choice_" + file).toUtf8().constData()); }));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("choice_merge"); }));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return focusedNamed("backupPassphraseInput"); }));
    EXPECT_FALSE(shownNamed("backupPassphraseAgain"));
    scene.type(QStringLiteral("not the one"));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return shownNamed("backupPassphraseProblem"); }));
    EXPECT_TRUE(shownNamed("backupPassphraseProblem")->property("text").toString().contains(QStringLiteral("does not open")));
    EXPECT_TRUE(app.favoritesCubit().state().lives.empty()) << "a wrong passphrase writes nothing";
    focusOn("backupPassphraseInput");
    for (int i = 0; i < 11; ++i)
        scene.key(Qt::Key_Backspace);
    scene.type(QStringLiteral("short and longer"));
    scene.shoot(QStringLiteral("settings-backup-restore-account"));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return Toaster::instance().titleKey() == QLatin1String("restore_done_account"); }));
    ASSERT_NO_FATAL_FAILURE(expectLibraryBack());
    ASSERT_TRUE(test::waitUntil([] { return LocaleApi::getAllUsers().size() == 1; }));
    EXPECT_EQ(LocaleApi::getAllUsers()[0].userInfo->password(), "demo");
    EXPECT_EQ(LocaleApi::getUser()->username().value_or(""), "demo");
}

TEST_F(SettingsJourney, EveryRowWritesItsPreferenceAndTheChangeShows)
{
    signInToDemo();
    auto& scene = home();
    CacheManager::instance().write(QStringLiteral("a kept answer"), QByteArray(5000, 'x'));
    press("tileSettings");
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/settings"); }));
    EXPECT_TRUE(top("settingsSupport")->isVisible()) << "the demo provider has support contacts";
    scene.shoot(QStringLiteral("settings-en"));

    choose("rowAutoRefresh", "7");
    EXPECT_EQ(LocaleApi::getAutoRefreshInterval(), 7);
    EXPECT_EQ(rowValue("rowAutoRefresh"), QStringLiteral("Every week"));

    choose("rowPlayer", "vlc");
    EXPECT_EQ(LocaleApi::getPlayerType(), QStringLiteral("vlc"));
    EXPECT_EQ(PlayerBackends::chosen(), QStringLiteral("vlc")) << "the next stream plays on it";
    EXPECT_EQ(rowValue("rowPlayer"), QStringLiteral("VLC"));
    choose("rowPlayer", "mpv");

    EXPECT_EQ(rowValue("rowStreamFormat"), QStringLiteral("Default"));
    choose("rowStreamFormat", "ts");
    EXPECT_EQ(LocaleApi::getStreamFormat(), QStringLiteral("ts"));
    EXPECT_EQ(rowValue("rowStreamFormat"), QStringLiteral("TS"));

    choose("rowBackBuffer", "60");
    EXPECT_EQ(TimeshiftPrefs::minutes(), 60);
    EXPECT_EQ(rowValue("rowBackBuffer"), QStringLiteral("60 min"));
    EXPECT_EQ(rowValue("rowRecordBefore"), QStringLiteral("1 min"));
    choose("rowRecordBefore", "5");
    choose("rowRecordAfter", "10");
    EXPECT_EQ(RecordingRules::minutesBefore(), 5);
    EXPECT_EQ(RecordingRules::minutesAfter(), 10);
    EXPECT_EQ(rowValue("rowRecordAfter"), QStringLiteral("10 min"));
    const Recording r = RecordingRules::scheduled(QStringLiteral("T"), QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("http://h/1.ts"),
                                                  3'600'000, 7'200'000);
    EXPECT_EQ(r.startMs, 3'600'000 - 5 * 60'000);
    EXPECT_EQ(r.endMs, 7'200'000 + 10 * 60'000);

    press("rowWifiOnly");
    ASSERT_TRUE(test::waitUntil([] { return DownloadPrefs::wifiOnly(); }));
    press("rowWifiOnly");
    ASSERT_TRUE(test::waitUntil([] { return !DownloadPrefs::wifiOnly(); }));

    press("rowShowHiddenGroups");
    ASSERT_TRUE(test::waitUntil([] { return OwnChannelList::showHidden(); }));
    press("rowShowHiddenGroups");
    ASSERT_TRUE(test::waitUntil([] { return !OwnChannelList::showHidden(); }));
    press("rowOwnChannelNumbers");
    ASSERT_TRUE(test::waitUntil([] { return OwnChannelList::instance().ownNumbers(); }));
    press("rowOwnChannelNumbers");
    ASSERT_TRUE(test::waitUntil([] { return !OwnChannelList::instance().ownNumbers(); }));

    // The caches: their size shown, emptied on OK; the version.
    EXPECT_NE(rowValue("rowClearResponses"), QStringLiteral("0 B"));
    press("rowClearResponses");
    ASSERT_TRUE(test::waitUntil([&] { return rowValue("rowClearResponses") == QStringLiteral("0 B"); }));
    EXPECT_EQ(CacheManager::instance().bytes(), 0);
    press("rowClearImages");
    ASSERT_TRUE(test::waitUntil([&] { return rowValue("rowClearImages") == QStringLiteral("0 B"); }));
    EXPECT_FALSE(rowValue("rowVersion").isEmpty());

    // Subtitles: the sheet writes the style the players read.
    press("rowSubtitles");
    press("subtitleSize_large");
    press("subtitleColor_FFFFF59D");
    EXPECT_EQ(SubtitleStylePrefs::size(), QStringLiteral("large"));
    EXPECT_EQ(SubtitleStylePrefs::colorArgb(), 0xFFFFF59Du);
    EXPECT_EQ(SubtitleStylePrefs::textStyle().fontPixels, SubtitleStylePrefs::fontPixels(QStringLiteral("large")));
    // The box behind the text: a slider of ten steps; each arrow key stores the value at once.
    QQuickItem* opacity = scene.item("subtitleBackground");
    ASSERT_TRUE(opacity);
    QMetaObject::invokeMethod(opacity, "forceActiveFocus");
    ASSERT_TRUE(test::waitUntil([&] { return opacity->hasActiveFocus(); }));
    for (int i = 0; i < 12; ++i)
        scene.key(Qt::Key_Left);
    EXPECT_DOUBLE_EQ(SubtitleStylePrefs::bgOpacity(), 0.0) << "clamped at clear";
    scene.key(Qt::Key_Right);
    scene.key(Qt::Key_Right);
    EXPECT_NEAR(SubtitleStylePrefs::bgOpacity(), 0.2, 1e-9) << "two steps of a tenth";
    EXPECT_EQ(scene.item("subtitleBackgroundText")->property("text").toString(), QStringLiteral("20 %"));
    scene.shoot(QStringLiteral("settings-subtitles-en"));
    press("subtitleDone");

    // Accessibility: the text grows at once; the screens are made again when the sheet closes.
    const double scaleBefore = Shell::instance().scale();
    press("rowAccessibility");
    press("textScale_large");
    EXPECT_EQ(SettingsStore::readText("a11y_text_scale"), std::optional<std::string>("large"));
    EXPECT_NEAR(Shell::instance().scale() / scaleBefore, 1.15, 0.001);
    press("reducedMotionRow");
    EXPECT_TRUE(Shell::instance().reducedMotion());
    scene.shoot(QStringLiteral("settings-accessibility-en"));
    press("accessibilityDone");
    ASSERT_TRUE(test::waitUntil([&] { return routeIs("/settings") && top("rowLanguage"); }));
    scene.shoot(QStringLiteral("settings-large-text-en"));
    press("rowAccessibility");
    press("textScale_normal");
    press("reducedMotionRow");
    press("accessibilityDone");

    // Language: every screen is made again in German, and the user is back on the settings.
    ASSERT_TRUE(test::waitUntil([&] { return top("rowLanguage") != nullptr; }));
    choose("rowLanguage", "de");
    ASSERT_TRUE(test::waitUntil([&] { return routeIs("/settings") && top("headerTitle") &&
                                             top("headerTitle")->property("text").toString() == QStringLiteral("Einstellungen"); }));
    EXPECT_EQ(Translations::instance().language(), QStringLiteral("de"));
    EXPECT_TRUE(Navigator::instance().canPop()) << "home is below the settings";
    scene.shoot(QStringLiteral("settings-de"));
    choose("rowLanguage", "en");
    ASSERT_TRUE(test::waitUntil([&] { return routeIs("/settings") && top("headerTitle") &&
                                             top("headerTitle")->property("text").toString() == QStringLiteral("Settings"); }));

    // The language changes while a sheet is open: the sheet goes with the old screens, the
    // settings come back in the new language and answer the keys.
    press("rowAccessibility");
    ASSERT_TRUE(test::waitUntil([&] { return scene.item("textScale_large") && scene.item("textScale_large")->isVisible(); }));
    QObject* settings = top("settingsScreen")->property("settings").value<QObject*>();
    QMetaObject::invokeMethod(settings, "setLanguage", Q_ARG(QString, QStringLiteral("de")));
    ASSERT_TRUE(test::waitUntil([&] { return routeIs("/settings") && top("headerTitle") &&
                                             top("headerTitle")->property("text").toString() == QStringLiteral("Einstellungen"); }));
    EXPECT_TRUE(test::waitUntil([&] { return !scene.item("textScale_large") || !scene.item("textScale_large")->isVisible(); }))
        << "no sheet of the old screen stays open";
    choose("rowLanguage", "en");
    ASSERT_TRUE(test::waitUntil([&] { return routeIs("/settings") && top("headerTitle") &&
                                             top("headerTitle")->property("text").toString() == QStringLiteral("Settings"); }));

    // Logging out leaves no screen to go back to.
    press("settingsLogOut");
    ASSERT_TRUE(test::waitUntil([] { return !routeIs("/settings") && !routeIs("/welcome") && !routeIs("/"); }, 15000));
    EXPECT_FALSE(Navigator::instance().canPop());
}

TEST_F(SettingsJourney, SpeedTestGradesTheLinkAndFailsOnBrokenAnswers)
{
    struct Case {
        const char* prefix;  // before the panel's paths
        const char* state;
        const char* grade;
    };
    // The demo's movie list comes at 1 MB/s (8 Mbps); a slow link is made with the fault prefix.
    const Case cases[] = {
        {"", "done", ""},  // the demo's pace: graded, whatever this machine makes of it
        {"/fault/rate=150000,action=get_vod_streams", "done", "speed_poor"},
        {"/fault/html,action=get_vod_streams", "failed", ""},       // a small page: nothing to measure
        {"/fault/drop=20000,action=get_vod_streams", "failed", ""},  // cut short: no figure
    };
    signInToDemo();
    home();  // the start-up has run its course before the screens are replaced
    for (const Case& c : cases) {
        useServer(panel_.base() + QString::fromLatin1(c.prefix));
        Navigator::instance().replaceAll(QStringLiteral("/speed-test"));
        ASSERT_TRUE(test::waitUntil([&] { return routeIs("/speed-test") && top("speedStart"); }));
        runSpeedTest(*scene_);
        EXPECT_EQ(speedTest()->property("state").toString(), QString::fromLatin1(c.state)) << c.prefix << " "
                                                                                              << speedTest()->property("errorText").toString().toStdString();
        if (*c.grade)
            EXPECT_EQ(speedTest()->property("gradeKey").toString(), QString::fromLatin1(c.grade)) << c.prefix << " "
                                                                                                   << speedTest()->property("mbps").toDouble();
        else if (QLatin1String(c.state) == QLatin1String("done"))
            EXPECT_FALSE(speedTest()->property("gradeKey").toString().isEmpty());
        if (QLatin1String(c.state) == QLatin1String("failed"))
            EXPECT_FALSE(speedTest()->property("errorText").toString().isEmpty()) << "a failure says why";
        EXPECT_NE(speedTest()->property("latencyText").toString(), QStringLiteral("—")) << c.prefix;
        if (QByteArray(c.prefix).isEmpty())
            scene_->shoot(QStringLiteral("speed-test-done-en"));
        if (QByteArray(c.prefix).contains("drop"))
            scene_->shoot(QStringLiteral("speed-test-failed-en"));
    }

    // Leaving while it runs ends the request with the screen.
    useServer(panel_.base() + QStringLiteral("/fault/rate=20000,action=get_vod_streams"));
    Navigator::instance().replaceAll(QStringLiteral("/speed-test"));
    ASSERT_TRUE(test::waitUntil([&] { return routeIs("/speed-test") && top("speedStart"); }));
    press("speedStart");
    ASSERT_TRUE(test::waitUntil([&] { return speedTest()->property("downloadedText").toString() != QStringLiteral("—"); }, 15000));
    scene_->shoot(QStringLiteral("speed-test-running-en"));
    test::LogCapture log;
    QPointer<QObject> controller = speedTest();
    Navigator::instance().replaceAll(QStringLiteral("/notifications"));
    ASSERT_TRUE(test::waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // as the main loop would
        return controller.isNull();
    }, 5000)) << "the screen goes";
    ASSERT_TRUE(test::waitUntil([&] { return log.contains(QStringLiteral("cancelled")); }, 5000))
        << "the download ends with the screen: " << log.lines().join(QLatin1Char('\n')).toStdString();
}

// On a TV in Arabic: the notifications newest first, the bell's dot, the support dialog.
class SettingsJourneyArabicTv : public SettingsJourney {
protected:
    SettingsJourneyArabicTv() : SettingsJourney("ar", true) {}
};

TEST_F(SettingsJourneyArabicTv, NotificationsAndSupportWithTheRemote)
{
    signInToDemo();
    auto& scene = home();
    ASSERT_TRUE(test::waitUntil([&] { return top("notificationsDot") && top("notificationsDot")->isVisible(); }));
    press("homeNotifications");
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/notifications"); }));
    ASSERT_TRUE(test::waitUntil([&] { return top("notificationCard_0") && top("notificationCard_0")->hasActiveFocus(); }))
        << "the first card takes the focus on a TV";
    const QVariantList cards = top("notificationsScreen")->property("messages").value<QObject*>()->property("notifications").toList();
    ASSERT_EQ(cards.size(), 3);
    EXPECT_EQ(cards[0].toMap().value(QStringLiteral("title")).toString(), QString()) << "the newest has only a message";
    EXPECT_EQ(cards[1].toMap().value(QStringLiteral("title")).toString(), QStringLiteral("Welcome"));
    EXPECT_EQ(cards[2].toMap().value(QStringLiteral("time")).toString(), QString()) << "the undated one comes last";
    scene.key(Qt::Key_Down);
    ASSERT_TRUE(test::waitUntil([&] { return top("notificationCard_1")->hasActiveFocus(); }));
    scene.shoot(QStringLiteral("notifications-tv-ar"));
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/welcome"); }));

    press("tileSettings");
    ASSERT_TRUE(test::waitUntil([&] { return routeIs("/settings") && top("rowLanguage") && top("rowLanguage")->hasActiveFocus(); }))
        << "the language row takes the first focus on a TV";
    scene.shoot(QStringLiteral("settings-tv-ar"));
    // Every section is reached with the arrows alone (and photographed as it scrolls into view).
    for (const char* row : {"rowPlayer", "rowWifiOnly", "rowSpeedTest", "rowAccountInfo", "rowAccessibility"}) {
        for (int i = 0; i < 20 && !top(row)->hasActiveFocus(); ++i)
            scene.key(Qt::Key_Down);
        ASSERT_TRUE(top(row)->hasActiveFocus()) << row;
        scene.shoot(QStringLiteral("settings-tv-ar-") + QString::fromLatin1(row + 3).toLower());
    }
    for (int i = 0; i < 30 && !top("rowLanguage")->hasActiveFocus(); ++i)
        scene.key(Qt::Key_Up);
    ASSERT_TRUE(top("rowLanguage")->hasActiveFocus());
    press("settingsSupport");
    ASSERT_TRUE(test::waitUntil([&] { return scene.item("supportRow_0") && scene.item("supportRow_0")->hasActiveFocus(); }));
    EXPECT_EQ(scene.item("supportRow_0")->property("title").toString(), QStringLiteral("WhatsApp"));
    EXPECT_EQ(scene.item("supportRow_2")->property("title").toString(), QStringLiteral("Telegram")) << "the empty Facebook link is left out";
    scene.shoot(QStringLiteral("support-dialog-tv-ar"));
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return !scene.item("supportRow_0") || !scene.item("supportRow_0")->isVisible(); }));

    // A provider without messages: no dot, and the empty screen.
    ServerSession::instance().clear();
    Navigator::instance().push(QStringLiteral("/notifications"));
    ASSERT_TRUE(test::waitUntil([&] { return routeIs("/notifications") && top("noNotifications") && top("noNotifications")->isVisible(); }));
    scene.shoot(QStringLiteral("notifications-empty-tv-ar"));
}

class SettingsJourneyTv : public SettingsJourney {
protected:
    SettingsJourneyTv() : SettingsJourney("en", true) {}
    bool switchedOn(const char* row) const { return scene_->item(row) && scene_->item(row)->property("switchOn").toBool(); }
};

// The parental dialog's locked categories, with the remote only: locking needs nothing, taking a
// category off the list needs the PIN, a category locked by its name cannot be switched off.
TEST_F(SettingsJourneyTv, LockedCategoriesWithTheRemote)
{
    signInToDemo();
    auto& scene = home();
    // The category lists are loaded (a start-up refresh empties them for a moment).
    auto& app = MyApp::instance();
    ASSERT_TRUE(test::waitUntil([&] {
        return app.liveCatyBloc().state().status == CatalogueStatus::Success && !app.liveCatyBloc().state().categories.empty() &&
               app.movieCatyBloc().state().status == CatalogueStatus::Success && !app.movieCatyBloc().state().categories.empty();
    }, 20000));
    ParentalLock::setPin(QStringLiteral("2468"));
    ParentalLock::setEnabled(true);
    ParentalLock::lockSessionForTests();
    press("tileSettings");
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/settings"); }));
    press("rowParental");
    press("parentalLockedCategories");
    ASSERT_TRUE(test::waitUntil([&] { return scene.item("tab_live") && scene.item("tab_live")->hasActiveFocus(); }));
    ASSERT_TRUE(test::waitUntil([&] { return scene.item("lockCategory_1") != nullptr; }));
    EXPECT_TRUE(switchedOn("lockCategory_8")) << "Adults Only is locked by its name";
    EXPECT_FALSE(scene.item("lockCategory_8")->isEnabled());

    scene.key(Qt::Key_Down);
    ASSERT_TRUE(test::waitUntil([&] { return scene.item("lockCategory_1")->hasActiveFocus(); }));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return ParentalLock::lockedIds().contains(QStringLiteral("live:1")); }));
    EXPECT_TRUE(ParentalLock::isCategoryLocked(QStringLiteral("live"), QStringLiteral("1"), QStringLiteral("News")));
    ASSERT_TRUE(test::waitUntil([&] { return switchedOn("lockCategory_1") && scene.item("lockCategory_1")->hasActiveFocus(); }))
        << "the rows are made anew and the focus stays on the row";
    scene.key(Qt::Key_Down);
    ASSERT_TRUE(test::waitUntil([&] { return scene.item("lockCategory_2")->hasActiveFocus(); }));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return ParentalLock::lockedIds().contains(QStringLiteral("live:2")); }));
    scene.shoot(QStringLiteral("settings-locked-categories-tv"));

    // Off the list again: a wrong PIN keeps it, the right one takes it off.
    ASSERT_TRUE(test::waitUntil([&] { return scene.item("lockCategory_2")->hasActiveFocus(); }));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("pinFirst"); }));
    for (const Qt::Key digit : {Qt::Key_1, Qt::Key_1, Qt::Key_1, Qt::Key_1, Qt::Key_Return})
        scene.key(digit);
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("pinFirst"); }));
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return scene.item("lockCategory_2")->hasActiveFocus(); }));
    EXPECT_TRUE(ParentalLock::lockedIds().contains(QStringLiteral("live:2"))) << "cancelled: still locked";
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("pinFirst"); }));
    for (const Qt::Key digit : {Qt::Key_2, Qt::Key_4, Qt::Key_6, Qt::Key_8, Qt::Key_Return})
        scene.key(digit);
    ASSERT_TRUE(test::waitUntil([] { return !ParentalLock::lockedIds().contains(QStringLiteral("live:2")); }));
    EXPECT_TRUE(ParentalLock::lockedIds().contains(QStringLiteral("live:1")));
    ASSERT_TRUE(test::waitUntil([&] { return !switchedOn("lockCategory_2") && scene.item("lockCategory_2")->hasActiveFocus(); }));

    // The movie categories are a tab away.
    for (int i = 0; i < 3 && !scene.item("tab_live")->hasActiveFocus(); ++i)
        scene.key(Qt::Key_Up);
    ASSERT_TRUE(scene.item("tab_live")->hasActiveFocus());
    scene.key(Qt::Key_Right);
    ASSERT_TRUE(test::waitUntil([&] { return scene.item("tab_movies")->hasActiveFocus(); }));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return scene.item("lockCategory_101") != nullptr; }));
    EXPECT_TRUE(switchedOn("lockCategory_108")) << "XXX Adult";
    EXPECT_FALSE(switchedOn("lockCategory_101"));
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("parentalLockedCategories"); })) << "Back closes the sheet only";
}

// The guide's source in the settings: a typed address that is none is refused; one of the
// user's own replaces the provider's guide or is added to it, is imported at once, and is kept
// sealed; back to the provider's guide alone. The rows tell where the guide comes from and when
// it was made.
TEST_F(SettingsJourney, TheGuideSourceTakesTheUsersOwnAddresses)
{
    auto& service = GuideService::instance();
    service.setStartDelay(0);
    signInToDemo();
    auto& scene = home();
    const auto importedOnce = [&](qint64 programmes) {
        // The report is the service's last; the store shows it was this test's profile's import.
        return test::waitUntil([&] {
            return !service.importing() && service.importedAt() > 0 && service.lastReport().ok && service.lastReport().programmesKept == programmes;
        }, 30000);
    };
    ASSERT_TRUE(importedOnce(400 * 3 * 48)) << "the provider's: " << service.error().toStdString();
    press("tileSettings");
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/settings"); }));
    EXPECT_EQ(rowValue("rowGuideSource"), QStringLiteral("Your provider's guide"));
    EXPECT_TRUE(top("rowGuideSource")->property("hint").toString().startsWith(QStringLiteral("Guide updated "))) << "when it was made: " << top("rowGuideSource")->property("hint").toString().toStdString();

    press("rowGuideSource");
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("guideSourceField"); }));
    scene.type(QStringLiteral("ftp://guide.example/epg.xml"));
    press("guideSourceReplace");
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("guideSourceRejected"); }));
    EXPECT_TRUE(scene.item("guideSourceRejected")->property("text").toString().endsWith(QStringLiteral("ftp://guide.example/epg.xml")));
    EXPECT_EQ(rowValue("rowGuideSource"), QStringLiteral("Your provider's guide")) << "nothing kept";

    // Ten channels, a day ahead, compressed: in the provider's place.
    const QString own = panel_.base() + QStringLiteral("/xmltv.xml.gz?username=demo&password=demo&channels=10&days_back=0&days_ahead=1");
    QMetaObject::invokeMethod(scene.item("guideSourceField"), "forceActiveFocus");
    scene.item("guideSourceField")->setProperty("text", QString());
    scene.type(own);
    press("guideSourceReplace");
    ASSERT_TRUE(test::waitUntil([&] { return !scene.shown("guideSourceDialog"); }));
    ASSERT_TRUE(importedOnce(10 * 48)) << service.error().toStdString();
    EXPECT_EQ(rowValue("rowGuideSource"), QStringLiteral("Your own guide"));
    scene.shoot(QStringLiteral("settings-guide-source"));
    press("rowGuideSource");
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("guideSourceProvider"); }));
    const QString shown = scene.item("guideSourceCurrent")->property("text").toString();
    EXPECT_EQ(shown, QStringLiteral("Your own guide: ") + panel_.base() + QStringLiteral("/xmltv.xml.gz")) << "no account, no query";
    scene.shoot(QStringLiteral("settings-guide-source-dialog"));
    // Nothing of the address is written in the clear.
    QDirIterator files(data_.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        EXPECT_FALSE(test::readFile(file).contains("channels=10&days_back")) << file.toStdString();
    }

    // Back to the provider's guide alone, then the user's added to it: one channel described by
    // both keeps one programme at a time.
    press("guideSourceProvider");
    ASSERT_TRUE(importedOnce(400 * 3 * 48));
    EXPECT_EQ(rowValue("rowGuideSource"), QStringLiteral("Your provider's guide"));
    press("rowGuideSource");
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("guideSourceField"); }));
    scene.type(own);
    press("guideSourceAdd");
    ASSERT_TRUE(importedOnce(400 * 3 * 48 + 10 * 48));
    EXPECT_EQ(rowValue("rowGuideSource"), QStringLiteral("Your provider's and your own"));
    auto& store = EpgStore::instance();
    store.resetForTests();
    store.requestOne(QStringLiteral("1"));
    ASSERT_TRUE(test::waitUntil([&] { return store.status(QStringLiteral("1")) == EpgStore::Status::Ready; }, 10000));
    const auto& programmes = store.programmes(QStringLiteral("1"));
    ASSERT_FALSE(programmes.empty());
    for (size_t i = 1; i < programmes.size(); ++i) {
        ASSERT_LE(programmes[i - 1].end, programmes[i].start) << "programme " << i << " of channel 1";
    }
    service.setStartDelay(GuideService::kStartDelayMs);
}
