// The player frame in the real shell, for each engine: playVideo opens it, pictures show, Back
// hides the controls and then closes with the result; a stream that never comes ends in the
// failure panel with its retry.
#include "helpers/KidsMode.h"
#include "helpers/Timers.h"
#include "logic/cubits/VideoCubit.h"
#include "logic/player/SubtitleStylePrefs.h"
#include "platform/media/MediaEngine.h"
#include "main/MyApp.h"
#include "main/Translations.h"
#include "presentation/shell/Navigator.h"
#include "presentation/player/PlayerController.h"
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

class PlayerScreen : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        qputenv("QUORVEL_HEADLESS_MEDIA", "1");
        data_.openContainers();
        Translations::instance().init();
        Translations::instance().setLanguage(QStringLiteral("en"));
        BaseApi::setDirectoryBase(panel_.base());
        ASSERT_TRUE(QCoro::waitFor(LocaleApi::savePlayerType(QString::fromLatin1(GetParam()))));
        scene_ = std::make_unique<test::QuickScene>();
        ASSERT_TRUE(MyApp::instance().start(scene_->view()));
        ASSERT_TRUE(scene_->showAndWait());
    }
    void TearDown() override
    {
        scene_.reset();
        Navigator::instance().reset();
    }
    // Opens a movie of the demo panel in the player (its result is not looked at).
    QCoro::Task<void> openMovie(QString path, QString title)
    {
        co_await playVideo(panel_.base() + path, title, std::nullopt, false);
    }
    // The engine of the player on screen, once it shows a picture (null if none comes).
    MediaEngine* engineShowingAPicture()
    {
        auto& scene = *scene_;
        if (!test::waitUntil([&] { return scene.item("videoSurface") && scene.item("videoSurface")->property("hasFrame").toBool(); }, 20000))
            return nullptr;
        return qobject_cast<MediaEngine*>(scene.item("videoSurface")->property("engine").value<QObject*>());
    }
    test::TempDataDir data_;
    test::DemoPanel panel_;
    std::unique_ptr<test::QuickScene> scene_;
};

}  // namespace

TEST_P(PlayerScreen, PlaysBackHidesTheControlsThenClosesWithTheResult)
{
    auto& scene = *scene_;
    KidsMode::instance().setEnabled(true);  // watching time counts while kids mode is on
    const qint64 usedBefore = KidsMode::usedTodaySeconds();
    std::optional<QVariant> result;
    auto play = [&]() -> QCoro::Task<void> {
        result = co_await playVideo(panel_.base() + QStringLiteral("/movie/demo/demo/1002.mp4"), QStringLiteral("Demo movie"), 12.0, false);
    };
    auto task = play();
    ASSERT_TRUE(test::waitUntil([] { return Navigator::instance().currentRoute() == QLatin1String("player"); }));
    ASSERT_TRUE(test::waitUntil([&] { return scene.item("videoSurface") && scene.item("videoSurface")->property("hasFrame").toBool(); }, 20000));
    auto& video = MyApp::instance().videoCubit();
    ASSERT_TRUE(test::waitUntil([&] { return video.position() >= 13; }, 20000)) << video.position();
    EXPECT_EQ(scene.item("playerTitle")->property("text").toString(), QStringLiteral("Demo movie"));
    EXPECT_EQ(scene.shown("streamHealthDot"), QLatin1String(GetParam()) != QLatin1String("qt")) << "only supervised engines rate health";
    scene.shoot(QStringLiteral("player-") + QString::fromLatin1(GetParam()));
    // The picture fills a 16:9 box by default and follows the chosen ratio, black around it.
    auto ratioOf = [&] {
        const QRectF r = scene.item("videoSurface")->property("pictureRect").toRectF();
        return r.height() > 0 ? r.width() / r.height() : 0.0;
    };
    EXPECT_NEAR(ratioOf(), 16.0 / 9.0, 0.01);
    if (QLatin1String(GetParam()) == QLatin1String("mpv")) {
        EXPECT_EQ(scene.item("videoSurface")->property("renderPath").toString().toStdString(),
                  qEnvironmentVariable("QUORVEL_EXPECT_VIDEO_RENDER", QStringLiteral("software")).toStdString());
    }
    // What is on screen: the picture reaches the left edge at 16:9; at 4:3 black bars fill the
    // sides (whoever draws them: mpv itself or the view) and the picture stays in the middle.
    const auto pixel = [&](double fx, double fy) {
        const QImage shot = scene.view().grabWindow();
        return shot.pixelColor(int(fx * shot.width()), int(fy * shot.height()));
    };
    const auto isBlack = [](const QColor& c) { return c.red() < 24 && c.green() < 24 && c.blue() < 24; };
    EXPECT_FALSE(isBlack(pixel(0.03, 0.5))) << "the 16:9 picture fills the 16:9 view";
    video.updateAspectRatio(QStringLiteral("4:3"));
    EXPECT_NEAR(ratioOf(), 4.0 / 3.0, 0.01);
    EXPECT_TRUE(test::waitUntil([&] { return isBlack(pixel(0.03, 0.5)) && isBlack(pixel(0.97, 0.5)); }, 5000)) << "black bars at the sides";
    EXPECT_FALSE(isBlack(pixel(0.2, 0.5))) << "the picture keeps the middle";
    scene.shoot(QStringLiteral("player-4x3-") + QString::fromLatin1(GetParam()));
    video.updateAspectRatio(QStringLiteral("21:9"));
    EXPECT_NEAR(ratioOf(), 7.0 / 3.0, 0.01);
    video.updateAspectRatio(QStringLiteral("16:9"));

    scene.key(Qt::Key_Escape);
    EXPECT_FALSE(video.showControls()) << "the first Back hides the controls";
    EXPECT_EQ(Navigator::instance().currentRoute(), QStringLiteral("player"));
    EXPECT_FALSE(result.has_value());
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return result.has_value(); }));
    const QVariantList pair = result->toList();
    ASSERT_EQ(pair.size(), 2);
    EXPECT_GE(pair[0].toDouble(), 13.0);
    EXPECT_EQ(pair[0].toDouble(), std::floor(pair[0].toDouble()));
    EXPECT_GE(pair[1].toDouble(), 60.0);
    EXPECT_NE(Navigator::instance().currentRoute(), QStringLiteral("player"));
    EXPECT_GE(KidsMode::usedTodaySeconds(), usedBefore + 1) << "the seconds watched were counted";
    KidsMode::instance().setEnabled(false);
}

TEST_P(PlayerScreen, AStreamThatNeverComesEndsInTheFailurePanel)
{
    if (QLatin1String(GetParam()) == QLatin1String("qt"))
        GTEST_SKIP() << "the third engine runs without a supervisor";
    ManualTimers timers;
    TimerSource::setInstance(&timers);
    auto& scene = *scene_;
    std::optional<QVariant> result;
    auto play = [&]() -> QCoro::Task<void> {
        result = co_await playVideo(QStringLiteral("http://127.0.0.1:9/live/dead.ts"), QStringLiteral("Dead channel"), std::nullopt, true);
    };
    auto task = play();
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("reconnectingPill"); }, 15000));
    scene.shoot(QStringLiteral("player-reconnecting-") + QString::fromLatin1(GetParam()));
    // Each wait passes, each reopen fails again, until the supervisor gives up.
    EXPECT_TRUE(test::waitUntil([&] {
        timers.advance(1000);
        return scene.shown("failurePanel");
    }, 30000));
    scene.shoot(QStringLiteral("player-failed-") + QString::fromLatin1(GetParam()));
    // Retry from the panel: at once, back to reconnecting.
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("retryButton") || (scene.item("retryButton") && (scene.item("retryButton")->forceActiveFocus(), true)); }));
    scene.key(Qt::Key_Return);
    EXPECT_TRUE(test::waitUntil([&] { return scene.shown("reconnectingPill"); }));
    scene.key(Qt::Key_Escape);
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->toString(), QStringLiteral("minimize"));
    TimerSource::setInstance(nullptr);
}

TEST_P(PlayerScreen, SubtitlesShowCentredAtTheBottomInTheStoredStyle)
{
    if (QLatin1String(GetParam()) == QLatin1String("qt"))
        GTEST_SKIP() << "the third engine offers no subtitle choice";
    auto& scene = *scene_;
    // A light cyan that the test pattern does not contain, on a solid box, in the largest size.
    const QColor textColour = QColor::fromRgba(0xFF80DEEA);
    SubtitleStylePrefs::setColorArgb(textColour.rgba());
    SubtitleStylePrefs::setSize(QStringLiteral("xlarge"));
    SubtitleStylePrefs::setBgOpacity(1.0);
    auto task = openMovie(QStringLiteral("/movie/demo/demo/1003.mkv"), QStringLiteral("Subtitled"));
    MediaEngine* engine = engineShowingAPicture();
    ASSERT_TRUE(engine);
    const auto realSubtitle = [&]() -> QString {
        for (const MediaTrack& t : engine->subtitleTracks())
            if (t.id != QLatin1String("auto") && t.id != QLatin1String("no"))
                return t.id;
        return {};
    };
    ASSERT_TRUE(test::waitUntil([&] { return !realSubtitle().isEmpty(); }, 10000));
    engine->setSubtitleTrack(realSubtitle());
    // The first line shows from 1 s to 5 s: stop on it.
    ASSERT_TRUE(test::waitUntil([&] { return engine->position() >= 1.6; }, 20000));
    engine->pause();
    MyApp::instance().videoCubit().toggleControls(false);

    // The text: rows with several pixels of its colour (a stray pixel of the pattern does not
    // make a row of text).
    QRect text;
    const auto findText = [&] {
        const QImage shot = scene.view().grabWindow().convertToFormat(QImage::Format_RGB32);
        text = {};
        for (int y = 0; y < shot.height(); ++y) {
            QRect row;
            int count = 0;
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (std::abs(c.red() - textColour.red()) < 16 && std::abs(c.green() - textColour.green()) < 16 && std::abs(c.blue() - textColour.blue()) < 16) {
                    row |= QRect(x, y, 1, 1);
                    ++count;
                }
            }
            if (count >= 6)
                text |= row;
        }
        return text.height() >= 4;
    };
    const bool found = test::waitUntil(findText, 10000);
    scene.shoot(QStringLiteral("player-subtitles-") + QString::fromLatin1(GetParam()));
    ASSERT_TRUE(found) << "no subtitle text in the chosen colour";
    const QSize view = scene.view().size();
    EXPECT_NEAR(text.center().x(), view.width() / 2.0, view.width() * 0.08) << "centred";
    EXPECT_GT(text.top(), view.height() * 0.6) << "near the bottom";
    EXPECT_LE(text.bottom(), view.height() - 12) << "inset from the bottom edge";
    EXPECT_GE(text.height(), 14) << "large text";
    scene.key(Qt::Key_Escape);
    scene.key(Qt::Key_Escape);
}

TEST_P(PlayerScreen, MinimisingPausesTheDefaultEngineAndItStaysPaused)
{
    auto& scene = *scene_;
    auto task = openMovie(QStringLiteral("/movie/demo/demo/1002.mp4"), QStringLiteral("Demo movie"));
    MediaEngine* engine = engineShowingAPicture();
    ASSERT_TRUE(engine);
    ASSERT_TRUE(test::waitUntil([&] { return engine->isPlaying(); }));
    scene.view().showMinimized();
    const bool paused = test::waitUntil([&] { return !engine->isPlaying(); }, 3000);
    scene.view().showNormal();
    scene.view().requestActivate();
    if (QLatin1String(GetParam()) == QLatin1String("mpv")) {
        EXPECT_TRUE(paused) << "the default engine pauses in the background";
        test::waitUntil([] { return false; }, 500);
        EXPECT_FALSE(engine->isPlaying()) << "and is not resumed on return";
    } else {
        EXPECT_FALSE(paused) << "the other engines play on";
    }
    scene.key(Qt::Key_Escape);
    scene.key(Qt::Key_Escape);
}

INSTANTIATE_TEST_SUITE_P(Engines, PlayerScreen, ::testing::Values("mpv", "vlc", "qt"), [](const auto& info) { return std::string(info.param); });
