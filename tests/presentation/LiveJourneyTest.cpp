// Live TV in the real shell against the demo panel, driven with real key events: the live
// categories, the channel browser with its preview, number entry, the full-screen player's zaps
// and its zap list, the programme guide with its now line, a channel's programmes with archive
// entries, the live search, a locked category and kids mode.
#include "helpers/Clock.h"
#include "logic/player/ProviderConnections.h"
#include "logic/recording/RecordingService.h"
#include "repository/api/CacheManager.h"
#include "repository/api/IpTvApi.h"
#include "helpers/KidsMode.h"
#include "helpers/ParentalLock.h"
#include "helpers/RecentChannels.h"
#include "helpers/Timers.h"
#include "logic/blocs/CatalogueBlocs.h"
#include "logic/cubits/VideoCubit.h"
#include "logic/library/OwnChannelList.h"
#include "logic/live/ChannelNumberEntry.h"
#include "logic/guide/GuideService.h"
#include "logic/live/EpgStore.h"
#include "main/MyApp.h"
#include "repository/locale/LocaleApi.h"
#include "presentation/player/PlayerController.h"
#include "presentation/shell/Navigator.h"
#include "presentation/shell/Toaster.h"
#include "support/ShellFixture.h"
#include "support/Wait.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

bool routeIs(const char* route) { return Navigator::instance().currentRoute() == QLatin1String(route); }

class LiveJourney : public test::ShellFixture {
protected:
    // A panel without a full guide: the guide and the programmes come from its short guide.
    explicit LiveJourney(const char* language = "en", bool tv = false, const QStringList& panel = {QStringLiteral("--no-xmltv")})
        : ShellFixture(language, tv, panel)
    {
    }
    void SetUp() override
    {
        qputenv("QUORVEL_HEADLESS_MEDIA", "1");
        ShellFixture::SetUp();
        EpgStore::instance().resetForTests();
    }
    void TearDown() override
    {
        TimerSource::setInstance(nullptr);
        Clock::setInstance(nullptr);
        KidsMode::instance().setEnabled(false);
        ParentalLock::setEnabled(false);
        ShellFixture::TearDown();
    }
    test::QuickScene& home()
    {
        auto& scene = startShell();
        EXPECT_TRUE(test::waitUntil([&] {
            const auto& live = MyApp::instance().liveCatyBloc().state();
            return routeIs("/welcome") && live.status == CatalogueStatus::Success && !live.channels.empty();
        }, 20000));
        return scene;
    }
    // The channel browser's controller (kept while the player covers the browser).
    QObject* browser()
    {
        if (QQuickItem* screen = top("liveChannelsScreen"))
            browser_ = screen->property("list").value<QObject*>();
        return browser_;
    }
    QPointer<QObject> browser_;
    // Outlives the screens (timers armed under it are cancelled when they close).
    ManualTimers timers_;
    QString browserText(const char* property) { return browser() ? browser()->property(property).toString() : QString(); }
    QObject* preview() { return browser() ? browser()->property("preview").value<QObject*>() : nullptr; }
    // One role of every row the browser lists.
    QStringList browserColumn(const QByteArray& role)
    {
        QStringList out;
        auto* model = browser() ? browser()->property("model").value<QAbstractItemModel*>() : nullptr;
        if (!model)
            return out;
        const int r = model->roleNames().key(role);
        for (int row = 0; row < model->rowCount(); ++row)
            out << model->index(row, 0).data(r).toString();
        return out;
    }
    // The card of the provider's first group on the live categories screen (after the shortcuts).
    int firstGroupCard() const
    {
        const QVariantList cards = top("liveCategoriesScreen")->property("grid").value<QObject*>()->property("cards").toList();
        int card = 0;
        while (card < cards.size() && cards.at(card).toMap().value(QStringLiteral("shortcut")).toBool())
            ++card;
        return card < cards.size() ? card : -1;
    }
    // The categories screen, then a category card: the browser with its channels listed.
    void openCategory(int card)
    {
        focusTop("entryLive");
        scene_->key(Qt::Key_Return);
        ASSERT_TRUE(test::waitUntil([] { return routeIs("/categories-live"); }));
        ASSERT_TRUE(test::waitUntil([&] { return top(("categoryCard_" + std::to_string(card)).c_str()) != nullptr; }));
        focusTop(("categoryCard_" + std::to_string(card)).c_str());
        scene_->key(Qt::Key_Return);
        ASSERT_TRUE(test::waitUntil([] { return routeIs("live-channels"); }));
        ASSERT_TRUE(test::waitUntil([&] { return browserText("status") == QLatin1String("ready"); }, 10000));
    }
    void typeDigits(const char* digits)
    {
        for (const char* d = digits; *d; ++d)
            scene_->key(Qt::Key(Qt::Key_0 + (*d - '0')));
    }
    // The card picked up at `from` moved left `steps` places, the focus following it.
    void movePickedLeft(const std::string& cardPrefix, int from, int steps)
    {
        for (int i = 1; i <= steps; ++i) {
            scene_->key(Qt::Key_Left);
            ASSERT_TRUE(test::waitUntil([&] { return scene_->focused((cardPrefix + std::to_string(from - i)).c_str()); })) << i;
        }
    }
    // The first programme a guide row shows (those before midnight are not drawn, so which one
    // depends on the time of day); empty when the row shows none.
    QByteArray firstCell(int row) const
    {
        for (int i = 0; i < 40; ++i) {
            const QByteArray name = "epgCell_" + QByteArray::number(row) + "_" + QByteArray::number(i);
            if (top(name.constData()))
                return name;
        }
        return {};
    }
    // A player on top that holds the keyboard focus (keys sent before that would reach the
    // screen below while the new one comes in).
    bool playerReady() const
    {
        if (!routeIs("player"))
            return false;
        QQuickItem* stack = scene_->item("screenStack");
        auto* current = stack ? stack->property("currentItem").value<QQuickItem*>() : nullptr;
        return current && current->hasActiveFocus();
    }
    QQuickItem* currentScreen() const
    {
        QQuickItem* stack = scene_->item("screenStack");
        return stack ? stack->property("currentItem").value<QQuickItem*>() : nullptr;
    }
    // Channel 4 (it keeps three days) in the channel browser: its programme sheet, once its first
    // entry is one of the archive; that entry (empty when it never came).
    QVariantMap archiveSheetOfChannel4()
    {
        focusTop("channelCard_3");
        scene_->key(Qt::Key_I);
        const auto first = [&] { return scene_->item("programme_0") ? scene_->item("programme_0")->property("programme").toMap() : QVariantMap(); };
        test::waitUntil([&] { return first().value(QStringLiteral("archive")).toBool(); }, 10000);
        return first();
    }
    bool previewPlays() { return preview() && preview()->property("state").toString() == QLatin1String("playing"); }
    int getShortEpgRequests() const
    {
        int n = 0;
        for (const auto& request : panel_.requests())
            n += request.toObject().value(QStringLiteral("target")).toString().contains(QStringLiteral("get_short_epg")) ? 1 : 0;
        return n;
    }
};

}  // namespace

// A keyboard on a computer: every screen opens with its first control focused, so Return alone
// walks from the profile chooser to a channel in full screen, and Escape walks back, each screen
// focused where the user left it.
TEST_F(LiveJourney, ReturnAloneWalksFromTheChooserToFullScreenAndEscapeWalksBack)
{
    signInToDemo();
    if (LocaleApi::getAllUsers().empty()) {
        const UserModel user = *LocaleApi::getUser();
        ASSERT_TRUE(QCoro::waitFor(LocaleApi::addUserToList(user)));
    }
    auto& scene = startShell();
    ASSERT_TRUE(test::waitUntil([&] { return routeIs("/users-list") && scene.focused("profileCard0"); }, 15000));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return routeIs("/welcome") && scene.focused("entryLive"); }, 20000));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return routeIs("/categories-live") && scene.focused("categoryCard_0"); }, 10000));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return routeIs("live-channels") && scene.focused("channelCard_0"); }, 10000));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return browser()->property("previewRow").toInt() == 0 && scene.focused("channelTile_0"); }));
    ASSERT_TRUE(test::waitUntil([&] { return previewPlays(); }, 15000));
    scene.key(Qt::Key_Return);  // the previewed channel again: full screen
    ASSERT_TRUE(test::waitUntil([&] { return playerReady(); }, 10000));

    for (int i = 0; i < 3 && !routeIs("live-channels"); ++i) {  // the controls first, if shown
        scene.key(Qt::Key_Escape);
        test::waitUntil([] { return routeIs("live-channels"); }, 3000);
    }
    ASSERT_TRUE(test::waitUntil([&] { return routeIs("live-channels") && scene.focused("channelTile_0"); }, 10000));
    scene.key(Qt::Key_Escape);  // ends the preview
    ASSERT_TRUE(test::waitUntil([&] { return browserText("previewStreamId").isEmpty() && scene.focused("channelCard_0"); }));
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return routeIs("/categories-live") && scene.focused("categoryCard_0"); }));
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return routeIs("/welcome") && scene.focused("entryLive"); }));
}

TEST_F(LiveJourney, PreviewNumberEntryFullScreenZapsAndZapList)
{
    signInToDemo();
    auto& scene = home();
    openCategory(0);  // all channels
    scene.shoot(QStringLiteral("live-channel-grid"));
    EXPECT_EQ(browser()->property("count").toInt(), 400);

    // "1", "2": the overlay shows 12; 1600 ms after the last digit channel 12 is previewed.
    ManualTimers& timers = timers_;
    TimerSource::setInstance(&timers);
    typeDigits("12");
    EXPECT_EQ(browserText("digits"), QStringLiteral("12"));
    EXPECT_TRUE(scene.shown("numberOverlay"));
    timers.advance(1599);
    EXPECT_EQ(browserText("previewStreamId"), QString());
    timers.advance(1);
    EXPECT_EQ(browser()->property("previewRow").toInt(), 11);
    EXPECT_EQ(browserText("digits"), QString());
    TimerSource::setInstance(nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return previewPlays(); }, 15000)) << preview()->property("error").toString().toStdString();
    EXPECT_EQ(ProviderConnections::inUse(), 1) << "the preview's connection to the provider";
    scene.shoot(QStringLiteral("live-preview"));
    const QString twelfth = browserText("previewStreamId");
    EXPECT_EQ(RecentChannels::read().front().streamId, twelfth);

    // OK on the preview: full screen; the channel keys zap to the next and back, in the same
    // player on the same engine, the title and the stream following the channel.
    focusTop("previewBox");
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return playerReady(); }));
    EXPECT_EQ(preview()->property("state").toString(), QStringLiteral("idle"));  // one engine at a time
    EXPECT_TRUE(test::waitUntil([] { return ProviderConnections::inUse() == 1; })) << "the player's back buffer alone: " << ProviderConnections::inUse();
    QQuickItem* const player = currentScreen();
    QObject* const engine = top("videoSurface")->property("engine").value<QObject*>();
    ASSERT_TRUE(engine);
    auto* controller = player->findChild<PlayerController*>();
    ASSERT_TRUE(controller);
    QSignalSpy shown(engine, SIGNAL(firstFrame()));
    MyApp::instance().videoCubit().updateAspectRatio(QStringLiteral("4:3"));  // the user's choice, kept through zaps
    scene.key(Qt::Key_PageUp);
    ASSERT_TRUE(test::waitUntil([&] { return browser()->property("previewRow").toInt() == 12 && playerReady(); }, 10000));
    EXPECT_EQ(MyApp::instance().videoCubit().aspectRatio(), QStringLiteral("4:3"));
    const QString thirteenth = browserText("previewStreamId");
    EXPECT_EQ(controller->url().section(QLatin1Char('/'), -1).section(QLatin1Char('.'), 0, 0), thirteenth) << controller->url().toStdString();
    EXPECT_TRUE(test::waitUntil([&] { return shown.count() > 0; }, 10000)) << "the next channel's first picture, on the same engine";
    EXPECT_EQ(currentScreen(), player) << "a zap plays on in the same player";
    EXPECT_EQ(top("videoSurface")->property("engine").value<QObject*>(), engine) << "on the same engine";
    EXPECT_EQ(top("playerTitle")->property("text").toString(), browserText("previewName"));
    EXPECT_EQ(RecentChannels::read().front().streamId, thirteenth);
    scene.key(Qt::Key_PageDown);
    ASSERT_TRUE(test::waitUntil([&] { return browser()->property("previewRow").toInt() == 11 && playerReady(); }, 10000));
    EXPECT_EQ(currentScreen(), player);
    EXPECT_EQ(top("playerTitle")->property("text").toString(), browserText("previewName"));
    scene.key(Qt::Key_Return);  // the controls, with now and next
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("liveControls"); }));
    scene.shoot(QStringLiteral("live-player-controls"));

    // The zap list: the recent channels, newest first; choosing one previews it in the browser.
    focusTop("recentChannelsButton");
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("zapList") && top("zapTile_1") != nullptr; }));
    scene.shoot(QStringLiteral("live-zap-list"));
    // Back closes the list first: the player and its controls stay.
    focusTop("zapTile_1");
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return !scene.shown("zapList"); }));
    EXPECT_TRUE(routeIs("player"));
    EXPECT_TRUE(scene.shown("liveControls")) << "the controls are the next thing Back closes";
    focusTop("recentChannelsButton");
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("zapList") && top("zapTile_1") != nullptr; }));
    const QString second = RecentChannels::read().at(1).streamId;
    focusTop("zapTile_1");
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("live-channels"); }, 10000));
    EXPECT_EQ(browserText("previewStreamId"), second);
    ASSERT_TRUE(test::waitUntil([&] { return previewPlays(); }, 15000));

    // Full screen again, then F: back to the preview of the same channel.
    browser()->metaObject()->invokeMethod(browser(), "openFullScreen");
    ASSERT_TRUE(test::waitUntil([&] { return playerReady(); }));
    scene.key(Qt::Key_F);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("live-channels"); }, 10000));
    EXPECT_EQ(browserText("previewStreamId"), second);

    // Back leaves the preview, a second back the screen.
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return browserText("previewStreamId").isEmpty(); }));
    EXPECT_EQ(preview()->property("state").toString(), QStringLiteral("idle"));
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/categories-live"); }));
}

// The guide at the current minute (the demo panel's programmes are around the real time): the
// now line that many minutes × 3 px into the day, the strips placed so that it sits 60 px from
// the left; only the rows on screen and a margin are fetched, six at a time; channels without
// programmes (none sent, reversed times) say so, unreadable Base64 shows as it came.
TEST_F(LiveJourney, GuideNowLineBoundedFetchesAndProgrammeDetails)
{
    signInToDemo();
    auto& scene = home();
    QDateTime at = QDateTime::currentDateTime();
    at.setTime(QTime(at.time().hour(), at.time().minute()));
    const int minutes = at.time().hour() * 60 + at.time().minute();
    ManualClock clock(std::chrono::system_clock::time_point(std::chrono::milliseconds(at.toMSecsSinceEpoch())));
    Clock::setInstance(&clock);
    Navigator::instance().push(QStringLiteral("/epg-grid"));
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/epg-grid"); }));
    QQuickItem* screen = top("epgGridScreen");
    ASSERT_NE(screen, nullptr);
    auto* guide = screen->property("guide").value<QObject*>();
    ASSERT_TRUE(test::waitUntil([&] { return guide->property("status").toString() == QLatin1String("ready"); }));
    EXPECT_EQ(guide->property("nowX").toInt(), minutes > 0 ? minutes * 3 : -1);
    const double unit = screen->property("timelineScale").toDouble();
    // Late in the day the strips stop at the day's end rather than at 60 px before the line.
    const double expectedOffset = std::min(std::clamp(minutes * 3 - 60, 0, 4320) * unit, screen->property("maxOffset").toDouble());
    ASSERT_TRUE(test::waitUntil([&] { return qFuzzyCompare(1 + screen->property("offset").toDouble(), 1 + expectedOffset); }))
        << screen->property("offset").toDouble() << " " << expectedOffset;
    EXPECT_EQ(scene.shown("nowLine"), minutes > 0);

    auto& store = EpgStore::instance();
    ASSERT_TRUE(test::waitUntil([&] { return !firstCell(0).isEmpty() && store.inFlight() == 0 && store.queued() == 0; }, 15000));
    EXPECT_LE(store.peakInFlight(), EpgStore::kParallel);
    const int fetched = getShortEpgRequests();
    EXPECT_GT(fetched, 6);
    EXPECT_LE(fetched, 12 + 2 * 6) << "the rows on screen and a margin, not the 200 channels";
    EXPECT_TRUE(scene.shown("noEpg_4")) << "channel 5 sends no programmes";
    EXPECT_TRUE(scene.shown("noEpg_12")) << "channel 13's times are reversed";
    QQuickItem* broken = top(firstCell(6).constData());
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->property("programme").toMap().value(QStringLiteral("title")).toString(), QStringLiteral("UHJvZ3JhbW1l!!*broken"));
    const QString title = top(firstCell(0).constData())->property("programme").toMap().value(QStringLiteral("title")).toString();
    EXPECT_TRUE(title.startsWith(QStringLiteral("Programme ")) && title.endsWith(QStringLiteral(" · 1"))) << title.toStdString();
    scene.shoot(QStringLiteral("live-guide"));

    // Half an hour later the line has moved 90 px (or left the day shown).
    clock.advance(std::chrono::minutes(30));
    QMetaObject::invokeMethod(guide, "tick");
    EXPECT_EQ(guide->property("nowX").toInt(), minutes + 30 < 1440 ? (minutes + 30) * 3 : -1);

    // Scrolling down fetches the rows that come into view, still six at a time.
    for (int i = 0; i < 12; ++i)
        scene.key(Qt::Key_Down);
    ASSERT_TRUE(test::waitUntil([&] { return store.inFlight() == 0 && store.queued() == 0 && getShortEpgRequests() > fetched; }, 15000));
    EXPECT_LE(store.peakInFlight(), EpgStore::kParallel);

    // A programme's details; "watch" opens the channel's category with the channel previewed.
    focusTop(firstCell(0).constData());
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("watchChannelButton"); }));
    scene.shoot(QStringLiteral("live-guide-details"));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("live-channels"); }));
    ASSERT_TRUE(test::waitUntil([&] { return browserText("previewStreamId") == QLatin1String("1"); }, 10000));
    EXPECT_EQ(browserText("title"), QStringLiteral("Channel Lune Crystal 1"));
}

// A channel that keeps an archive lists its past programmes, playable on demand over the
// programme's length; one without an archive starts at the programme on now.
TEST_F(LiveJourney, ProgrammeSheetPlaysPastProgrammesFromTheArchive)
{
    signInToDemo();
    auto& scene = home();
    openCategory(0);
    focusTop("channelCard_0");
    scene.key(Qt::Key_I);
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("programmesClose") && scene.item("programme_0") != nullptr; }, 10000));
    EXPECT_TRUE(scene.item("programme_0")->property("programme").toMap().value(QStringLiteral("now")).toBool())
        << "no archive: the first programme listed is the one on now";
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return focusedNamed("channelCard_0"); })) << "the sheet gives the card back";

    // OK held down on a channel (the remote repeats it) opens its programmes too, and lets go
    // without opening the channel.
    focusTop("channelCard_1");
    const QString previewedBefore = browserText("previewStreamId");
    const auto send = [&](QEvent::Type type, bool repeat) {
        QKeyEvent event(type, Qt::Key_Return, Qt::NoModifier, QString(), repeat);
        QCoreApplication::sendEvent(&scene.view(), &event);
    };
    send(QEvent::KeyPress, false);
    for (int i = 0; i < 3; ++i) {
        send(QEvent::KeyRelease, true);
        send(QEvent::KeyPress, true);
    }
    send(QEvent::KeyRelease, false);
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("programmesClose"); }, 10000));
    EXPECT_EQ(browserText("previewStreamId"), previewedBefore) << "held, the channel itself is not opened";
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return focusedNamed("channelCard_1"); }));

    const QVariantMap past = archiveSheetOfChannel4();
    ASSERT_TRUE(past.value(QStringLiteral("archive")).toBool());
    EXPECT_FALSE(past.value(QStringLiteral("now")).toBool());
    scene.shoot(QStringLiteral("live-programme-sheet-archive"));
    QMetaObject::invokeMethod(scene.item("programme_0"), "forceActiveFocus");
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("programme_0"); }));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return playerReady(); }));
    auto& video = MyApp::instance().videoCubit();
    ASSERT_TRUE(test::waitUntil([&] { return video.position() >= 1 && video.duration() > 1700; }, 20000)) << video.duration();
    EXPECT_TRUE(scene.shown("onDemandControls") || top("onDemandControls") != nullptr);
    scene.key(Qt::Key_Escape);
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("live-channels"); }, 10000));
}

// A channel's programme sheet records what has not ended: the one on now at once, a later one
// scheduled with its minute before and three after; a kept programme says "Scheduled" and
// choosing it again adds nothing.
TEST_F(LiveJourney, ProgrammeSheetRecordsTheProgrammeOnNowAndSchedulesALaterOne)
{
    signInToDemo();
    auto& scene = home();
    openCategory(0);
    focusTop("channelCard_0");
    scene.key(Qt::Key_I);
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("programmesClose") && scene.item("programme_1") != nullptr; }, 10000));
    auto& recordings = RecordingService::instance();
    const size_t before = recordings.recordings().size();
    const QVariantMap later = scene.item("programme_1")->property("programme").toMap();
    ASSERT_TRUE(later.value(QStringLiteral("recordable")).toBool());
    ASSERT_FALSE(later.value(QStringLiteral("recordingKept")).toBool());

    // The later one, by remote: down from the close button to the cards, OK.
    scene.key(Qt::Key_Down);
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("programme_0"); }));
    scene.key(Qt::Key_Down);
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("programme_1"); }));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return recordings.recordings().size() == before + 1; }));
    const Recording scheduled = recordings.recordings().back();
    EXPECT_EQ(scheduled.state, Recording::State::Scheduled);
    EXPECT_EQ(scheduled.streamId, QStringLiteral("1"));
    EXPECT_EQ(scheduled.startMs, later.value(QStringLiteral("start")).toLongLong() * 1000 - 60000);
    EXPECT_EQ(scheduled.endMs, later.value(QStringLiteral("end")).toLongLong() * 1000 + 180000);
    ASSERT_TRUE(test::waitUntil([&] {
        return scene.item("programme_1") && scene.item("programme_1")->property("programme").toMap().value(QStringLiteral("recordingKept")).toBool();
    }));
    EXPECT_FALSE(scene.item("programme_0")->property("programme").toMap().value(QStringLiteral("recordingKept")).toBool())
        << "the programme before is not kept by the margin reaching into it";
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("programme_1"); })) << "the card keeps the focus";
    scene.shoot(QStringLiteral("live-programme-sheet-recording"));
    scene.key(Qt::Key_Return);  // kept already: nothing more
    EXPECT_EQ(recordings.recordings().size(), before + 1);

    // The one on now, by mouse: it records at once.
    scene.click("programme_0");
    ASSERT_TRUE(test::waitUntil([&] { return recordings.recordings().size() == before + 2; }));
    const Recording now = recordings.recordings().back();
    EXPECT_EQ(now.state, Recording::State::Recording);
    EXPECT_EQ(now.channel, QStringLiteral("Channel Lune Crystal 1"));
    for (const QString& id : {scheduled.id, now.id})
        recordings.remove(id);
    scene.key(Qt::Key_Escape);
}

// A scheduled recording whose time comes while every connection the account allows is in use
// asks first, over whatever screen is shown: "Record" (focused) records, Back leaves it
// unrecorded with the reason. Recordings started by hand were asked about where they started.
TEST_F(LiveJourney, ARecordingPastTheConnectionLimitAsksFirstOverAnyScreen)
{
    signInToDemo();  // the demo account allows two connections
    auto& scene = home();
    auto& service = RecordingService::instance();
    service.load();
    const auto user = LocaleApi::getUser();
    ASSERT_TRUE(user);
    auto channel = [&](int n) { return generateLiveUrl(*user, QString::number(n)); };
    const QString one = service.recordNow(QStringLiteral("One"), QStringLiteral("Seven"), QStringLiteral("7"), channel(7));
    const QString two = service.recordNow(QStringLiteral("Two"), QStringLiteral("Eight"), QStringLiteral("8"), channel(8));
    EXPECT_EQ(ProviderConnections::inUse(), 2);

    const qint64 now = Clock::instance().nowMs();
    // The question's "Record" button has the focus (other dialogs have a button of that name).
    auto asking = [&] {
        QObject* dialog = scene.root()->findChild<QObject*>(QStringLiteral("recordingLimitDialog"));
        const QQuickItem* focus = scene.view().activeFocusItem();
        return dialog && dialog->property("opened").toBool() && focus && focus->objectName() == QLatin1String("confirmAccept");
    };
    const QString accepted = service.schedule(QStringLiteral("Three"), QStringLiteral("Nine"), QStringLiteral("9"), channel(9), now, now + 600000);
    ASSERT_TRUE(test::waitUntil(asking));
    EXPECT_EQ(service.find(accepted)->state, Recording::State::Scheduled);
    scene.shoot(QStringLiteral("recording-limit-question"));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return service.find(accepted)->state == Recording::State::Recording; }));
    EXPECT_EQ(ProviderConnections::inUse(), 3);

    const QString declined = service.schedule(QStringLiteral("Four"), QStringLiteral("Ten"), QStringLiteral("10"), channel(10), now, now + 600000);
    ASSERT_TRUE(test::waitUntil(asking));
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return service.find(declined)->state == Recording::State::Failed; }));
    EXPECT_TRUE(service.find(declined)->failure.contains(QLatin1String("limit")));
    EXPECT_EQ(ProviderConnections::inUse(), 3);
    for (const QString& id : {one, two, accepted, declined})
        service.remove(id);
    EXPECT_EQ(ProviderConnections::inUse(), 0);
}

// The live search: a pre-filled query trimmed, results capped at 200, blanks count as nothing,
// a result opens its category with the channel previewed.
TEST_F(LiveJourney, SearchLiveChannelsByName)
{
    signInToDemo();
    auto& scene = home();
    Navigator::instance().push(QStringLiteral("/search-live"), {{QStringLiteral("searchQuery"), QStringLiteral("  Канал ")}});
    QQuickItem* screen = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (screen = top("searchLiveScreen")) != nullptr; }));
    auto* search = screen->property("search").value<QObject*>();
    ASSERT_TRUE(test::waitUntil([&] { return search->property("status").toString() == QLatin1String("ready"); }, 10000));
    EXPECT_EQ(top("headerSearchField")->property("text").toString(), QStringLiteral("Канал"));
    const QVariantList results = search->property("results").toList();
    EXPECT_EQ(results.size(), 400 / 11 + (400 % 11 >= 3 ? 1 : 0));
    for (const QVariant& hit : results)
        EXPECT_TRUE(hit.toMap().value(QStringLiteral("name")).toString().contains(QStringLiteral("Канал"))) << hit.toMap().value(QStringLiteral("name")).toString().toStdString();
    scene.shoot(QStringLiteral("live-search"));

    QMetaObject::invokeMethod(search, "setQuery", Q_ARG(QString, QStringLiteral("channel")));
    EXPECT_EQ(search->property("results").toList().size(), 200);
    QMetaObject::invokeMethod(search, "setQuery", Q_ARG(QString, QStringLiteral("   ")));
    EXPECT_EQ(search->property("status").toString(), QStringLiteral("empty"));
    QMetaObject::invokeMethod(search, "setQuery", Q_ARG(QString, QStringLiteral("Κανάλι")));
    const QVariantMap first = search->property("results").toList().value(0).toMap();
    ASSERT_FALSE(first.isEmpty());
    ASSERT_TRUE(test::waitUntil([&] { return top("liveResult_0") != nullptr; }));
    focusTop("liveResult_0");
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("live-channels"); }));
    ASSERT_TRUE(test::waitUntil([&] { return browserText("previewStreamId") == first.value(QStringLiteral("streamId")).toString(); }, 10000));
}

// The adult rules: a locked category asks for the PIN (refused: back), the lock hides adult
// channels from "all", kids mode hides the adult category and its channels from the search.
TEST_F(LiveJourney, LockedCategoryAndKidsMode)
{
    signInToDemo();
    auto& scene = home();
    ParentalLock::setPin(QStringLiteral("2468"));
    ParentalLock::setEnabled(true);
    ParentalLock::lockSessionForTests();
    ParentalLock::lockCategory(QStringLiteral("live"), QStringLiteral("1"));
    focusTop("entryLive");
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return routeIs("/categories-live") && top("categoryCard_3") != nullptr; }));
    focusTop("categoryCard_3");  // News, locked
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return routeIs("live-channels") && scene.focused("pinFirst"); }));
    scene.shoot(QStringLiteral("live-locked-category"));
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/categories-live"); }));

    focusTop("categoryCard_0");
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return routeIs("live-channels") && browserText("status") == QLatin1String("ready"); }, 10000));
    EXPECT_EQ(browser()->property("count").toInt(), 400 - 400 / 8) << "the adult channels are hidden";
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/categories-live"); }));
    ParentalLock::setEnabled(false);

    KidsMode::instance().setEnabled(true);
    QQuickItem* screen = top("liveCategoriesScreen");
    auto* grid = screen->property("grid").value<QObject*>();
    ASSERT_TRUE(test::waitUntil([&] { return grid->property("cards").toList().size() == 3 + 7; }));
    for (const QVariant& card : grid->property("cards").toList())
        EXPECT_NE(card.toMap().value(QStringLiteral("name")).toString(), QStringLiteral("Adults Only"));
    Navigator::instance().push(QStringLiteral("/search-live"), {{QStringLiteral("searchQuery"), QStringLiteral("xxx")}});
    ASSERT_TRUE(test::waitUntil([&] { return top("searchLiveScreen") != nullptr; }));
    auto* search = top("searchLiveScreen")->property("search").value<QObject*>();
    ASSERT_TRUE(test::waitUntil([&] { return search->property("status").toString() != QLatin1String("loading"); }, 10000));
    EXPECT_EQ(search->property("status").toString(), QStringLiteral("none")) << "kids mode: no adult channel is found";
}

// A group's channels by keyboard: the manage mode hides one and moves another to the front; the
// group lists them so, and "all" too. Numbered by the own list, the cards carry those numbers, a
// typed number finds its channel and the guide shows them in that order.
TEST_F(LiveJourney, ChannelsAreHiddenMovedAndNumberedByTheOwnList)
{
    signInToDemo();
    auto& scene = home();
    focusTop("entryLive");
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return routeIs("/categories-live") && top("categoryCard_3") != nullptr; }));
    const int firstGroup = firstGroupCard();
    ASSERT_GE(firstGroup, 0);
    focusTop(("categoryCard_" + std::to_string(firstGroup)).c_str());
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("live-channels"); }));
    ASSERT_TRUE(test::waitUntil([&] { return browserText("status") == QLatin1String("ready") && browser()->property("canManage").toBool(); }, 10000));
    const auto column = [&](const QByteArray& role) { return browserColumn(role); };
    const QStringList provider = column("itemId");
    ASSERT_GE(provider.size(), 4);

    focusTop("manageChannelsButton");
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return browser()->property("managing").toBool() && scene.focused("channelCard_0"); }));
    EXPECT_TRUE(top("manageBar") && top("manageBar")->isVisible());
    // The second channel: OK, then "Hide" in the sheet.
    scene.key(Qt::Key_Right);
    ASSERT_TRUE(scene.focused("channelCard_1"));
    ASSERT_NO_FATAL_FAILURE(chooseInManageSheet("choice_hide"));
    ASSERT_TRUE(test::waitUntil([&] { return column("hidden").value(1) == QLatin1String("true"); }));
    EXPECT_EQ(column("itemId"), provider) << "listed, marked, while managing";
    // The third: OK, "Move", left twice, OK puts it down first.
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("channelCard_1") && !top("liveChannelsScreen")->property("refocusing").toBool(); }))
        << "the focus stays on the channel";
    scene.key(Qt::Key_Right);
    ASSERT_TRUE(scene.focused("channelCard_2"));
    ASSERT_NO_FATAL_FAILURE(chooseInManageSheet("choice_move"));
    ASSERT_TRUE(test::waitUntil([&] { return top("liveChannelsScreen")->property("picked").toInt() == 2 && scene.focused("channelCard_2"); }));
    ASSERT_NO_FATAL_FAILURE(movePickedLeft("channelCard_", 2, 2));
    scene.shoot(QStringLiteral("live-manage-channels"));
    scene.key(Qt::Key_Return);
    EXPECT_EQ(top("liveChannelsScreen")->property("picked").toInt(), -1);
    EXPECT_TRUE(browser()->property("ownOrder").toBool());
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return !browser()->property("managing").toBool(); }));
    EXPECT_TRUE(routeIs("live-channels")) << "Back leaves the manage mode, not the screen";
    QStringList own = provider;
    own.move(2, 0);
    own.removeAt(2);  // the hidden one, now third
    ASSERT_TRUE(test::waitUntil([&] { return column("itemId") == own; })) << column("itemId").join(QLatin1Char(' ')).toStdString();

    // Numbered by the own list: the group is the first, so its channels count from 1.
    OwnChannelList::instance().setOwnNumbers(true);
    ASSERT_TRUE(test::waitUntil([&] { return column("number").value(0) == QLatin1String("1"); }));
    EXPECT_EQ(column("number").value(1), QStringLiteral("2"));
    EXPECT_TRUE(scene.shown("channelNumber"));
    TimerSource::setInstance(&timers_);
    const int serial = Toaster::instance().serial();
    typeDigits("9999");
    timers_.advance(ChannelNumberEntry::kCommitMs);
    EXPECT_TRUE(Toaster::instance().serial() > serial && Toaster::instance().titleKey() == QLatin1String("channel_number_not_here"))
        << "a number this list does not show is said so";
    EXPECT_TRUE(browserText("previewStreamId").isEmpty());
    typeDigits("2");
    timers_.advance(ChannelNumberEntry::kCommitMs);
    TimerSource::setInstance(nullptr);
    EXPECT_EQ(browserText("previewStreamId"), own.at(1));
    // The list beside the preview shows the same numbers.
    ASSERT_TRUE(test::waitUntil([&] { return top("channelTile_1") && top("channelTile_1")->isVisible(); }));
    EXPECT_EQ(top("channelTile_1")->property("number").toInt(), 2);
    EXPECT_TRUE(scene.shown("compactNumber"));
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return browserText("previewStreamId").isEmpty(); }));

    Navigator::instance().push(QStringLiteral("/epg-grid"));
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/epg-grid"); }));
    auto* guide = top("epgGridScreen")->property("guide").value<QObject*>();
    ASSERT_TRUE(test::waitUntil([&] { return guide->property("status").toString() == QLatin1String("ready"); }));
    auto* rows = guide->property("model").value<QAbstractItemModel*>();
    QStringList guideIds, guideNumbers;
    for (int row = 0; row < 3; ++row) {
        guideIds << rows->index(row, 0).data(rows->roleNames().key("streamId")).toString();
        guideNumbers << rows->index(row, 0).data(rows->roleNames().key("number")).toString();
    }
    EXPECT_EQ(guideIds, own.mid(0, 3)) << "the guide in the own order, without the hidden channel";
    EXPECT_EQ(guideNumbers, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("epgNumber_0"); }));
    scene.shoot(QStringLiteral("live-guide-own-numbers"));
}

// The profile's own groups by remote: the manage mode hides two groups and moves another with
// arrows and OK; the provider's reshuffle (its groups reversed, one renamed) keeps the choices;
// a click on "Provider's order" gives its order back, the hidden groups still hidden.
TEST_F(LiveJourney, GroupsAreHiddenAndMovedAndHoldAcrossTheProvidersReshuffle)
{
    signInToDemo();
    auto& scene = home();
    focusTop("entryLive");
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return routeIs("/categories-live") && top("categoryCard_3") != nullptr; }));
    auto* grid = top("liveCategoriesScreen")->property("grid").value<QObject*>();
    const auto groups = [&] { return groupNames(grid); };
    const QStringList provider{QStringLiteral("News"), QStringLiteral("Sports"), QStringLiteral("Movies 24/7"), QStringLiteral("Kids"),
                               QStringLiteral("Music"), QStringLiteral("Documentary"), QStringLiteral("Noticias en Español"), QStringLiteral("Adults Only")};
    ASSERT_EQ(groups(), provider);

    focusTop("manageGroupsButton");
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return grid->property("managing").toBool() && scene.focused("categoryCard_0"); }));
    EXPECT_TRUE(scene.shown("manageBar"));
    EXPECT_EQ(grid->property("cards").toList().size(), 8) << "no shortcut cards while managing";
    // Sports: OK, then "Hide" in the sheet.
    scene.key(Qt::Key_Right);
    ASSERT_TRUE(scene.focused("categoryCard_1"));
    ASSERT_NO_FATAL_FAILURE(chooseInManageSheet("choice_hide"));
    ASSERT_TRUE(test::waitUntil([&] { return grid->property("cards").toList().at(1).toMap().value(QStringLiteral("hidden")).toBool(); }));
    EXPECT_EQ(grid->property("hiddenCount").toInt(), 1);
    // Adults Only, the last: the same.
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("categoryCard_1"); })) << "the focus stays on the group";
    focusTop("categoryCard_7");
    ASSERT_NO_FATAL_FAILURE(chooseInManageSheet("choice_hide"));
    ASSERT_TRUE(test::waitUntil([&] { return grid->property("hiddenCount").toInt() == 2; }));
    // Kids: OK, "Move", then left three times and OK puts it down first.
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("categoryCard_7"); }));
    focusTop("categoryCard_3");
    ASSERT_NO_FATAL_FAILURE(chooseInManageSheet("choice_move"));
    ASSERT_TRUE(test::waitUntil([&] { return top("liveCategoriesScreen")->property("picked").toInt() == 3 && scene.focused("categoryCard_3"); }));
    ASSERT_NO_FATAL_FAILURE(movePickedLeft("categoryCard_", 3, 3));
    scene.shoot(QStringLiteral("live-manage-groups"));
    scene.key(Qt::Key_Return);
    EXPECT_EQ(top("liveCategoriesScreen")->property("picked").toInt(), -1);
    EXPECT_TRUE(grid->property("ownOrder").toBool());
    // Back leaves the manage mode, not the screen.
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return !grid->property("managing").toBool(); }));
    EXPECT_TRUE(routeIs("/categories-live"));
    const QStringList own{QStringLiteral("Kids"), QStringLiteral("News"), QStringLiteral("Movies 24/7"), QStringLiteral("Music"),
                          QStringLiteral("Documentary"), QStringLiteral("Noticias en Español")};
    EXPECT_EQ(groups(), own);

    // The provider reshuffles its groups and renames News; a refresh reads them from the panel.
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(panel_.base() + QStringLiteral("/control/reshuffle-groups")))));
    ASSERT_TRUE(test::waitUntil([&] { return reply->isFinished(); }));
    CacheManager::setBypass(true);
    MyApp::instance().liveCatyBloc().getCategories();
    ASSERT_TRUE(test::waitUntil([&] { return groups().contains(QStringLiteral("News HD")); }, 10000));
    CacheManager::setBypass(false);
    QStringList renamed = own;
    renamed[1] = QStringLiteral("News HD");
    EXPECT_EQ(groups(), renamed) << "the choices hold";

    // A click: manage, then the provider's order back; Sports and Adults Only stay hidden.
    scene.click("manageGroupsButton");
    ASSERT_TRUE(test::waitUntil([&] { return grid->property("managing").toBool(); }));
    scene.click("restoreOrderButton");
    ASSERT_TRUE(test::waitUntil([&] { return !grid->property("ownOrder").toBool(); }));
    scene.click("manageDoneButton");
    ASSERT_TRUE(test::waitUntil([&] { return !grid->property("managing").toBool(); }));
    QStringList reversed{QStringLiteral("Noticias en Español"), QStringLiteral("Documentary"), QStringLiteral("Music"),
                         QStringLiteral("Kids"), QStringLiteral("Movies 24/7"), QStringLiteral("News HD")};
    EXPECT_EQ(groups(), reversed);

    // The hidden group's channels are not found by the live search; the setting shows the group
    // again, marked hidden.
    Navigator::instance().push(QStringLiteral("/search-live"), {{QStringLiteral("searchQuery"), QStringLiteral("channel")}});
    ASSERT_TRUE(test::waitUntil([&] { return top("searchLiveScreen") != nullptr; }));
    auto* search = top("searchLiveScreen")->property("search").value<QObject*>();
    ASSERT_TRUE(test::waitUntil([&] { return search->property("status").toString() == QLatin1String("ready"); }, 10000));
    QStringList categories;
    for (const QVariant& hit : search->property("results").toList())
        categories << hit.toMap().value(QStringLiteral("categoryId")).toString();
    EXPECT_GT(categories.size(), 100);
    EXPECT_FALSE(categories.contains(QStringLiteral("2"))) << "Sports is hidden";
    EXPECT_TRUE(categories.contains(QStringLiteral("3")));
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/categories-live"); }));
    OwnChannelList::setShowHidden(true);
    ASSERT_TRUE(test::waitUntil([&] { return groups().contains(QStringLiteral("Sports")); }));
    for (const QVariant& card : grid->property("cards").toList())
        if (card.toMap().value(QStringLiteral("name")).toString() == QLatin1String("Sports"))
            EXPECT_TRUE(card.toMap().value(QStringLiteral("hidden")).toBool());
    OwnChannelList::setShowHidden(false);
    EXPECT_FALSE(groups().contains(QStringLiteral("Sports")));
}

// Number entry's rules at the screen: 0 chooses nothing, a digit then OK at once, five digits keep
// the last four and a number beyond the list takes the last channel, with a filter the number is
// a position in the filtered list; the previous-channel key returns to the channel before.
TEST_F(LiveJourney, NumberEntryRulesAndPreviousChannel)
{
    signInToDemo();
    auto& scene = home();
    openCategory(0);
    ManualTimers& timers = timers_;
    TimerSource::setInstance(&timers);
    typeDigits("0");
    timers.advance(ChannelNumberEntry::kCommitMs);
    EXPECT_EQ(browserText("previewStreamId"), QString());
    typeDigits("7");
    scene.key(Qt::Key_Return);
    EXPECT_EQ(browser()->property("previewRow").toInt(), 6);
    typeDigits("12345");
    EXPECT_EQ(browserText("digits"), QStringLiteral("2345"));
    timers.advance(ChannelNumberEntry::kCommitMs);
    EXPECT_EQ(browser()->property("previewRow").toInt(), 399) << "beyond the list: the last channel";
    scene.key(Qt::Key_Backspace);
    EXPECT_EQ(browser()->property("previewRow").toInt(), 6) << "back to the channel before";

    QMetaObject::invokeMethod(browser(), "setFilter", Q_ARG(QString, QStringLiteral("κανάλι")));
    typeDigits("2");
    timers.advance(ChannelNumberEntry::kCommitMs);
    EXPECT_EQ(browserText("previewName"), QStringLiteral("Κανάλι Ειδήσεις 20"));
    TimerSource::setInstance(nullptr);
}

// The inline preview plays on each of the three engines, switching channel on the same engine.
TEST_F(LiveJourney, PreviewPlaysOnEveryEngine)
{
    signInToDemo();
    auto& scene = home();
    openCategory(0);
    for (const char* engine : {"mpv", "vlc", "qt"}) {
        SCOPED_TRACE(engine);
        QString id = QString::fromLatin1(engine);
        ASSERT_TRUE(QCoro::waitFor(LocaleApi::savePlayerType(std::move(id))));
        QMetaObject::invokeMethod(browser(), "activate", Q_ARG(int, 2));
        ASSERT_TRUE(test::waitUntil([&] { return previewPlays() && preview()->property("backend").toString() == QLatin1String(engine); }, 15000));
        QMetaObject::invokeMethod(browser(), "activate", Q_ARG(int, 3));
        ASSERT_TRUE(test::waitUntil([&] { return previewPlays() && browser()->property("previewRow").toInt() == 3; }, 15000));
        ASSERT_TRUE(test::waitUntil([&] { return top("previewBox") && top("previewBox")->property("hasFrame").toBool(); }, 15000));
        scene.shoot(QStringLiteral("live-preview-") + QString::fromLatin1(engine));
        scene.key(Qt::Key_Escape);  // back to the grid; the next engine starts afresh
        ASSERT_TRUE(test::waitUntil([&] { return browserText("previewStreamId").isEmpty(); }));
    }
}

namespace {
class LiveJourneyTv : public LiveJourney {
protected:
    LiveJourneyTv() : LiveJourney("en", true) {}
};
class LiveJourneyArabic : public LiveJourney {
protected:
    LiveJourneyArabic() : LiveJourney("ar", false) {}
};
// A panel that publishes its whole guide as XMLTV.
class LiveJourneyFullGuide : public LiveJourney {
protected:
    LiveJourneyFullGuide() : LiveJourney("en", false, {}) {}
    void TearDown() override
    {
        GuideService::instance().setStartDelay(GuideService::kStartDelayMs);
        LiveJourney::TearDown();
    }
};
}  // namespace

// On a TV set a group is picked up, moved a row down and put down with OK and the arrows alone.
// Reaching the header's buttons with the arrows depends on the header's layout: with the guide's
// status mark shown, Up from the groups lands on the search field and Left from there goes back
// down to a group, so this test focuses the manage button itself.
TEST_F(LiveJourneyTv, GroupsAreManagedWithTheRemoteAlone)
{
    signInToDemo();
    auto& scene = home();
    focusTop("entryLive");
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return routeIs("/categories-live") && scene.focused("categoryCard_0"); }));
    auto* grid = top("liveCategoriesScreen")->property("grid").value<QObject*>();
    // Reaching it with the arrows depends on the header's layout (see above): focused here.
    focusTop("manageGroupsButton");
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return grid->property("managing").toBool() && scene.focused("categoryCard_0"); }));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("choice_move"); }));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return top("liveCategoriesScreen")->property("picked").toInt() == 0; }));
    scene.key(Qt::Key_Down);
    ASSERT_TRUE(test::waitUntil([&] { return top("liveCategoriesScreen")->property("picked").toInt() > 0; }));
    const int landed = top("liveCategoriesScreen")->property("picked").toInt();
    EXPECT_TRUE(scene.focused(("categoryCard_" + std::to_string(landed)).c_str()));
    EXPECT_EQ(grid->property("cards").toList().at(landed).toMap().value(QStringLiteral("name")).toString(), QStringLiteral("News"));
    scene.shoot(QStringLiteral("live-manage-groups-tv"));
    scene.key(Qt::Key_Return);
    EXPECT_EQ(top("liveCategoriesScreen")->property("picked").toInt(), -1);
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return !grid->property("managing").toBool(); }));
    scene.key(Qt::Key_Escape);
    EXPECT_TRUE(test::waitUntil([] { return routeIs("/welcome"); }));
}

// On a TV set a group's channels are managed with OK and the arrows alone: the first channel is
// hidden through its sheet, the third picked up, moved to the front and put down; Back leaves the
// mode and the group lists the own order. The manage button is focused here, as above.
TEST_F(LiveJourneyTv, ChannelsAreManagedWithTheRemoteAlone)
{
    signInToDemo();
    auto& scene = home();
    focusTop("entryLive");
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return routeIs("/categories-live") && scene.focused("categoryCard_0"); }));
    const int firstGroup = firstGroupCard();
    ASSERT_GE(firstGroup, 0);
    for (int i = 0; i < firstGroup; ++i)
        scene.key(Qt::Key_Right);
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused(("categoryCard_" + std::to_string(firstGroup)).c_str()); }))
        << (scene.view().activeFocusItem() ? scene.view().activeFocusItem()->objectName().toStdString() : std::string());
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("live-channels"); }));
    ASSERT_TRUE(test::waitUntil([&] { return browserText("status") == QLatin1String("ready") && browser()->property("canManage").toBool(); }, 10000));
    const auto ids = [&] { return browserColumn("itemId"); };
    const QStringList provider = ids();
    ASSERT_GE(provider.size(), 4);

    focusTop("manageChannelsButton");
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return browser()->property("managing").toBool() && scene.focused("channelCard_0"); }));
    ASSERT_NO_FATAL_FAILURE(chooseInManageSheet("choice_hide"));
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("channelCard_0") && !top("liveChannelsScreen")->property("refocusing").toBool(); }))
        << "the focus stays on the channel";
    scene.key(Qt::Key_Right);
    scene.key(Qt::Key_Right);
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("channelCard_2"); }));
    ASSERT_NO_FATAL_FAILURE(chooseInManageSheet("choice_move"));
    ASSERT_TRUE(test::waitUntil([&] { return top("liveChannelsScreen")->property("picked").toInt() == 2; }));
    ASSERT_NO_FATAL_FAILURE(movePickedLeft("channelCard_", 2, 2));
    scene.shoot(QStringLiteral("live-manage-channels-tv"));
    scene.key(Qt::Key_Return);
    EXPECT_EQ(top("liveChannelsScreen")->property("picked").toInt(), -1);
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return !browser()->property("managing").toBool(); }));
    QStringList own = provider;
    own.move(2, 0);
    own.removeAt(1);  // the hidden one, now second
    ASSERT_TRUE(test::waitUntil([&] { return ids() == own; })) << ids().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(routeIs("live-channels"));
}

// A TV set with only arrows, OK, Back and digits: into a category, a channel previewed, a number
// typed, full screen, up and down zap, Back twice to the preview, Back to the grid and out.
TEST_F(LiveJourneyTv, RemoteOnlyJourney)
{
    signInToDemo();
    auto& scene = home();
    focusTop("entryLive");
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return routeIs("/categories-live") && scene.focused("categoryCard_0"); }));
    scene.shoot(QStringLiteral("live-categories-tv"));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return routeIs("live-channels") && scene.focused("channelCard_0"); }, 10000));
    scene.key(Qt::Key_Right);
    scene.key(Qt::Key_Right);
    ASSERT_TRUE(scene.focused("channelCard_2"));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return browser()->property("previewRow").toInt() == 2; }));
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("channelTile_2"); })) << "the compact list, at the channel previewed";
    ASSERT_TRUE(test::waitUntil([&] { return previewPlays(); }, 15000));
    scene.shoot(QStringLiteral("live-preview-tv"));

    TimerSource::setInstance(&timers_);
    typeDigits("12");
    timers_.advance(ChannelNumberEntry::kCommitMs);
    TimerSource::setInstance(nullptr);
    EXPECT_EQ(browser()->property("previewRow").toInt(), 11);
    scene.key(Qt::Key_Right);  // from the list to the preview
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("previewBox"); }));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return playerReady(); }));
    scene.key(Qt::Key_Up);
    ASSERT_TRUE(test::waitUntil([&] { return browser()->property("previewRow").toInt() == 12 && playerReady(); }, 10000));
    scene.key(Qt::Key_Down);
    ASSERT_TRUE(test::waitUntil([&] { return browser()->property("previewRow").toInt() == 11 && playerReady(); }, 10000));
    scene.key(Qt::Key_Return);  // the controls
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("liveControls"); }));
    scene.shoot(QStringLiteral("live-player-tv"));
    scene.key(Qt::Key_Escape);  // hides them
    EXPECT_TRUE(routeIs("player"));
    scene.key(Qt::Key_Escape);  // back to the preview
    ASSERT_TRUE(test::waitUntil([] { return routeIs("live-channels"); }, 10000));
    EXPECT_EQ(browser()->property("previewRow").toInt(), 11);
    ASSERT_TRUE(test::waitUntil([&] { return previewPlays(); }, 15000));
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return browserText("previewStreamId").isEmpty(); }));
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/categories-live"); }));
}

// Right to left: the grid, the preview beside the list and the guide mirror; nothing breaks.
TEST_F(LiveJourneyArabic, MirroredScreens)
{
    signInToDemo();
    auto& scene = home();
    openCategory(0);
    scene.shoot(QStringLiteral("live-channel-grid-ar"));
    QMetaObject::invokeMethod(browser(), "activate", Q_ARG(int, 5));
    ASSERT_TRUE(test::waitUntil([&] { return previewPlays(); }, 15000));
    QQuickItem* box = top("previewBox");
    QQuickItem* list = top("compactList");
    ASSERT_TRUE(box && list);
    EXPECT_LT(box->mapToScene({0, 0}).x(), list->mapToScene({0, 0}).x()) << "the preview on the left in Arabic";
    scene.shoot(QStringLiteral("live-preview-ar"));
    Navigator::instance().push(QStringLiteral("/epg-grid"));
    ASSERT_TRUE(test::waitUntil([&] { return !firstCell(0).isEmpty(); }, 15000));
    scene.shoot(QStringLiteral("live-guide-ar"));
}

// The guide with the arrows alone (the panel's full guide: today and the days ahead): Right from
// a channel goes to its programme on now; Up and Down keep that time across the channels;
// Page Down moves a page of channels; Ctrl+Right moves a day at the same time; "Now" brings the
// focus back to the programme on now.
TEST_F(LiveJourneyFullGuide, TheGuideKeepsTheTimeAcrossChannelsAndDays)
{
    GuideService::instance().setStartDelay(0);
    signInToDemo();
    auto& scene = home();
    auto& service = GuideService::instance();
    ASSERT_TRUE(test::waitUntil([&] { return service.importedAt() > 0 && !service.importing(); }, 30000)) << service.error().toStdString();
    QDateTime at = QDateTime::currentDateTime();
    at.setTime(QTime(at.time().hour(), at.time().minute()));
    ManualClock clock(std::chrono::system_clock::time_point(std::chrono::milliseconds(at.toMSecsSinceEpoch())));
    Clock::setInstance(&clock);
    Navigator::instance().push(QStringLiteral("/epg-grid"));
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/epg-grid"); }));
    QQuickItem* screen = top("epgGridScreen");
    auto* guide = screen->property("guide").value<QObject*>();
    ASSERT_TRUE(test::waitUntil([&] { return guide->property("status").toString() == QLatin1String("ready"); }));
    const double now = guide->property("now").toDouble();
    ASSERT_GE(guide->property("nowX").toInt(), 0) << "today's guide shows the current time";
    // The first channel's programme on now is known (its index counts from the guide's first
    // day, so it is asked for rather than guessed).
    const auto cellAtNow = [&](int row) {
        int index = -1;
        QMetaObject::invokeMethod(guide, "cellAt", Q_RETURN_ARG(int, index), Q_ARG(int, row), Q_ARG(double, guide->property("nowX").toDouble()));
        return index;
    };
    ASSERT_TRUE(test::waitUntil([&] { return cellAtNow(0) >= 0; }, 15000));

    // The programme the focus is on, or none when a channel has it.
    const auto focusedProgramme = [&]() -> QVariantMap {
        for (QQuickItem* p = scene.view().activeFocusItem(); p; p = p->parentItem())
            if (p->objectName().startsWith(QLatin1String("epgCell_")))
                return p->property("programme").toMap();
        return {};
    };
    const auto onAt = [](const QVariantMap& programme, double seconds) {
        return programme.value(QStringLiteral("start")).toDouble() <= seconds && seconds < programme.value(QStringLiteral("end")).toDouble();
    };
    focusTop("epgChannel_0");
    scene.key(Qt::Key_Right);
    ASSERT_TRUE(test::waitUntil([&] { return onAt(focusedProgramme(), now); }))
        << "Right goes to the programme on now; focus on " << (scene.view().activeFocusItem() ? scene.view().activeFocusItem()->objectName().toStdString() : "")
        << " " << focusedProgramme().value(QStringLiteral("start")).toDouble() << " " << now;
    // A channel without programmes would take the focus there, and the time would stay.
    for (int row = 1; row <= 16; ++row) {
        SCOPED_TRACE(row);
        scene.key(Qt::Key_Down);
        ASSERT_TRUE(test::waitUntil([&] { return screen->property("focusRow").toInt() == row; }));
        const QVariantMap programme = focusedProgramme();
        if (programme.isEmpty())
            EXPECT_TRUE(test::waitUntil([&] { return scene.focused(("epgChannel_" + std::to_string(row)).c_str()); }));
        else
            EXPECT_TRUE(onAt(programme, now)) << programme.value(QStringLiteral("title")).toString().toStdString();
    }
    for (int row = 15; row >= 10; --row)
        scene.key(Qt::Key_Up);
    ASSERT_TRUE(test::waitUntil([&] { return screen->property("focusRow").toInt() == 10; }));
    EXPECT_TRUE(onAt(focusedProgramme(), now)) << "up again at the same time";

    QVariant rowsPerPage;
    QMetaObject::invokeMethod(screen, "pageRows", Q_RETURN_ARG(QVariant, rowsPerPage));
    ASSERT_GT(rowsPerPage.toInt(), 1);
    scene.key(Qt::Key_PageDown);
    ASSERT_TRUE(test::waitUntil([&] { return screen->property("focusRow").toInt() == 10 + rowsPerPage.toInt(); }));
    scene.key(Qt::Key_PageUp);
    ASSERT_TRUE(test::waitUntil([&] { return screen->property("focusRow").toInt() == 10; }));

    // A day on: the same time of the next day.
    QTest::keyClick(&scene.view(), Qt::Key_Right, Qt::ControlModifier);
    ASSERT_TRUE(test::waitUntil([&] { return guide->property("day").toInt() == 1; }));
    ASSERT_TRUE(test::waitUntil([&] { return onAt(focusedProgramme(), now + 86400); })) << "the same time, a day on";
    EXPECT_EQ(screen->property("focusRow").toInt(), 10);

    // "Now" goes back to today, on now.
    focusTop("nowButton");
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return guide->property("day").toInt() == 0 && onAt(focusedProgramme(), now); }));
}

// Once the live catalogue is in, the panel's full guide is imported in the background; the guide,
// a channel's programmes and its archive then read it: a day back where the short guide gives
// three hours, and no short guide is asked for.
TEST_F(LiveJourneyFullGuide, TheGuideAndTheArchiveComeFromThePanelsXmltv)
{
    GuideService::instance().setStartDelay(0);
    signInToDemo();
    auto& scene = home();
    auto& service = GuideService::instance();
    ASSERT_TRUE(test::waitUntil([&] { return service.importedAt() > 0 && !service.importing(); }, 30000)) << service.error().toStdString();
    EXPECT_EQ(service.lastReport().matchedCatalogueChannels, 400) << "by guide id, and by name where the panel has none";
    EXPECT_EQ(service.lastReport().programmesKept, 400 * 3 * 48);
    const int shortGuideBefore = getShortEpgRequests();

    openCategory(0);
    const QVariantMap first = archiveSheetOfChannel4();
    ASSERT_TRUE(first.value(QStringLiteral("archive")).toBool());
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    EXPECT_LE(first.value(QStringLiteral("start")).toLongLong(), now - 20 * 3600) << "a day of archive";
    EXPECT_FALSE(first.value(QStringLiteral("title")).toString().startsWith(QStringLiteral("Programme "))) << "not the short guide's";
    EXPECT_TRUE(first.value(QStringLiteral("description")).toString().contains(QStringLiteral(" on "))) << first.value(QStringLiteral("description")).toString().toStdString();
    scene.shoot(QStringLiteral("live-programme-sheet-full-guide"));
    EXPECT_EQ(getShortEpgRequests(), shortGuideBefore) << "every channel is in the full guide";
    scene.key(Qt::Key_Escape);

    // In the guide, a programme's details carry what the XMLTV tells of it: episode title,
    // category, season and episode, its picture.
    Navigator::instance().push(QStringLiteral("/epg-grid"));
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/epg-grid"); }));
    auto* guide = top("epgGridScreen")->property("guide").value<QObject*>();
    // A cell on screen in the first rows whose programme passes `wanted`: its name, and the programme.
    const auto cellWhere = [&](const std::function<bool(const QVariantMap&)>& wanted) -> std::pair<QByteArray, QVariantMap> {
        for (int row = 0; row < 6; ++row) {
            for (int i = 0; i < 600; ++i) {
                const QByteArray name = "epgCell_" + QByteArray::number(row) + "_" + QByteArray::number(i);
                if (!scene.shown(name.constData()))
                    continue;
                QVariantMap programme;
                QMetaObject::invokeMethod(guide, "programme", Q_RETURN_ARG(QVariantMap, programme), Q_ARG(int, row), Q_ARG(int, i));
                if (wanted(programme))
                    return {name, programme};
            }
        }
        return {};
    };
    std::pair<QByteArray, QVariantMap> episode;
    ASSERT_TRUE(test::waitUntil([&] {
        episode = cellWhere([](const QVariantMap& p) { return p.value(QStringLiteral("season")).toInt() > 0 && !p.value(QStringLiteral("subTitle")).toString().isEmpty(); });
        return !episode.first.isEmpty();
    }, 15000)) << "a programme with its season and episode title on screen";
    EXPECT_GT(episode.second.value(QStringLiteral("episode")).toInt(), 0);
    EXPECT_TRUE(episode.second.value(QStringLiteral("subTitle")).toString().startsWith(QStringLiteral("Part "))) << "not folded into the description";
    EXPECT_FALSE(episode.second.value(QStringLiteral("description")).toString().startsWith(QStringLiteral("Part ")));
    focusTop(episode.first.constData());
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("watchChannelButton"); }));
    for (const char* shown : {"programmeSubTitle", "programme_category", "programme_season", "programme_episode"})
        EXPECT_TRUE(scene.shown(shown)) << shown;
    EXPECT_FALSE(scene.shown("programmeIcon")) << "this programme has no picture";
    scene.shoot(QStringLiteral("live-guide-details-full-guide"));
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return !scene.shown("watchChannelButton"); }));

    std::pair<QByteArray, QVariantMap> pictured;
    ASSERT_TRUE(test::waitUntil([&] {
        pictured = cellWhere([](const QVariantMap& p) { return !p.value(QStringLiteral("icon")).toString().isEmpty(); });
        return !pictured.first.isEmpty();
    }, 15000));
    EXPECT_EQ(pictured.second.value(QStringLiteral("icon")).toString(), panel_.base() + QStringLiteral("/media/backdrop.jpg")) << "on the panel";
    focusTop(pictured.first.constData());
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("watchChannelButton"); }));
    EXPECT_TRUE(test::waitUntil([&] { return scene.shown("programmeIcon") && scene.item("programmeIcon")->property("status").toInt() == 1; }, 10000))
        << "the picture loads";
    scene.shoot(QStringLiteral("live-guide-details-picture"));
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return !scene.shown("watchChannelButton"); }));

    // The day before: its programmes, those of channel 4 in its archive, and no line for now.
    EXPECT_EQ(scene.item("dayLabel")->property("text").toString(), QStringLiteral("Today"));
    focusTop("previousDayButton");
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return guide->property("day").toInt() == -1; }));
    EXPECT_NE(scene.item("dayLabel")->property("text").toString(), QStringLiteral("Today"));
    EXPECT_FALSE(scene.shown("nowLine"));
    const qint64 todayStart = QDateTime(QDate::currentDate(), QTime(0, 0)).toSecsSinceEpoch();
    std::pair<QByteArray, QVariantMap> yesterday;
    ASSERT_TRUE(test::waitUntil([&] {
        yesterday = cellWhere([&](const QVariantMap& p) { return p.value(QStringLiteral("row")).toInt() == 3 && p.value(QStringLiteral("archive")).toBool(); });
        return !yesterday.first.isEmpty();
    }, 15000)) << "channel 4's programmes of yesterday, in its archive";
    EXPECT_LT(yesterday.second.value(QStringLiteral("end")).toLongLong(), todayStart + 1);
    EXPECT_GE(yesterday.second.value(QStringLiteral("start")).toLongLong(), todayStart - 86400 - 1800);
    scene.shoot(QStringLiteral("live-guide-yesterday"));
    // Tomorrow, then back to now.
    focusTop("nextDayButton");
    scene.key(Qt::Key_Return);
    focusTop("nextDayButton");
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return guide->property("day").toInt() == 1; }));
    std::pair<QByteArray, QVariantMap> tomorrow;
    ASSERT_TRUE(test::waitUntil([&] {
        tomorrow = cellWhere([&](const QVariantMap& p) { return p.value(QStringLiteral("start")).toLongLong() >= todayStart + 86400; });
        return !tomorrow.first.isEmpty();
    }, 15000)) << "the guide goes on tomorrow";
    focusTop("nowButton");
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return guide->property("day").toInt() == 0; }));
}

// A panel without XMLTV: the guide cannot be brought up to date. The live categories mark it, the
// guide's button says so and why, and the short guide goes on filling the grid.
TEST_F(LiveJourney, AGuideThatCannotBeImportedIsMarkedAndTheShortGuideStays)
{
    GuideService::instance().setStartDelay(0);
    signInToDemo();
    auto& scene = home();
    auto& service = GuideService::instance();
    ASSERT_TRUE(test::waitUntil([&] { return !service.importing() && !service.error().isEmpty(); }, 30000));
    EXPECT_EQ(service.importedAt(), 0) << "nothing stored";
    focusTop("entryLive");
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/categories-live"); }));
    EXPECT_TRUE(test::waitUntil([&] { return top("guideStatusMark") && top("guideStatusMark")->property("showing").toBool(); }))
        << "the warning beside the guide button";
    focusTop("guideButton");
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/epg-grid"); }));
    EXPECT_EQ(top("guideStatusButton")->property("text").toString(), QStringLiteral("Guide not updated"));
    const QString said = top("guideStatusButton")->property("accessibleName").toString();
    EXPECT_TRUE(said.contains(QStringLiteral("The guide could not be updated")) && said.contains(QStringLiteral("404"))) << said.toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return !firstCell(0).isEmpty(); }, 15000)) << "the short guide";
    scene.shoot(QStringLiteral("live-guide-import-failed"));
    // Asked again from the guide: it fails the same way and says so again.
    const int requestsBefore = int(panel_.requests().size());
    focusTop("guideStatusButton");
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] {
        for (int i = requestsBefore; i < int(panel_.requests().size()); ++i) {
            if (panel_.requests()[i].toObject().value(QStringLiteral("target")).toString().contains(QStringLiteral("xmltv.php")))
                return true;
        }
        return false;
    }, 10000)) << "the guide is asked for again";
    EXPECT_TRUE(test::waitUntil([&] { return !service.importing() && !service.error().isEmpty(); }, 10000));
    service.setStartDelay(GuideService::kStartDelayMs);
}
