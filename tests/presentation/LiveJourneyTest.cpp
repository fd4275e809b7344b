// Live TV in the real shell against the demo panel, driven with real key events: the live
// categories, the channel browser with its preview, number entry, the full-screen player's zaps
// and its zap list, the programme guide with its now line, a channel's programmes with archive
// entries, the live search, a locked category and kids mode.
#include "helpers/Clock.h"
#include "helpers/KidsMode.h"
#include "helpers/ParentalLock.h"
#include "helpers/RecentChannels.h"
#include "helpers/Timers.h"
#include "logic/blocs/CatalogueBlocs.h"
#include "logic/live/EpgStore.h"
#include "main/MyApp.h"
#include "presentation/shell/Navigator.h"
#include "support/ShellFixture.h"
#include "support/Wait.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

bool routeIs(const char* route) { return Navigator::instance().currentRoute() == QLatin1String(route); }

class LiveJourney : public test::ShellFixture {
protected:
    explicit LiveJourney(const char* language = "en", bool tv = false) : ShellFixture(language, tv) {}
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
    QQuickItem* top(const char* name) const
    {
        QQuickItem* stack = scene_->item("screenStack");
        auto* current = stack ? stack->property("currentItem").value<QQuickItem*>() : nullptr;
        return current ? test::QuickScene::findVisual(current, QString::fromLatin1(name)) : nullptr;
    }
    void focusTop(const char* name)
    {
        QQuickItem* item = top(name);
        ASSERT_NE(item, nullptr) << name;
        QMetaObject::invokeMethod(item, "forceActiveFocus");
        ASSERT_TRUE(test::waitUntil([&] { return item->hasActiveFocus(); })) << name;
    }
    // The channel browser's controller (kept while the player covers the browser).
    QObject* browser()
    {
        if (QQuickItem* screen = top("liveChannelsScreen"))
            browser_ = screen->property("list").value<QObject*>();
        return browser_;
    }
    QPointer<QObject> browser_;
    QString browserText(const char* property) { return browser() ? browser()->property(property).toString() : QString(); }
    QObject* preview() { return browser() ? browser()->property("preview").value<QObject*>() : nullptr; }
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

TEST_F(LiveJourney, PreviewNumberEntryFullScreenZapsAndZapList)
{
    signInToDemo();
    auto& scene = home();
    openCategory(0);  // all channels
    scene.shoot(QStringLiteral("live-channel-grid"));
    EXPECT_EQ(browser()->property("count").toInt(), 400);

    // "1", "2": the overlay shows 12; 1600 ms after the last digit channel 12 is previewed.
    ManualTimers timers;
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
    scene.shoot(QStringLiteral("live-preview"));
    const QString twelfth = browserText("previewStreamId");
    EXPECT_EQ(RecentChannels::read().front().streamId, twelfth);

    // OK on the preview: full screen; the channel key zaps to the next, past the end it wraps.
    focusTop("previewBox");
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("player"); }));
    EXPECT_EQ(preview()->property("state").toString(), QStringLiteral("idle"));  // one engine at a time
    scene.key(Qt::Key_PageUp);
    ASSERT_TRUE(test::waitUntil([&] { return browser()->property("previewRow").toInt() == 12 && routeIs("player"); }, 10000));
    scene.key(Qt::Key_PageDown);
    ASSERT_TRUE(test::waitUntil([&] { return browser()->property("previewRow").toInt() == 11 && routeIs("player"); }, 10000));
    scene.key(Qt::Key_Return);  // the controls, with now and next
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("liveControls"); }));
    scene.shoot(QStringLiteral("live-player-controls"));

    // The zap list: the recent channels, newest first; choosing one previews it in the browser.
    focusTop("recentChannelsButton");
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("zapList") && top("zapTile_1") != nullptr; }));
    scene.shoot(QStringLiteral("live-zap-list"));
    const QString second = RecentChannels::read().at(1).streamId;
    focusTop("zapTile_1");
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("live-channels"); }, 10000));
    EXPECT_EQ(browserText("previewStreamId"), second);
    ASSERT_TRUE(test::waitUntil([&] { return previewPlays(); }, 15000));

    // Full screen again, then F: back to the preview of the same channel.
    browser()->metaObject()->invokeMethod(browser(), "openFullScreen");
    ASSERT_TRUE(test::waitUntil([] { return routeIs("player"); }));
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
