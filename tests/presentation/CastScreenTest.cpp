// Casting from the player screen to the renderer of the private network (see CastTest.cpp):
// the options panel's cast row, the picker finding the renderer, the banner with its state,
// pause and stop.
#include "main/MyApp.h"
#include "main/Translations.h"
#include "platform/dlna/DlnaService.h"
#include "presentation/player/CastController.h"
#include "presentation/player/PlayerController.h"
#include "presentation/shell/Navigator.h"
#include "repository/api/BaseApi.h"
#include "repository/locale/LocaleApi.h"
#include "support/DemoPanel.h"
#include "support/QuickScene.h"
#include "support/TempDataDir.h"
#include "support/Wait.h"

#include <QCoro/QCoroTask>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// Fixture that boots the whole app in a scene, with the demo panel serving the media and a real
// renderer on the network. A test starts playback through one of the coroutines below, then works
// the player by object name as a user would, polling for each state because discovery, playback
// and renderer replies all arrive through the event loop. GoogleTest runs TearDown even when SetUp
// skips, so TearDown has to cope with a scene that was never made.
class CastScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariable("QUORVEL_RENDERER_NAME").isEmpty())
            GTEST_SKIP() << "no renderer: run under tests/support/with-renderer.sh";
        qputenv("QUORVEL_HEADLESS_MEDIA", "1");
        data_.openContainers();
        Translations::instance().init();
        // The banner checks look for the English words "playing", "paused" and "Casting to", so
        // the language is fixed here.
        Translations::instance().setLanguage(QStringLiteral("en"));
        // A DLNA renderer fetches the media URL itself. The tests build their URLs from base(), so
        // the panel needs an address the renderer can reach, not just this process.
        panel_ = std::make_unique<test::DemoPanel>(QStringList{QStringLiteral("--address"), QStringLiteral("192.0.2.1")});
        BaseApi::setDirectoryBase(panel_->base());
        QString id = QStringLiteral("mpv");
        ASSERT_TRUE(QCoro::waitFor(LocaleApi::savePlayerType(std::move(id))));
        // Static, so the values outlast this fixture; TearDown sets 4000 and 2000 again for
        // whatever runs next.
        CastController::setTimings(2500, 500);
        scene_ = std::make_unique<test::QuickScene>();
        ASSERT_TRUE(MyApp::instance().start(scene_->view()));
        ASSERT_TRUE(scene_->showAndWait());
    }
    void TearDown() override
    {
        scene_.reset();
        Navigator::instance().reset();
        CastController::setTimings(4000, 2000);
    }
    // Gives an empty string while the banner does not exist, so polling conditions can call it at
    // any moment and simply go on waiting.
    QString bannerText() const
    {
        QQuickItem* text = scene_->item("castingText");
        return text ? text->property("text").toString() : QString();
    }
    // Members are destroyed in reverse order: the data directory goes last, after the scene and
    // the panel.
    test::TempDataDir data_;
    std::unique_ptr<test::DemoPanel> panel_;
    std::unique_ptr<test::QuickScene> scene_;
};

// The strings are taken by value so that they live in the coroutine frame for as long as playback
// is awaited. A QCoro task starts running when called, so the tests keep the returned task and
// drive the scene without awaiting it.
QCoro::Task<void> open(QString url, QString title) { co_await playVideo(url, title, std::nullopt, false); }
QCoro::Task<void> openLive(QString url, QString title, QString streamId, LiveZap zap)
{
    co_await playLive(std::move(url), std::move(title), std::move(streamId), std::move(zap));
}

// What the renderer was last handed: its AVTransport's current metadata.
QString rendererMetadata()
{
    // Discovery runs afresh on every call, which makes each poll of this function slow. The result
    // is empty when no device has the expected name or the reply lacks the value, so a contains()
    // check on it just fails.
    for (const dlna::Device& device : QCoro::waitFor(dlna::DlnaService::discoverDevices(2000))) {
        if (device.name != qEnvironmentVariable("QUORVEL_RENDERER_NAME"))
            continue;
        // AVTransport actions address an instance; 0 is the one a renderer offers when no separate
        // connection was prepared.
        QString service = QStringLiteral("urn:schemas-upnp-org:service:AVTransport:1");
        QString action = QStringLiteral("GetMediaInfo");
        dlna::Arguments arguments{{QStringLiteral("InstanceID"), QStringLiteral("0")}};
        const dlna::SoapResult info = QCoro::waitFor(dlna::DlnaService::invoke(device, std::move(service), std::move(action), std::move(arguments)));
        return info.values.value(QStringLiteral("CurrentURIMetaData"));
    }
    return {};
}

}  // namespace

TEST_F(CastScreen, ThePickerFindsTheRendererAndTheBannerFollowsTheCast)
{
    auto& scene = *scene_;
    const QString url = panel_->base() + QStringLiteral("/movie/demo/demo/1002.mp4");
    const QString title = QStringLiteral("Demo movie");
    auto task = open(url, title);
    // The item is looked up first because the player screen may not be there yet; the property is
    // read only once it is.
    ASSERT_TRUE(test::waitUntil([&] { return scene.item("videoSurface") && scene.item("videoSurface")->property("hasFrame").toBool(); }, 20000));
    if (!MyApp::instance().videoCubit().showControls())
        MyApp::instance().videoCubit().toggleControls(true);
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("moreButton"); }));
    scene.click("moreButton");
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("optionsPanel") && scene.shown("option_cast"); })) << "mpv off a TV offers casting";
    scene.click("option_cast");
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("castSearching"); }));
    scene.shoot(QStringLiteral("cast-picker-searching"));
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("castRenderer_0"); }, 8000));
    // The test picks row 0, so it counts on the expected renderer being listed first.
    EXPECT_EQ(scene.item("castRenderer_0")->property("title").toString(), qEnvironmentVariable("QUORVEL_RENDERER_NAME"));
    scene.shoot(QStringLiteral("cast-picker"));
    scene.click("castRenderer_0");

    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("castingBanner"); }, 8000));
    EXPECT_TRUE(MyApp::instance().videoCubit().isCasting());
    // The renderer starts its GStreamer pipeline first: on a busy two-core machine that alone
    // has taken over 15 s.
    ASSERT_TRUE(test::waitUntil([&] { return bannerText().contains(QLatin1String("playing")); }, 45000)) << bannerText().toStdString();
    EXPECT_TRUE(bannerText().startsWith(QStringLiteral("Casting to ") + qEnvironmentVariable("QUORVEL_RENDERER_NAME")));
    scene.shoot(QStringLiteral("casting"));
    EXPECT_TRUE(scene.item("videoSurface")->property("hasFrame").toBool()) << "the picture here plays on";

    // +10 s on the renderer.
    auto* cast = qobject_cast<CastController*>(scene.item("castingBanner")->property("cast").value<QObject*>());
    ASSERT_TRUE(cast);
    // Waiting for a non-negative position gives the jump a real starting point: from -1, reaching
    // 8 would already pass the check below.
    ASSERT_TRUE(test::waitUntil([&] { return cast->position() >= 0; }, 5000));
    const double before = cast->position();
    scene.click("castForward");
    // One second of slack on the ten: from 3.0, 12.0 is enough. Normal playback gains only about 8
    // s within the 8000 ms limit, so the jump itself is needed to get there.
    ASSERT_TRUE(test::waitUntil([&] { return cast->position() >= before + 9; }, 8000)) << cast->position();
    EXPECT_TRUE(cast->error().isEmpty()) << cast->error().toStdString();

    scene.click("castPause");
    ASSERT_TRUE(test::waitUntil([&] { return bannerText().contains(QLatin1String("paused")); }, 8000)) << bannerText().toStdString();
    scene.click("castStop");
    ASSERT_TRUE(test::waitUntil([&] { return !scene.shown("castingBanner"); }));
    EXPECT_FALSE(MyApp::instance().videoCubit().isCasting());
}

// A channel changed in the full-screen player while it casts: the renderer is handed the new
// channel, under its name, and the cast goes on.
TEST_F(CastScreen, AChannelChangeWhileCastingGoesToTheRenderer)
{
    auto& scene = *scene_;
    const QString second = panel_->base() + QStringLiteral("/live/demo/demo/2.ts");
    // Answers only "next", and with the same channel each time; other requests get nullopt. The
    // URL is captured by copy because the callback is moved into the playback coroutine.
    LiveZap zap = [second](const QString& result) -> std::optional<LiveChannelPlay> {
        if (result != QLatin1String("next"))
            return std::nullopt;
        return LiveChannelPlay{second, QStringLiteral("Second channel"), QStringLiteral("2")};
    };
    QString first = panel_->base() + QStringLiteral("/live/demo/demo/1.ts");
    QString firstTitle = QStringLiteral("First channel");
    QString firstId = QStringLiteral("1");
    auto task = openLive(std::move(first), std::move(firstTitle), std::move(firstId), std::move(zap));
    ASSERT_TRUE(test::waitUntil([&] { return scene.item("videoSurface") && scene.item("videoSurface")->property("hasFrame").toBool(); }, 20000));
    if (!MyApp::instance().videoCubit().showControls())
        MyApp::instance().videoCubit().toggleControls(true);
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("moreButton"); }));
    scene.click("moreButton");
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("option_cast"); }));
    scene.click("option_cast");
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("castRenderer_0"); }, 8000));
    scene.click("castRenderer_0");
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("castingBanner"); }, 8000));
    // Fixes the starting state, so that finding the second name later proves the renderer was
    // handed something new.
    EXPECT_TRUE(rendererMetadata().contains(QLatin1String("First channel")));

    scene.key(Qt::Key_PageUp);
    // The title changes only if the key press reached the callback as "next". Checking it first
    // separates a failed channel change here from one that did not get to the renderer.
    ASSERT_TRUE(test::waitUntil([&] { return scene.item("playerTitle")->property("text").toString() == QLatin1String("Second channel"); }, 5000));
    // An expectation rather than an assertion, so a failure still lets the test go on and stop the
    // cast. The failure text asks the renderer again and may be newer than the last polled value.
    EXPECT_TRUE(test::waitUntil([&] { return rendererMetadata().contains(QLatin1String("Second channel")); }, 15000)) << rendererMetadata().toStdString();
    EXPECT_TRUE(scene.shown("castingBanner"));
    EXPECT_TRUE(MyApp::instance().videoCubit().isCasting());
    scene.click("castStop");
    ASSERT_TRUE(test::waitUntil([&] { return !scene.shown("castingBanner"); }));
}
