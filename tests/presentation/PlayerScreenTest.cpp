// The player frame in the real shell, for each engine: playVideo opens it, pictures show, Back
// hides the controls and then closes with the result; a stream that never comes ends in the
// failure panel with its retry.
#include "helpers/KidsMode.h"
#include "helpers/Timers.h"
#include "logic/cubits/VideoCubit.h"
#include "logic/player/SleepTimer.h"
#include "logic/player/ProviderConnections.h"
#include "logic/recording/RecordingService.h"
#include "logic/player/StreamHealthMonitor.h"
#include "logic/player/SubtitleStylePrefs.h"
#include "main/PlatformState.h"
#include "platform/media/MediaEngine.h"
#include "main/MyApp.h"
#include "main/Translations.h"
#include "presentation/shell/Navigator.h"
#include "presentation/player/PlayerController.h"
#include "presentation/settings/SettingsController.h"
#include "repository/api/BaseApi.h"
#include "repository/locale/LocaleApi.h"
#include "support/DemoPanel.h"
#include "support/QuickScene.h"
#include "support/TempDataDir.h"
#include "support/Wait.h"

#include <QCoro/QCoroTask>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// Where the window shows text of a colour: the rows with several pixels of it (a stray pixel of
// the test pattern does not make a row of text).
QRect textOfColour(QQuickView& view, QColor colour)
{
    // RGB32 has no alpha, so the comparison below sees plain red, green and blue. The rectangle
    // returned is in pixels of this grab. When nothing matches it stays a null QRect, whose height
    // is 0, and so callers can ask for a height of at least 4 to mean "there is text".
    const QImage shot = view.grabWindow().convertToFormat(QImage::Format_RGB32);
    QRect text;
    for (int y = 0; y < shot.height(); ++y) {
        QRect row;
        int count = 0;
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // Every channel may be off by up to 15, which lets through the small shifts that
            // drawing and scaling bring. For the colour 0xFF80DEEA the green is 222, so a pixel
            // with green from 207 to 237 passes if its red and blue are as near.
            if (std::abs(c.red() - colour.red()) < 16 && std::abs(c.green() - colour.green()) < 16 && std::abs(c.blue() - colour.blue()) < 16) {
                // Uniting with a null rectangle gives the other one, so the first match starts the
                // row. Later matches stretch it from the leftmost to the rightmost pixel, gaps
                // between letters included.
                row |= QRect(x, y, 1, 1);
                ++count;
            }
        }
        // Five matching pixels leave the row out altogether; a sixth adds its whole extent to the
        // result. Rows need not touch: two lines of text with empty rows between them come back as
        // one rectangle around both.
        if (count >= 6)
            text |= row;
    }
    return text;
}

// The parameter is the engine's name, "mpv", "vlc" or "qt". SetUp stores it as the player type,
// and the tests compare against it wherever the engines differ. The application's own objects are
// single instances that outlive a test, so whatever a test changes in them has to be put back,
// while the data directory, the panel and the window are new for each test.
class PlayerScreen : public ::testing::TestWithParam<const char*> {
protected:
    // The order matters: the data containers are opened before anything is stored, the panel's
    // address and the engine are set before the application starts, and the window exists before
    // start() is handed its view. A failed ASSERT here makes gtest skip the test body, but
    // TearDown still runs.
    void SetUp() override
    {
        qputenv("QUORVEL_HEADLESS_MEDIA", "1");
        data_.openContainers();
        Translations::instance().init();
        Translations::instance().setLanguage(QStringLiteral("en"));
        BaseApi::setDirectoryBase(panel_.base());
        QString idArgument = QString::fromLatin1(GetParam());
        // savePlayerType is a coroutine. waitFor keeps the event loop turning until it has
        // finished, so the engine is already stored when the first player opens.
        ASSERT_TRUE(QCoro::waitFor(LocaleApi::savePlayerType(std::move(idArgument))));
        scene_ = std::make_unique<test::QuickScene>();
        ASSERT_TRUE(MyApp::instance().start(scene_->view()));
        ASSERT_TRUE(scene_->showAndWait());
    }
    void TearDown() override
    {
        // The window goes first, while the panel and the data directory it works with still exist.
        // The Navigator is shared by the tests of this process, so its route is cleared
        // afterwards; a leftover "player" would satisfy the next test's wait for that route too
        // early.
        scene_.reset();
        Navigator::instance().reset();
    }
    // Opens a movie of the demo panel in the player (its result is not looked at).
    QCoro::Task<void> openMovie(QString path, QString title)
    {
        // A QCoro task starts running when it is called, so the player is asked for before the
        // caller gets its task back. Path and title are taken by value because the coroutine's
        // frame must own them: the caller's strings may be gone while the player is still open.
        QString url = panel_.base() + path;
        co_await playVideo(std::move(url), title, std::nullopt, false);
    }
    // The engine of the player on screen, once it shows a picture (null if none comes).
    MediaEngine* engineShowingAPicture()
    {
        auto& scene = *scene_;
        // The surface does not exist until the player's screen has been built, so it is looked up
        // again at each poll and checked for null before its property is read.
        if (!test::waitUntil([&] { return scene.item("videoSurface") && scene.item("videoSurface")->property("hasFrame").toBool(); }, 20000))
            return nullptr;
        // The surface carries its engine as a plain QObject, and the cast gives null for anything
        // that is not a MediaEngine. The tests only borrow the pointer; they ASSERT it before use
        // and must not keep it past the player's closing.
        return qobject_cast<MediaEngine*>(scene.item("videoSurface")->property("engine").value<QObject*>());
    }
    // The real audio and subtitle tracks of the engine (without "auto" and "no").
    static QStringList realTracks(const QList<MediaTrack>& tracks)
    {
        // The engine's order is kept, so index 0 is its first real track. A list of "auto", "no",
        // "1", "2" gives "1", "2"; a list with only the two special entries gives an empty one,
        // which the tests poll on while the tracks are still being found.
        QStringList ids;
        for (const MediaTrack& t : tracks)
            if (t.id != QLatin1String("auto") && t.id != QLatin1String("no"))
                ids << t.id;
        return ids;
    }
    // Tests use this both to skip and to choose what to expect: an engine without the choice must
    // show a notice in the audio and subtitle sheets instead of rows of tracks.
    bool engineChoosesTracks() const { return QLatin1String(GetParam()) != QLatin1String("qt"); }
    // Opens the player's "more" panel and chooses one of its rows.
    void chooseOption(const char* row)
    {
        // Works from any state of the controls: they are brought up only if hidden. An ASSERT that
        // fails in here leaves just this helper, not the test, so callers wait for the sheet they
        // asked for right after the call and a failed step shows up there as well.
        auto& scene = *scene_;
        if (!MyApp::instance().videoCubit().showControls())
            MyApp::instance().videoCubit().toggleControls(true);
        // The click waits until the controls have faded in completely, since the button can count
        // as shown while its layer is still partly transparent.
        ASSERT_TRUE(test::waitUntil([&] { return scene.shown("moreButton") && scene.item("controlsLayer")->opacity() >= 1; }));
        scene.click("moreButton");
        ASSERT_TRUE(test::waitUntil([&] { return scene.shown("optionsPanel") && scene.item(row); })) << row;
        scene.click(row);
        ASSERT_TRUE(test::waitUntil([&] { return !scene.shown("optionsPanel"); }));
    }
    // The sheet or dialog's value shown in the row named (the stream information's figures).
    QString infoValue(const char* row) const
    {
        // A row that is not there gives an empty string rather than a crash, so a check can poll
        // this while the sheet is still filling in its figures.
        QQuickItem* item = scene_->item(row);
        return item ? item->property("value").toString() : QString();
    }
    // What ffprobe reads from a demo file: "codec,width,height" of its video, "channels,rate" of
    // its first audio.
    static QString probe(const char* file, const char* stream, const char* entries)
    {
        // The csv output with p=0 leaves out the section name, so the line holds the values alone,
        // parted by commas, and trimmed() takes off the line end. If ffprobe cannot be started or
        // fails, the result is an empty string; splitting that gives one piece, which the caller's
        // check for three pieces catches before it indexes them.
        QProcess ffprobe;
        ffprobe.start(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", stream, "-show_entries", QStringLiteral("stream=") + entries,
                                                 "-of", "csv=p=0", QStringLiteral(QUORVEL_DEMO_MEDIA_DIR "/") + file});
        ffprobe.waitForFinished(10000);
        return QString::fromUtf8(ffprobe.readAllStandardOutput()).trimmed();
    }
    // Members are destroyed in reverse order, so the data directory goes last, after the panel and
    // the window. Keep it declared first.
    test::TempDataDir data_;
    test::DemoPanel panel_;
    std::unique_ptr<test::QuickScene> scene_;
};

}  // namespace

TEST_P(PlayerScreen, PlaysBackHidesTheControlsThenClosesWithTheResult)
{
    auto& scene = *scene_;
    KidsMode::instance().setEnabled(true);  // watching time counts while kids mode is on
    // Taken as a starting point because other tests may already have counted time today; the end
    // of the test asks for at least one second more than this, not for a fixed figure.
    const qint64 usedBefore = KidsMode::usedTodaySeconds();
    std::optional<QVariant> result;
    // The coroutine reaches `result` and the fixture through the lambda object, not through its
    // own frame. The lambda must therefore stay alive in a named variable until the player has
    // closed; calling a temporary one would leave the captures dangling at the co_await.
    auto play = [&]() -> QCoro::Task<void> {
        QString url = panel_.base() + QStringLiteral("/movie/demo/demo/1002.mp4");
        QString title = QStringLiteral("Demo movie");
        // The co_await returns only when the player closes, so `result` being empty means "still
        // open". The movie is asked to start at 12 s.
        result = co_await playVideo(std::move(url), std::move(title), 12.0, false);
    };
    auto task = play();
    ASSERT_TRUE(test::waitUntil([] { return Navigator::instance().currentRoute() == QLatin1String("player"); }));
    ASSERT_TRUE(test::waitUntil([&] { return scene.item("videoSurface") && scene.item("videoSurface")->property("hasFrame").toBool(); }, 20000));
    auto& video = MyApp::instance().videoCubit();
    // Starting at 12 s, the position reaches 13 after about a second of real playing. That second
    // is what the later checks rest on: a result of at least 13 and at least one second of
    // watching counted.
    ASSERT_TRUE(test::waitUntil([&] { return video.position() >= 13; }, 20000)) << video.position();
    EXPECT_EQ(scene.item("playerTitle")->property("text").toString(), QStringLiteral("Demo movie"));
    EXPECT_EQ(scene.shown("streamHealthDot"), QLatin1String(GetParam()) != QLatin1String("qt")) << "only supervised engines rate health";
    scene.shoot(QStringLiteral("player-") + QString::fromLatin1(GetParam()));
    // The picture fills a 16:9 box by default and follows the chosen ratio, black around it.
    auto ratioOf = [&] {
        // Before the picture has a size the height is 0; the ratio is then given as 0.0, which
        // fails the comparison instead of dividing by zero.
        const QRectF r = scene.item("videoSurface")->property("pictureRect").toRectF();
        return r.height() > 0 ? r.width() / r.height() : 0.0;
    };
    EXPECT_NEAR(ratioOf(), 16.0 / 9.0, 0.01);
    if (QLatin1String(GetParam()) == QLatin1String("mpv")) {
        // The way mpv draws depends on the machine, so the expected value comes from the
        // environment. Where the variable is not set, "software" is expected.
        EXPECT_EQ(scene.item("videoSurface")->property("renderPath").toString().toStdString(),
                  qEnvironmentVariable("QUORVEL_EXPECT_VIDEO_RENDER", QStringLiteral("software")).toStdString());
    }
    // What is on screen: the picture reaches the left edge at 16:9; at 4:3 black bars fill the
    // sides (whoever draws them: mpv itself or the view) and the picture stays in the middle.
    const auto pixel = [&](double fx, double fy) {
        // The place is given as a fraction, so the same check works at any window size: in a grab
        // 1920 pixels wide, 0.03 is column 57. Each call grabs the window anew, which is what lets
        // the polling below see the bars appear.
        const QImage shot = scene.view().grabWindow();
        return shot.pixelColor(int(fx * shot.width()), int(fy * shot.height()));
    };
    const auto isBlack = [](const QColor& c) { return c.red() < 24 && c.green() < 24 && c.blue() < 24; };
    EXPECT_FALSE(isBlack(pixel(0.03, 0.5))) << "the 16:9 picture fills the 16:9 view";
    video.updateAspectRatio(QStringLiteral("4:3"));
    // A 4:3 picture in a 16:9 view takes (4/3) / (16/9) = 0.75 of the width, leaving a bar of
    // 0.125 on either side. The probes at 0.03 and 0.97 therefore lie in the bars and the one at
    // 0.2 in the picture. The rectangle changes at once, while the drawn frame follows later and
    // has to be polled.
    EXPECT_NEAR(ratioOf(), 4.0 / 3.0, 0.01);
    EXPECT_TRUE(test::waitUntil([&] { return isBlack(pixel(0.03, 0.5)) && isBlack(pixel(0.97, 0.5)); }, 5000)) << "black bars at the sides";
    EXPECT_FALSE(isBlack(pixel(0.2, 0.5))) << "the picture keeps the middle";
    scene.shoot(QStringLiteral("player-4x3-") + QString::fromLatin1(GetParam()));
    video.updateAspectRatio(QStringLiteral("21:9"));
    EXPECT_NEAR(ratioOf(), 7.0 / 3.0, 0.01);
    video.updateAspectRatio(QStringLiteral("16:9"));

    // The controls are still up here, so it takes two presses to leave. Between them the route
    // must still be the player's and the result still empty, or the first press has closed more
    // than the controls.
    scene.key(Qt::Key_Escape);
    EXPECT_FALSE(video.showControls()) << "the first Back hides the controls";
    EXPECT_EQ(Navigator::instance().currentRoute(), QStringLiteral("player"));
    EXPECT_FALSE(result.has_value());
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return result.has_value(); }));
    // The movie's result is a list of two numbers. The first is the place reached, cut to whole
    // seconds: leaving at 13.7 gives 13.0, which still meets the lower bound. The second must be
    // at least 60, in keeping with this file's length of 01:10.
    const QVariantList pair = result->toList();
    ASSERT_EQ(pair.size(), 2);
    EXPECT_GE(pair[0].toDouble(), 13.0);
    EXPECT_EQ(pair[0].toDouble(), std::floor(pair[0].toDouble()));
    EXPECT_GE(pair[1].toDouble(), 60.0);
    EXPECT_NE(Navigator::instance().currentRoute(), QStringLiteral("player"));
    EXPECT_GE(KidsMode::usedTodaySeconds(), usedBefore + 1) << "the seconds watched were counted";
    // Kids mode belongs to a shared instance and would go on counting in the tests that follow.
    KidsMode::instance().setEnabled(false);
}

TEST_P(PlayerScreen, AStreamThatNeverComesEndsInTheFailurePanel)
{
    // The skip returns from the test at once, so it stands before the timer source is replaced and
    // there is nothing to put back.
    if (QLatin1String(GetParam()) == QLatin1String("qt"))
        GTEST_SKIP() << "the third engine runs without a supervisor";
    // With this source in place the timers taken from TimerSource move only when advance() is
    // called. It is installed before the player opens, so the waits between reconnects can be
    // passed over without real waiting.
    ManualTimers timers;
    TimerSource::setInstance(&timers);
    auto& scene = *scene_;
    std::optional<QVariant> result;
    auto play = [&]() -> QCoro::Task<void> {
        // The address points to this machine itself, so no network is needed; the test counts on
        // nothing answering there, so that each attempt to open the stream fails.
        QString url = QStringLiteral("http://127.0.0.1:9/live/dead.ts");
        QString title = QStringLiteral("Dead channel");
        result = co_await playVideo(std::move(url), std::move(title), std::nullopt, true);
    };
    auto task = play();
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("reconnectingPill"); }, 15000));
    MyApp::instance().videoCubit().toggleControls(true);
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("playerTitle"); }));
    // The two items may sit under different parents, so their own coordinates cannot be compared.
    // Both rectangles are mapped to the scene first.
    const auto sceneRect = [&](const char* name) {
        QQuickItem* item = scene.item(name);
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    };
    EXPECT_TRUE(test::waitUntil([&] { return !sceneRect("reconnectingPill").intersects(sceneRect("playerTitle")); }))
        << "the pill stays clear of the title";
    scene.shoot(QStringLiteral("player-reconnecting-") + QString::fromLatin1(GetParam()));
    // Each wait passes, each reopen fails again, until the supervisor gives up.
    EXPECT_TRUE(test::waitUntil([&] {
        // Two clocks run side by side here. Each poll moves the manual one on by a second, which
        // lets the pauses between attempts run out, while the engine fails to open the stream in
        // real time between the polls. One big advance would not do, since a new pause can begin
        // only after the next attempt has failed.
        timers.advance(1000);
        return scene.shown("failurePanel");
    }, 30000));
    scene.shoot(QStringLiteral("player-failed-") + QString::fromLatin1(GetParam()));
    // Retry from the panel: at once, back to reconnecting.
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("retryButton") || (scene.item("retryButton") && (scene.item("retryButton")->forceActiveFocus(), true)); }));
    // By now the button has the focus, either by itself or because the wait above gave it, so
    // Return presses it.
    scene.key(Qt::Key_Return);
    EXPECT_TRUE(test::waitUntil([&] { return scene.shown("reconnectingPill"); }));
    scene.key(Qt::Key_Escape);
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return result.has_value(); }));
    // Opened with `true` as its last argument, the player gives the word "minimize" back instead
    // of the pair of numbers a movie returns.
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
    // The look is stored before the movie opens, so this test covers the style being picked up at
    // the start. Changing it during play has a test of its own. The solid box puts one even
    // background behind the letters, which keeps their colour easy to find.
    SubtitleStylePrefs::setColorArgb(textColour.rgba());
    SubtitleStylePrefs::setSize(QStringLiteral("xlarge"));
    SubtitleStylePrefs::setBgOpacity(1.0);
    QString path = QStringLiteral("/movie/demo/demo/1003.mkv");
    QString title = QStringLiteral("Subtitled");
    auto task = openMovie(std::move(path), std::move(title));
    MediaEngine* engine = engineShowingAPicture();
    ASSERT_TRUE(engine);
    const auto realSubtitle = [&]() -> QString {
        // Gives the first track that is a real one, or an empty string while there is none, which
        // is what the wait below polls on.
        for (const MediaTrack& t : engine->subtitleTracks())
            if (t.id != QLatin1String("auto") && t.id != QLatin1String("no"))
                return t.id;
        return {};
    };
    ASSERT_TRUE(test::waitUntil([&] { return !realSubtitle().isEmpty(); }, 10000));
    engine->setSubtitleTrack(realSubtitle());
    // The first line shows from 1 s to 5 s: stop on it.
    ASSERT_TRUE(test::waitUntil([&] { return engine->position() >= 1.6; }, 20000));
    // From 1.6 s there are still more than three seconds of the line left. Pausing freezes it on
    // screen, so the grabs can take as long as they need; the controls are then hidden so that
    // they do not lie over the text.
    engine->pause();
    MyApp::instance().videoCubit().toggleControls(false);

    // The same text on two grabs in a row: a frame caught while the line is still being drawn
    // (seen under load on a real display) is not taken for its size.
    QRect text, previous;
    const auto findText = [&] {
        // `previous` starts out null, so the earliest this can succeed is the second call: one
        // grab finds the text, the next has to find exactly the same rectangle.
        previous = text;
        text = textOfColour(scene.view(), textColour);
        return text.height() >= 4 && text == previous;
    };
    const bool found = test::waitUntil(findText, 10000);
    // The picture is saved before the ASSERT, so a run that finds no text still leaves a shot to
    // look at.
    scene.shoot(QStringLiteral("player-subtitles-") + QString::fromLatin1(GetParam()));
    ASSERT_TRUE(found) << "no subtitle text in the chosen colour";
    const QSize view = scene.view().size();
    // In a view of 1920 by 1080 these bounds mean: the middle of the text within 153 pixels of
    // column 960, its top below row 648 and its bottom no lower than row 1068. They are loose
    // because each engine lays the text out in its own way.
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
    QString path = QStringLiteral("/movie/demo/demo/1002.mp4");
    QString title = QStringLiteral("Demo movie");
    auto task = openMovie(std::move(path), std::move(title));
    MediaEngine* engine = engineShowingAPicture();
    ASSERT_TRUE(engine);
    // Playing has to be seen first. Otherwise "not playing" could be true merely because the movie
    // had not started, and the check after minimising would prove nothing.
    ASSERT_TRUE(test::waitUntil([&] { return engine->isPlaying(); }));
    scene.view().showMinimized();
    // The outcome is only noted here and judged once the window is back. For the engines that play
    // on, the wait runs its full time and returns false, which is the result wanted from them.
    const bool paused = test::waitUntil([&] { return !engine->isPlaying(); }, 3000);
    scene.view().showNormal();
    scene.view().requestActivate();
    if (QLatin1String(GetParam()) == QLatin1String("mpv")) {
        EXPECT_TRUE(paused) << "the default engine pauses in the background";
        // The condition is never true, so this simply lets time pass. An unwanted resume after the
        // window's return would come a moment later and be missed by an immediate check.
        test::waitUntil([] { return false; }, 500);
        EXPECT_FALSE(engine->isPlaying()) << "and is not resumed on return";
    } else {
        EXPECT_FALSE(paused) << "the other engines play on";
    }
    scene.key(Qt::Key_Escape);
    scene.key(Qt::Key_Escape);
}

// Another engine chosen while a player is open: the open stream plays on where it is; the next
// stream opens on the new engine.
TEST_P(PlayerScreen, AnEngineChosenWhileAPlayerIsOpenServesTheNextStream)
{
    auto& scene = *scene_;
    const QString current = QString::fromLatin1(GetParam());
    // The three engines form a ring: mpv to vlc, vlc to qt, qt to mpv. Over the three runs of this
    // test each engine is left once and switched to once.
    const QString next = current == QLatin1String("mpv") ? QStringLiteral("vlc") : current == QLatin1String("vlc") ? QStringLiteral("qt") : QStringLiteral("mpv");
    QString pathArgument = QStringLiteral("/movie/demo/demo/1002.mp4");
    QString titleArgument = QStringLiteral("Demo movie");
    auto first = openMovie(std::move(pathArgument), std::move(titleArgument));
    MediaEngine* engine = engineShowingAPicture();
    ASSERT_TRUE(engine);
    EXPECT_EQ(engine->backendId(), current);
    SettingsController settings;
    settings.setPlayer(next);
    // The second stream reads the stored choice, so the test goes on only when the store gives the
    // new engine back.
    ASSERT_TRUE(test::waitUntil([&] { return LocaleApi::getPlayerType() == next; }));
    // Two things together show that the open stream was left alone: its position moves on by 1.5
    // s, and the surface still holds the very same engine object.
    const double at = engine->position();
    EXPECT_TRUE(test::waitUntil([&] { return engine->position() >= at + 1.5; }, 10000)) << "the open stream plays on";
    EXPECT_EQ(qobject_cast<MediaEngine*>(scene.item("videoSurface")->property("engine").value<QObject*>()), engine);
    scene.key(Qt::Key_Escape);
    scene.key(Qt::Key_Escape);
    // The first player has to be gone from the route before the second is opened, or the wait
    // below could take the closing player for the new one.
    ASSERT_TRUE(test::waitUntil([] { return Navigator::instance().currentRoute() != QLatin1String("player"); }, 10000));

    QString path = QStringLiteral("/movie/demo/demo/1002.mp4");
    QString title = QStringLiteral("Demo movie");
    auto second = openMovie(std::move(path), std::move(title));
    // The surface of the player now on top (the closed one may linger until its deferred delete).
    QQuickItem* surface = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        // The search starts from the item on top of the stack, not from the whole scene, where the
        // old surface could be found first under the same name. While the route is not yet the
        // player's the surface stays null and the poll goes on.
        auto* current = scene.item("screenStack")->property("currentItem").value<QQuickItem*>();
        surface = current && Navigator::instance().currentRoute() == QLatin1String("player") ? current->findChild<QQuickItem*>(QStringLiteral("videoSurface")) : nullptr;
        return surface && surface->property("hasFrame").toBool();
    }, 20000));
    auto* nextEngine = qobject_cast<MediaEngine*>(surface->property("engine").value<QObject*>());
    ASSERT_TRUE(nextEngine);
    EXPECT_EQ(nextEngine->backendId(), next);
    scene.key(Qt::Key_Escape);
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([] { return Navigator::instance().currentRoute() != QLatin1String("player"); }, 10000));
}

TEST_P(PlayerScreen, ControlsHideByThemselvesAndTheShortcutsWork)
{
    auto& scene = *scene_;
    auto& video = MyApp::instance().videoCubit();
    std::optional<QVariant> result;
    auto play = [&]() -> QCoro::Task<void> {
        QString url = panel_.base() + QStringLiteral("/movie/demo/demo/1002.mp4");
        QString title = QStringLiteral("Demo movie");
        result = co_await playVideo(std::move(url), std::move(title), std::nullopt, false);
    };
    auto task = play();
    MediaEngine* engine = engineShowingAPicture();
    ASSERT_TRUE(engine);
    // The steps below lean on all three conditions: K must have something to pause, the seeks need
    // a known length with room ahead, and the duration text is compared right away.
    ASSERT_TRUE(test::waitUntil([&] { return engine->isPlaying() && engine->duration() > 60 && engine->position() >= 1; }, 20000));
    EXPECT_TRUE(video.showControls());
    EXPECT_EQ(scene.item("durationText")->property("text").toString(), QStringLiteral("01:10"));
    // Auto-hide runs on a clock moved by hand: 3900 ms is just short of the 4 s, and another 200
    // makes 4100, just past it. The fading out is an animation in real time and so is polled
    // instead.
    scene.autoHideTimers().advance(3900);
    EXPECT_TRUE(video.showControls()) << "shown for 4 s";
    scene.autoHideTimers().advance(200);
    EXPECT_FALSE(video.showControls()) << "then hidden by themselves";
    EXPECT_TRUE(test::waitUntil([&] { return !scene.shown("controlsLayer"); }, 2000)) << "faded out";
    EXPECT_FALSE(scene.focused("playPauseButton")) << "the picture has the keys again";

    // The shortcuts from the picture.
    const double volume = engine->volume();
    // With a step of 0 the two checks below ask that the arrow keys leave the volume where it was.
    // With a step of 5, a volume of 100 goes to 95 and back.
    const double step = engine->hasVolume() ? 5 : 0;  // the third engine only mutes
    scene.key(Qt::Key_Down);
    EXPECT_TRUE(test::waitUntil([&] { return std::abs(engine->volume() - (volume - step)) < 0.5; }, 3000)) << engine->volume();
    scene.key(Qt::Key_Up);
    EXPECT_TRUE(test::waitUntil([&] { return std::abs(engine->volume() - volume) < 0.5; }, 3000));
    scene.key(Qt::Key_M);
    EXPECT_TRUE(test::waitUntil([&] { return engine->volume() < 0.5; }, 3000)) << "muted";
    scene.key(Qt::Key_M);
    EXPECT_TRUE(test::waitUntil([&] { return engine->volume() > 99.5; }, 3000)) << "back to full";
    // The margin of 9 leaves the engine a second's freedom in where it lands. The wait is shorter
    // than the margin on purpose to keep: in 8 s plain playing gets only 8 s further, so the check
    // cannot pass without a seek. Raising the time limit above 9 s would lose that.
    const double at = engine->position();
    scene.key(Qt::Key_Right);
    EXPECT_TRUE(test::waitUntil([&] { return engine->position() >= at + 9; }, 8000)) << "right seeks 10 s on";
    // The movie plays on between this reading and the seek, and after it too, so ten seconds back
    // ends less than ten before `later`. That is why 8 is enough here.
    const double later = engine->position();
    scene.key(Qt::Key_Left);
    EXPECT_TRUE(test::waitUntil([&] { return engine->position() <= later - 8; }, 8000)) << "left seeks 10 s back";
    EXPECT_TRUE(video.showControls()) << "a seek shows where it went";
    // Hiding the controls first lets the check after Space show that K and Space work without
    // bringing them up.
    scene.autoHideTimers().advance(4100);
    ASSERT_FALSE(video.showControls());
    scene.key(Qt::Key_K);
    EXPECT_TRUE(test::waitUntil([&] { return !engine->isPlaying(); }, 3000)) << "K pauses";
    scene.key(Qt::Key_Space);
    EXPECT_TRUE(test::waitUntil([&] { return engine->isPlaying(); }, 3000)) << "Space plays";
    EXPECT_FALSE(video.showControls());

    // Any other key only shows the controls.
    const double before = engine->position();
    scene.key(Qt::Key_Return);
    EXPECT_TRUE(video.showControls());
    EXPECT_TRUE(engine->isPlaying()) << "the key did nothing else";
    // A seek in either direction would move the place by about 10 s, so staying within 3 s allows
    // for normal playing and still rules a seek out.
    EXPECT_LT(std::abs(engine->position() - before), 3.0);
    // The picture keeps the keys while they show: right still seeks; Tab moves into them.
    EXPECT_FALSE(scene.focused("playPauseButton"));
    const double shownAt = engine->position();
    scene.key(Qt::Key_Right);
    EXPECT_TRUE(test::waitUntil([&] { return engine->position() >= shownAt + 9; }, 8000)) << "right seeks with the controls shown";
    scene.key(Qt::Key_Tab);
    EXPECT_TRUE(test::waitUntil([&] { return scene.focused("playPauseButton"); })) << "Tab moves into the controls";

    // Speed: 1.5, 2, 0.5, 1, with a badge while not 1; aspect: the next ratio.
    scene.click("speedButton");
    EXPECT_DOUBLE_EQ(video.playbackSpeed(), 1.5);
    EXPECT_TRUE(scene.shown("speedBadge"));
    scene.click("speedButton");
    scene.click("speedButton");
    EXPECT_DOUBLE_EQ(video.playbackSpeed(), 0.5);
    scene.click("speedButton");
    EXPECT_DOUBLE_EQ(video.playbackSpeed(), 1.0);
    EXPECT_FALSE(scene.shown("speedBadge"));
    scene.click("aspectButton");
    EXPECT_EQ(video.aspectRatio(), QStringLiteral("4:3"));
    scene.shoot(QStringLiteral("player-controls-") + QString::fromLatin1(GetParam()));

    // F leaves with the result.
    scene.autoHideTimers().advance(5000);
    // The controls must be hidden before F is pressed, so that the key comes from the bare
    // picture.
    ASSERT_FALSE(video.showControls());
    scene.key(Qt::Key_F);
    ASSERT_TRUE(test::waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->toList().size(), 2);
}

TEST_P(PlayerScreen, OptionsPanelTracksSheetsAndTheSleepTimer)
{
    auto& scene = *scene_;
    auto& video = MyApp::instance().videoCubit();
    // The sleep timer gets a clock of its own, apart from the one for auto-hide, so a quarter of
    // an hour can pass in two calls without touching the controls' timing.
    ManualTimers sleepTime;
    SleepTimer::instance().setTimerSource(&sleepTime);
    // The guard runs on every way out, a failed ASSERT included. Being declared after the clock,
    // it is destroyed before it, so the shared SleepTimer has let go of the local clock by the
    // time that is gone.
    const auto realTimeAgain = qScopeGuard([] { SleepTimer::instance().setTimerSource(nullptr); });
    QString path = QStringLiteral("/movie/demo/demo/1003.mkv");
    QString titleArgument = QStringLiteral("Two languages");
    auto task = openMovie(std::move(path), std::move(titleArgument));
    MediaEngine* engine = engineShowingAPicture();
    ASSERT_TRUE(engine);
    if (engineChoosesTracks())
        ASSERT_TRUE(test::waitUntil([&] { return realTracks(engine->audioTracks()).size() == 2 && !realTracks(engine->subtitleTracks()).isEmpty(); }, 10000));

    // The panel holds the controls while it is open; the first row has the focus.
    scene.click("moreButton");
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("optionsPanel"); }));
    EXPECT_TRUE(test::waitUntil([&] { return scene.focused("option_audio"); }));
    scene.autoHideTimers().advance(10000);
    EXPECT_TRUE(video.showControls()) << "no auto-hide while the panel is open";
    scene.shoot(QStringLiteral("player-options-") + QString::fromLatin1(GetParam()));
    // The panel is as wide as its longest label: none is cut.
    QStringList cut;
    // The lambda calls itself, which needs the named std::function type and a capture by
    // reference. Items without a "truncated" property read as false. An invisible item is not
    // reported itself, but its children are still visited.
    const std::function<void(QQuickItem*)> collectCut = [&](QQuickItem* item) {
        if (item->isVisible() && item->property("truncated").toBool())
            cut << item->property("text").toString();
        for (QQuickItem* child : item->childItems())
            collectCut(child);
    };
    collectCut(scene.item("optionsPanel"));
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral(", ")).toStdString();

    // Audio: the second language by the keys.
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("audioPicker"); }));
    scene.shoot(QStringLiteral("player-audio-picker-") + QString::fromLatin1(GetParam()));
    if (engineChoosesTracks()) {
        // Rows are named after the track's id, so id "2" has the row "track_2". Indexing 0 and 1
        // relies on the wait at the start of the test, which let it go on only with exactly two
        // real audio tracks.
        const QStringList audio = realTracks(engine->audioTracks());
        const QString first = audio[0], second = audio[1];
        EXPECT_TRUE(test::waitUntil([&] { return scene.focused(("track_" + engine->currentAudioTrack()).toLatin1().constData()); }));
        EXPECT_EQ(scene.item(("track_" + first).toLatin1().constData())->property("title").toString(), QStringLiteral("English"));
        scene.click(("track_" + second).toLatin1().constData());
        EXPECT_TRUE(test::waitUntil([&] { return engine->currentAudioTrack() == second; }, 5000)) << engine->currentAudioTrack().toStdString();
    } else {
        EXPECT_TRUE(scene.shown("noTrackChoice")) << "the engine says it has no track choice";
        // The sheet without tracks is closed from the keyboard; its close button has the focus.
        // Both branches must end with the sheet closing, which is waited for below.
        scene.key(Qt::Key_Return);
    }
    ASSERT_TRUE(test::waitUntil([&] { return !scene.shown("audioPicker"); }));

    // Subtitles: on, then off again.
    chooseOption("option_subtitles");
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("subtitlePicker"); }));
    if (engineChoosesTracks()) {
        EXPECT_TRUE(scene.shown("track_no"));
        // Choosing a track closes the sheet, so switching the subtitles off again has to go
        // through the options panel a second time.
        const QString subtitle = realTracks(engine->subtitleTracks()).first();
        scene.click(("track_" + subtitle).toLatin1().constData());
        EXPECT_TRUE(test::waitUntil([&] { return engine->currentSubtitleTrack() == subtitle; }, 5000));
        chooseOption("option_subtitles");
        ASSERT_TRUE(test::waitUntil([&] { return scene.shown("track_no"); }));
        scene.click("track_no");
        EXPECT_TRUE(test::waitUntil([&] { return engine->currentSubtitleTrack() == QLatin1String("no"); }, 5000));
    } else {
        EXPECT_TRUE(scene.shown("noSubtitleChoice"));
        scene.key(Qt::Key_Escape);
    }
    ASSERT_TRUE(test::waitUntil([&] { return !scene.shown("subtitlePicker"); }));

    // Stream information: the engine's own figures, as ffprobe reads the file.
    chooseOption("option_stream_info");
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("streamInfoSheet"); }));
    const QStringList videoProbe = probe("multi.mkv", "v:0", "codec_name,width,height").split(',');
    // Stops the test before the width and height are read from a list too short to hold them, as
    // when ffprobe gave no output.
    ASSERT_EQ(videoProbe.size(), 3);
    // The row must begin with the size in the form width×height and may say more after it. It is
    // polled because the engine's figures can arrive after the sheet has opened.
    EXPECT_TRUE(test::waitUntil([&] { return infoValue("info_video_resolution").startsWith(videoProbe[1] + QStringLiteral("×") + videoProbe[2]); }, 5000))
        << infoValue("info_video_resolution").toStdString();
    if (engineChoosesTracks()) {
        EXPECT_TRUE(infoValue("info_video_codec").contains(videoProbe[0], Qt::CaseInsensitive) || infoValue("info_video_codec").contains("H264"))
            << infoValue("info_video_codec").toStdString();
        // libVLC reports the channels it decodes to (mono comes out as two).
        if (QLatin1String(GetParam()) == QLatin1String("mpv"))
            EXPECT_EQ(infoValue("info_audio_channels"), probe("multi.mkv", "a:0", "channels"));
        else
            EXPECT_GE(infoValue("info_audio_channels").toInt(), probe("multi.mkv", "a:0", "channels").toInt());
        // The rate is shown in kHz with one decimal: 48000 becomes "48.0 kHz" and 44100 becomes
        // "44.1 kHz".
        EXPECT_EQ(infoValue("info_audio_sample_rate"), QString::number(probe("multi.mkv", "a:0", "sample_rate").toInt() / 1000.0, 'f', 1) + QStringLiteral(" kHz"));
    }
    // The position in front of the slash keeps changing while the movie plays, so only the length,
    // 20 s for this file, is compared.
    EXPECT_TRUE(infoValue("info_playback_position").endsWith(QStringLiteral(" / 00:20"))) << infoValue("info_playback_position").toStdString();
    EXPECT_FALSE(infoValue("info_playback_engine").isEmpty());
    scene.shoot(QStringLiteral("player-stream-info-") + QString::fromLatin1(GetParam()));
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return !scene.shown("streamInfoSheet"); }));

    // Quality: stored, the panel marks it, and the stream opens again under its cap.
    chooseOption("option_stream_quality");
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("qualitySheet"); }));
    EXPECT_TRUE(test::waitUntil([&] { return scene.focused("quality_auto"); })) << "the current quality has the focus";
    scene.shoot(QStringLiteral("player-quality-") + QString::fromLatin1(GetParam()));
    scene.click("adaptiveQualityRow");
    // Switching this row leaves the sheet open, so a quality can be chosen next. It is the choice
    // of a quality that closes it.
    EXPECT_FALSE(StreamQualityPrefs::adaptiveEnabled());
    scene.click("quality_hd720");
    EXPECT_EQ(StreamQualityPrefs::quality(), QStringLiteral("hd720"));
    // Read through the pointer taken at the start of the test: opening the stream again must keep
    // the same engine object, and the checks after this depend on that too.
    EXPECT_EQ(engine->maxVideoHeight(), 720) << "reopened with the new cap";
    ASSERT_TRUE(test::waitUntil([&] { return !scene.shown("qualitySheet"); }));
    ASSERT_TRUE(test::waitUntil([&] { return engine->isPlaying() && engine->position() >= 1.0; }, 10000)) << "plays on where it was";

    // Sleep timer: 15 minutes counted down on the chip; at zero the picture pauses.
    chooseOption("option_sleep_timer");
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("sleepTimerSheet"); }));
    EXPECT_TRUE(test::waitUntil([&] { return scene.focused("sleep_0"); }));
    scene.shoot(QStringLiteral("player-sleep-timer-") + QString::fromLatin1(GetParam()));
    // A shortcut pressed while the sheet is open goes to the sheet, not to the player.
    const double volume = engine->volume();
    scene.key(Qt::Key_M);
    EXPECT_EQ(engine->volume(), volume);
    scene.click("sleep_15");
    ASSERT_TRUE(test::waitUntil([&] { return !scene.shown("sleepTimerSheet"); }));
    video.toggleControls(true);
    EXPECT_TRUE(scene.shown("sleepTimerChip"));
    EXPECT_EQ(scene.item("sleepTimerChipText")->property("text").toString(), QStringLiteral("15:00"));
    // 15:00 less 61 s is 13:59. One second more than a minute makes both the minutes and the
    // seconds change.
    sleepTime.advance(61 * 1000);
    EXPECT_EQ(scene.item("sleepTimerChipText")->property("text").toString(), QStringLiteral("13:59"));
    // The sheet is opened again and left with Back, without a choice. The countdown has to survive
    // that, or the pause expected below would never come.
    chooseOption("option_sleep_timer");
    EXPECT_TRUE(test::waitUntil([&] { return scene.shown("sleepTimerSheet"); }));
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return !scene.shown("sleepTimerSheet"); }));
    ASSERT_TRUE(engine->isPlaying() || test::waitUntil([&] { return engine->isPlaying(); }, 3000));
    // 13:59 is 839 s and this passes 840, so the timer runs out with a second to spare. The line
    // before made sure the movie was playing, so the stop can be put down to the timer.
    sleepTime.advance(14 * 60 * 1000);
    EXPECT_TRUE(test::waitUntil([&] { return !engine->isPlaying(); }, 5000)) << "paused when the timer ran out";
    EXPECT_FALSE(scene.shown("sleepTimerChip"));
    EXPECT_EQ(Navigator::instance().currentRoute(), QStringLiteral("player")) << "the player stays, paused";
    scene.key(Qt::Key_Escape);
    scene.key(Qt::Key_Escape);
}

TEST_P(PlayerScreen, TheSubtitleLookChangesOnThePictureAtOnce)
{
    if (!engineChoosesTracks())
        GTEST_SKIP() << "the third engine shows no subtitles";
    auto& scene = *scene_;
    const QColor cyan = QColor::fromRgba(0xFF80DEEA), yellow = QColor::fromRgba(0xFFFFF59D);
    SubtitleStylePrefs::setColorArgb(cyan.rgba());
    SubtitleStylePrefs::setSize(QStringLiteral("xlarge"));
    SubtitleStylePrefs::setBgOpacity(1.0);
    QString path = QStringLiteral("/movie/demo/demo/1003.mkv");
    QString title = QStringLiteral("Subtitled");
    auto task = openMovie(std::move(path), std::move(title));
    MediaEngine* engine = engineShowingAPicture();
    ASSERT_TRUE(engine);
    ASSERT_TRUE(test::waitUntil([&] { return !realTracks(engine->subtitleTracks()).isEmpty(); }, 10000));
    engine->setSubtitleTrack(realTracks(engine->subtitleTracks()).first());
    // Just inside the first line of text, which shows from 1 s to 5 s; the pause then keeps it on
    // screen for the grabs before the change.
    ASSERT_TRUE(test::waitUntil([&] { return engine->position() >= 1.2; }, 20000));
    engine->pause();
    MyApp::instance().videoCubit().toggleControls(false);
    ASSERT_TRUE(test::waitUntil([&] { return textOfColour(scene.view(), cyan).height() >= 4; }, 10000)) << "the stored colour first";

    chooseOption("option_subtitle_appearance");
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("subtitleSheet"); }));
    // The colour rows are named by their value in hexadecimal with the alpha in front, the same
    // number the stored setting must then hold.
    scene.click("subtitleColor_FFFFF59D");
    EXPECT_EQ(SubtitleStylePrefs::colorArgb(), 0xFFFFF59Du);
    scene.click("subtitleDone");
    ASSERT_TRUE(test::waitUntil([&] { return !scene.shown("subtitleSheet"); }));
    // Choosing from the options brought the controls up; they are hidden again so that the grabs
    // see the picture alone.
    MyApp::instance().videoCubit().toggleControls(false);
    // The second engine opens the stream again where it was (it plays on from there).
    const bool changed = test::waitUntil([&] { return textOfColour(scene.view(), yellow).height() >= 4; }, 10000);
    scene.shoot(QStringLiteral("player-subtitle-look-") + QString::fromLatin1(GetParam()));
    EXPECT_TRUE(changed) << "the new colour on the picture";
    // Looked for only after the new colour has been waited for, so the old line has had its chance
    // to go. Fewer than 4 rows, rather than none, allows for a few stray pixels of a similar
    // colour.
    EXPECT_LT(textOfColour(scene.view(), cyan).height(), 4) << "the old one gone";
    scene.key(Qt::Key_Escape);
    scene.key(Qt::Key_Escape);
}

TEST_P(PlayerScreen, ARemoteAloneShowsTheControlsAndSeeksWithTheBar)
{
    // Set before the movie opens, so the player comes up in its form for a remote. It is a setting
    // of the whole program, hence the reset to false near the end.
    PlatformState::setTV(true);
    auto& scene = *scene_;
    auto& video = MyApp::instance().videoCubit();
    QString path = QStringLiteral("/movie/demo/demo/1003.mkv");
    QString title = QStringLiteral("Subtitled");
    auto task = openMovie(std::move(path), std::move(title));
    MediaEngine* engine = engineShowingAPicture();
    ASSERT_TRUE(engine);
    // This file is 20 s long and the test later seeks 10 s forward, so it needs the length to be
    // known and must not dawdle: a seek from beyond 11 s could not move on by the 9 s asked for.
    ASSERT_TRUE(test::waitUntil([&] { return engine->duration() > 15 && engine->position() >= 1; }, 20000));
    if (engineChoosesTracks()) {
        ASSERT_TRUE(test::waitUntil([&] { return !realTracks(engine->subtitleTracks()).isEmpty(); }, 10000));
        const QString subtitle = realTracks(engine->subtitleTracks()).first();
        // A subtitle is switched on here so that the picker opens on a real track later, and so
        // that turning it off with the remote changes something.
        engine->setSubtitleTrack(subtitle);
        ASSERT_TRUE(test::waitUntil([&] { return engine->currentSubtitleTrack() == subtitle; }, 5000));
    }
    EXPECT_TRUE(test::waitUntil([&] { return scene.focused("playPauseButton"); })) << "play/pause takes the focus on a TV set";
    scene.shoot(QStringLiteral("player-controls-tv-") + QString::fromLatin1(GetParam()));
    // Moving among the controls keeps them: 3 s, a move, 3 s more, and they still show.
    scene.autoHideTimers().advance(3000);
    scene.key(Qt::Key_Up);
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("seekBar"); }));
    // Six seconds have passed in all, more than the 4 s limit, so the controls can only still be
    // there if the move at 3 s started the count again.
    scene.autoHideTimers().advance(3000);
    EXPECT_TRUE(video.showControls()) << "the controls stay while the focus moves in them";
    // Focus is put on a known control before the controls hide, because the next key is expected
    // to bring them back with the focus on this one.
    scene.item("playPauseButton")->forceActiveFocus();
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("playPauseButton"); }));
    scene.autoHideTimers().advance(4100);
    ASSERT_FALSE(video.showControls());
    const double at = engine->position();
    scene.key(Qt::Key_Right);
    EXPECT_TRUE(video.showControls()) << "a key shows the controls";
    EXPECT_TRUE(test::waitUntil([&] { return scene.focused("playPauseButton"); })) << "on the control the focus was on";
    // A seek would have gone 10 s on; less than 5 s is only the movie playing while the focus was
    // waited for.
    EXPECT_LT(engine->position(), at + 5) << "and does nothing else";

    // Up to the bar; OK starts seek mode; right steps 10 s on; Back ends seek mode only.
    scene.key(Qt::Key_Up);
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("seekBar"); }));
    EXPECT_TRUE(scene.shown("seekHint"));
    scene.key(Qt::Key_Return);
    EXPECT_FALSE(scene.shown("seekHint")) << "in seek mode";
    // Read after seek mode has begun and just before the step. As with the shortcuts, the 8 s wait
    // is too short for normal playing to cover the 9 s.
    const double before = engine->position();
    scene.key(Qt::Key_Right);
    EXPECT_TRUE(test::waitUntil([&] { return engine->position() >= before + 9; }, 8000));
    scene.key(Qt::Key_Escape);
    EXPECT_TRUE(scene.focused("seekBar"));
    EXPECT_TRUE(scene.shown("seekHint")) << "Back left seek mode";
    EXPECT_EQ(Navigator::instance().currentRoute(), QStringLiteral("player"));
    // The same key as in seek mode, now with the other meaning: it must take the focus off the
    // bar.
    scene.key(Qt::Key_Right);
    EXPECT_FALSE(scene.focused("seekBar")) << "out of seek mode the arrows move the focus";

    // Up to the top bar, along to "more", and the subtitles switched off with OK alone.
    scene.item("seekBar")->forceActiveFocus();
    scene.key(Qt::Key_Up);
    // The number of presses is limited, so a button that cannot be reached makes the next check
    // fail instead of looping for ever.
    for (int i = 0; i < 5 && !scene.focused("moreButton"); ++i)
        scene.key(Qt::Key_Right);
    ASSERT_TRUE(scene.focused("moreButton")) << "focus: " << scene.view().activeFocusItem()->objectName().toStdString();
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("option_audio"); }));
    scene.key(Qt::Key_Down);
    ASSERT_TRUE(scene.focused("option_subtitles"));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("subtitlePicker"); }));
    if (engineChoosesTracks()) {
        // The name is kept in a variable because its constData() is used again at each poll; the
        // bytes have to live as long as the wait.
        const QByteArray current = "track_" + engine->currentSubtitleTrack().toLatin1();
        ASSERT_TRUE(test::waitUntil([&] { return scene.focused(current.constData()); })) << "the subtitle playing has the focus";
        // Once the rows are laid out (the arrows go by where they are drawn).
        ASSERT_TRUE(test::waitUntil([&] { return scene.item("track_no")->width() > 100; }));
        for (int i = 0; i < 3 && !scene.focused("track_no"); ++i)
            scene.key(Qt::Key_Up);
        ASSERT_TRUE(scene.focused("track_no"));
        scene.key(Qt::Key_Return);
        EXPECT_TRUE(test::waitUntil([&] { return engine->currentSubtitleTrack() == QLatin1String("no"); }, 5000));
    } else {
        scene.key(Qt::Key_Return);  // its close button
    }
    ASSERT_TRUE(test::waitUntil([&] { return !scene.shown("subtitlePicker"); }));
    EXPECT_TRUE(test::waitUntil([&] { return scene.focused("moreButton"); })) << "back on the control that opened the options";
    PlatformState::setTV(false);
    scene.key(Qt::Key_Escape);
    scene.key(Qt::Key_Escape);
}

// A live channel plays from its back buffer: the bar shows what is kept and where the stream
// broke, Space pauses while the buffer fills, play goes on behind live ("−00:05"), the arrows go
// back, and "jump to live" returns. On a TV set the arrows on the picture seek with the bar shown.
TEST_P(PlayerScreen, ALiveChannelPausesGoesBackAndReturnsToLive)
{
    auto& scene = *scene_;
    std::optional<QVariant> result;
    auto play = [&]() -> QCoro::Task<void> {
        // The connection drops once after 400 kB: the capture reconnects and marks a gap.
        QString url = panel_.base() + QStringLiteral("/fault/drop=400000,times=1/live/demo/demo/5.ts");
        QString title = QStringLiteral("Channel five");
        result = co_await playVideo(std::move(url), std::move(title), std::nullopt, true);
    };
    auto task = play();
    ASSERT_TRUE(engineShowingAPicture());
    ASSERT_TRUE(test::waitUntil([&] { return scene.item("liveControls"); }));
    // The controller is reached through the property of the live controls, which are there only
    // once the wait above has found them. Its own values are checked from here on, beside what the
    // screen shows.
    auto* player = qobject_cast<PlayerController*>(scene.item("liveControls")->property("player").value<QObject*>());
    ASSERT_TRUE(player);
    ASSERT_TRUE(player->timeshift());
    EXPECT_EQ(player->url(), panel_.base() + QStringLiteral("/fault/drop=400000,times=1/live/demo/demo/5.ts")) << "a cast gets the channel";
    // More than 2 s must be held while still at live, so the buffer is known to be filling before
    // anything is paused.
    EXPECT_TRUE(test::waitUntil([&] { return player->atLive() && player->bufferSeconds() > 2; }, 10000));
    EXPECT_TRUE(test::waitUntil([&] { return !player->bufferGaps().isEmpty(); }, 10000)) << "the dropped connection is marked";

    auto& video = MyApp::instance().videoCubit();
    // What the player holds, for a check that fails.
    auto state = [&] {
        // A streamed message is put together only when its check fails, so this reads the player's
        // values at that very moment and costs nothing when all goes well.
        return QStringLiteral("playing %1, at live %2, behind \"%3\", buffer %4 s, at %5 s, connections %6")
            .arg(video.isPlaying())
            .arg(player->atLive())
            .arg(player->behindLive())
            .arg(player->bufferSeconds())
            .arg(player->bufferPosition())
            .arg(ProviderConnections::inUse())
            .toStdString();
    };
    scene.key(Qt::Key_Space);
    ASSERT_TRUE(test::waitUntil([&] { return !video.isPlaying(); })) << state() << " focus on "
        << (scene.view().activeFocusItem() ? scene.view().activeFocusItem()->objectName().toStdString() + " " + scene.view().activeFocusItem()->metaObject()->className() : std::string("none"));
    // Real time, not a manual clock: the channel has to go on arriving for the buffer to grow
    // while the picture stands still. This is what puts the picture about 5 s behind.
    QTest::qWait(5000);
    video.toggleControls(true);
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("behindLiveText") && scene.shown("timeshiftRow"); }, 3000));
    // The text begins with the true minus sign, U+2212, not with the hyphen of the keyboard; a
    // comparison with "-" would fail.
    EXPECT_TRUE(player->behindLive().startsWith(QChar(0x2212))) << state();
    EXPECT_FALSE(player->atLive()) << state();
    scene.shoot(QStringLiteral("player-live-paused-") + QString::fromLatin1(GetParam()));

    scene.key(Qt::Key_Space);
    ASSERT_TRUE(test::waitUntil([&] { return video.isPlaying(); })) << state();
    // A second of playing shows that resuming stays behind live and does not jump forward a moment
    // later.
    QTest::qWait(1000);
    EXPECT_FALSE(player->atLive()) << "play goes on behind live: " << state();
    const double place = player->bufferPosition();
    // The picture must have the focus, since Left among the controls would move between them
    // instead of seeking.
    scene.item("playerScreen")->forceActiveFocus();
    scene.key(Qt::Key_Left);
    // Ten seconds back, or to the buffer's start when it holds less before the picture.
    EXPECT_LE(player->bufferPosition(), std::max(0.0, place - 9)) << "the bar moves at once from " << place << ": " << state();
    EXPECT_TRUE(test::waitUntil([&] { return video.isPlaying() && player->bufferPosition() > 0; }, 10000)) << state();

    scene.click("jumpToLiveButton");
    EXPECT_TRUE(test::waitUntil([&] { return player->atLive(); }, 10000)) << state();
    EXPECT_TRUE(test::waitUntil([&] { return !scene.shown("behindLiveText"); })) << state();
    scene.shoot(QStringLiteral("player-live-buffer-") + QString::fromLatin1(GetParam()));

    // Recorded from the player while it plays on; the button ends it again.
    RecordingService::instance().closeDown();
    // The service is a single instance, closed and loaded again here because the checks below
    // count its recordings and expect exactly one.
    RecordingService::instance().load();
    scene.click("recordButton");
    ASSERT_TRUE(test::waitUntil([&] { return player->recording(); })) << state();
    EXPECT_EQ(RecordingService::instance().connections(), 1);
    EXPECT_EQ(ProviderConnections::inUse(), 1) << "the recording reads the back buffer's connection: " << state();
    EXPECT_TRUE(test::waitUntil([&] { return video.isPlaying(); }, 5000)) << "the picture plays on: " << state();
    ASSERT_TRUE(test::waitUntil([] {
        // The list is checked for being empty before its front is read. Waiting for the first
        // bytes also means the recording has content before the button stops it.
        const auto& all = RecordingService::instance().recordings();
        return !all.empty() && all.front().bytes > 0;
    }, 10000)) << "the recording receives the channel";
    scene.click("recordButton");
    EXPECT_TRUE(test::waitUntil([&] { return !player->recording(); }));
    EXPECT_EQ(RecordingService::instance().connections(), 0);
    ASSERT_EQ(RecordingService::instance().recordings().size(), 1u);
    EXPECT_EQ(RecordingService::instance().recordings().front().state, Recording::State::Done);
    // Closed while the test's data directory still exists; the directory goes only when the
    // fixture is destroyed.
    RecordingService::instance().closeDown();

    // A remote: left on the picture goes back 10 s and shows the bar.
    PlatformState::setTV(true);
    // Hiding the controls first makes their return the work of the Left key. The player was back
    // at live before this, so no longer being there shows that the key went back.
    video.toggleControls(false);
    scene.item("playerScreen")->forceActiveFocus();
    scene.key(Qt::Key_Left);
    EXPECT_TRUE(video.showControls());
    EXPECT_FALSE(player->atLive()) << state();
    PlatformState::setTV(false);
    scene.key(Qt::Key_Escape);
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->toString(), QStringLiteral("minimize"));
}

// Every test of the fixture runs once per engine, and the name printed ends in it, as in "/vlc".
// The same strings are stored as the player type and compared with the engine's backendId(), so
// they cannot be changed here alone.
INSTANTIATE_TEST_SUITE_P(Engines, PlayerScreen, ::testing::Values("mpv", "vlc", "qt"), [](const auto& info) { return std::string(info.param); });
