// Movies and series in the real shell against the demo panel, driven with real key events:
// categories, lists with their filter, details, playing with resume and progress stored while
// playing, seasons with their marks, the up-next countdown, and the catch-up screen.
#include "helpers/BingeQueue.h"
#include "helpers/Clock.h"
#include "helpers/KidsMode.h"
#include "helpers/ListSort.h"
#include "helpers/ParentalLock.h"
#include "helpers/Timers.h"
#include "logic/blocs/CatalogueBlocs.h"
#include "logic/cubits/DownloadCubit.h"
#include "logic/cubits/LibraryCubits.h"
#include "logic/cubits/VideoCubit.h"
#include "logic/player/RelativeSeek.h"
#include "main/MyApp.h"
#include "main/PlatformState.h"
#include "main/Translations.h"
#include "presentation/shell/ContentRoutes.h"
#include "presentation/shell/Navigator.h"
#include "repository/api/AuthApi.h"
#include "repository/locale/LocaleApi.h"
#include "repository/models/json/JsonText.h"
#include "support/ShellFixture.h"
#include "support/Wait.h"

#include <QCoro/QCoroTask>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

bool routeIs(const char* route) { return Navigator::instance().currentRoute() == QLatin1String(route); }

class OnDemandJourney : public test::ShellFixture {
protected:
    explicit OnDemandJourney(const char* language = "en", bool tv = false) : ShellFixture(language, tv) {}
    void TearDown() override
    {
        TimerSource::setInstance(nullptr);
        Clock::setInstance(nullptr);
        KidsMode::instance().setEnabled(false);
        ParentalLock::setEnabled(false);
        ListSort::set(QStringLiteral("movies"), SortMode::defaultOrder);
        BingeQueue::instance().clear();
        ShellFixture::TearDown();
    }
    test::QuickScene& home()
    {
        auto& scene = startShell();
        EXPECT_TRUE(test::waitUntil([&] {
            auto& app = MyApp::instance();
            // Held again once any start-up refresh has run (a refresh empties a holder while it reloads).
            return routeIs("/welcome") && app.movieCatyBloc().state().status == CatalogueStatus::Success &&
                   !app.movieCatyBloc().state().channels.empty() && app.seriesCatyBloc().state().status == CatalogueStatus::Success &&
                   !app.seriesCatyBloc().state().channels.empty();
        }, 20000));
        return scene;
    }
    QVariant topProperty(const char* item, const char* property) const
    {
        QQuickItem* i = top(item);
        return i ? i->property(property) : QVariant();
    }
    void press(const char* name)
    {
        focusTop(name);
        scene_->key(Qt::Key_Return);
    }
    QObject* controller(const char* screen, const char* property) const
    {
        QQuickItem* item = top(screen);
        return item ? item->property(property).value<QObject*>() : nullptr;
    }
    // Empties the header's search field, as deleting its text would.
    void clearSearch()
    {
        QQuickItem* header = top("headerSearchField");
        while (header && header->metaObject()->indexOfMethod("setSearch(QVariant)") < 0)
            header = header->parentItem();
        ASSERT_NE(header, nullptr);
        QMetaObject::invokeMethod(header, "setSearch", Q_ARG(QVariant, QString()));
    }
    VideoCubit& video() { return MyApp::instance().videoCubit(); }
    // The player on screen, through its controls.
    QObject* player() const
    {
        QQuickItem* controls = top("onDemandControls");
        return controls ? controls->property("player").value<QObject*>() : nullptr;
    }
    // Plays from `seconds` on, as a drag of the progress bar would.
    void jumpTo(double seconds)
    {
        ASSERT_TRUE(test::waitUntil([&] { return player() && video().duration() > 0 && video().position() >= 1; }, 20000));
        QMetaObject::invokeMethod(player(), "dragStarted");
        QMetaObject::invokeMethod(player(), "dragEnded", Q_ARG(double, seconds));
    }
    void leavePlayer(const char* backTo)
    {
        scene_->key(Qt::Key_Escape);  // hides the controls
        scene_->key(Qt::Key_Escape);  // leaves
        ASSERT_TRUE(test::waitUntil([&] { return routeIs(backTo); }, 15000)) << Navigator::instance().currentRoute().toStdString();
    }
    const WatchingModel* watched(const std::vector<WatchingModel>& list, const char* id) const
    {
        for (const auto& entry : list)
            if (entry.streamId == id)
                return &entry;
        return nullptr;
    }
};

}  // namespace

// A keyboard on a computer: from home's first entry to a playing film with Return alone (each
// screen opens at its primary control), the arrows seek in the player, and Escape comes back to
// the details with the play button focused.
TEST_F(OnDemandJourney, ReturnAloneGoesFromHomeToAPlayingFilmWhereTheArrowsSeek)
{
    signInToDemo();
    auto& scene = home();
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("entryLive"); }, 10000));
    scene.key(Qt::Key_Right);
    ASSERT_TRUE(scene.focused("entryMovies"));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return routeIs("/categories-movie") && scene.focused("categoryCard_0"); }, 10000));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return routeIs("movie-list") && scene.focused("posterCard_0"); }, 10000));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return routeIs("movie-details") && scene.focused("playButton"); }, 10000));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return routeIs("player") && video().duration() > 15 && video().position() >= 1; }, 20000))
        << video().duration() << " " << video().position();

    const double at = video().position();
    scene.key(Qt::Key_Right);
    EXPECT_TRUE(test::waitUntil([&] { return video().position() >= at + 9; }, 8000)) << "right seeks on";
    const double later = video().position();
    scene.key(Qt::Key_Left);
    EXPECT_TRUE(test::waitUntil([&] { return video().position() <= later - 8; }, 8000)) << "left seeks back";
    leavePlayer("movie-details");
    EXPECT_TRUE(test::waitUntil([&] { return scene.focused("playButton"); }));
}

TEST_F(OnDemandJourney, MovieCategoriesListFilterAndDetails)
{
    signInToDemo();
    auto& scene = home();
    focusTop("entryMovies");
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/categories-movie"); }));
    auto* grid = controller("movieCategoriesScreen", "grid");
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return grid->property("status").toString() == QLatin1String("ready"); }));
    // Three shortcut cards, then the eight demo categories.
    EXPECT_EQ(grid->property("cards").toList().size(), 3 + 8);
    scene.shoot(QStringLiteral("movie-categories"));

    // A filter drops the shortcut cards; clearing it brings them back.
    focusTop("headerSearchField");
    scene.type(QStringLiteral("COMEDY"));
    ASSERT_TRUE(test::waitUntil([&] { return grid->property("cards").toList().size() == 1; }));
    EXPECT_EQ(grid->property("cards").toList()[0].toMap().value(QStringLiteral("name")).toString(), QStringLiteral("Comedy"));
    clearSearch();
    ASSERT_TRUE(test::waitUntil([&] { return grid->property("cards").toList().size() == 11; }));

    // "All movies": every movie of the panel, in a grid that makes only what is on screen.
    press("categoryCard_0");
    ASSERT_TRUE(test::waitUntil([] { return routeIs("movie-list"); }));
    auto* list = controller("posterListScreen", "list");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return list->property("status").toString() == QLatin1String("ready"); }));
    EXPECT_EQ(list->property("count").toInt(), 300);
    ASSERT_TRUE(test::waitUntil([&] { return top("posterCard_0") != nullptr; }));
    EXPECT_EQ(top("posterCard_60"), nullptr) << "cards far below the screen are not made";
    // The first movie has no poster, the second a poster that answers 404; the third's rating
    // "1.x" shows with one decimal, none shows for an empty rating.
    scene.shoot(QStringLiteral("movie-list"));
    focusTop("posterCard_0");
    for (int i = 0; i < 12; ++i)
        scene.key(Qt::Key_Down);
    ASSERT_TRUE(test::waitUntil([&] { return top("posterGrid")->property("contentY").toDouble() > 0; })) << "the grid follows the focus down";

    // Sorting by name runs off the interface thread and redraws.
    ListSort::set(QStringLiteral("movies"), SortMode::alphabetical);
    QMetaObject::invokeMethod(list, "resort");
    auto* model = list->property("model").value<QAbstractItemModel*>();
    const auto name = [&](int row) { return model->data(model->index(row, 0), Qt::UserRole + 1).toString().toLower(); };
    const auto sorted = [&] {
        for (int row = 1; row < model->rowCount(); ++row)
            if (name(row - 1) > name(row))
                return false;
        return model->rowCount() == 300;
    };
    ASSERT_TRUE(test::waitUntil(sorted));

    // The name filter, Unicode-aware: the Russian title.
    focusTop("headerSearchField");
    scene.type(QStringLiteral("ночной"));
    ASSERT_TRUE(test::waitUntil([&] { return list->property("count").toInt() == 1; }));
    press("posterCard_0");
    ASSERT_TRUE(test::waitUntil([] { return routeIs("movie-details"); }));
    auto* movie = controller("movieDetailsScreen", "movie");
    ASSERT_TRUE(test::waitUntil([&] { return movie->property("status").toString() == QLatin1String("ready"); }));
    EXPECT_EQ(movie->property("name").toString(), QStringLiteral("Ночной экспресс"));
    EXPECT_TRUE(movie->property("plot").toString().startsWith(QStringLiteral("Поезд")));
    EXPECT_EQ(movie->property("backdrops").toList().size(), 2) << "two backdrops: a slideshow";
    EXPECT_EQ(movie->property("resumeAt").toDouble(), -1);
    const QVariantList facts = movie->property("facts").toList();
    ASSERT_EQ(facts.size(), 4);
    EXPECT_EQ(facts[0].toMap().value(QStringLiteral("value")).toString(), QStringLiteral("D. Rector"));
    EXPECT_DOUBLE_EQ(movie->property("stars").toDouble(), 7.1 / 2);
    scene.shoot(QStringLiteral("movie-details"));

    // The favourite heart adds the movie to the profile's favourites and takes it out again.
    press("favouriteToggle");
    ASSERT_TRUE(test::waitUntil([&] { return movie->property("favourite").toBool(); }));
    EXPECT_EQ(json::toQString(MyApp::instance().favoritesCubit().state().movies.front().streamId()), QStringLiteral("1003"));
    press("favouriteToggle");
    ASSERT_TRUE(test::waitUntil([&] { return !movie->property("favourite").toBool(); }));
}

TEST_F(OnDemandJourney, DetailsOfOddMoviesShowWhatTheyHave)
{
    signInToDemo();
    auto& scene = home();
    struct Case {
        const char* id;
        const char* status;
        int backdrops;
        const char* director;
    };
    // 1001: no poster and no backdrops; 1006: numbers as numbers, most facts left out, empty lists
    // for objects; 9999: an id the panel does not know ("[]").
    // Without backdrops the poster stands in (1006's list record has one, 1001 none).
    const Case cases[] = {{"1001", "ready", 0, "D. Rector"}, {"1006", "ready", 1, "—"}, {"9999", "failed", 0, nullptr}};
    for (const Case& c : cases) {
        content::openMovieDetails(QString::fromLatin1(c.id), QStringLiteral("Movie"));
        ASSERT_TRUE(test::waitUntil([] { return routeIs("movie-details"); }));
        auto* movie = controller("movieDetailsScreen", "movie");
        ASSERT_TRUE(test::waitUntil([&] { return movie->property("status").toString() != QLatin1String("loading"); })) << c.id;
        EXPECT_EQ(movie->property("status").toString(), QString::fromLatin1(c.status)) << c.id;
        EXPECT_EQ(movie->property("backdrops").toList().size(), c.backdrops) << c.id;
        if (c.director)
            EXPECT_EQ(movie->property("facts").toList()[0].toMap().value(QStringLiteral("value")).toString(), QString::fromUtf8(c.director)) << c.id;
        if (QByteArray(c.id) == "1001")
            scene.shoot(QStringLiteral("movie-details-no-backdrop"));
        if (QByteArray(c.id) == "9999") {
            EXPECT_TRUE(top("detailsFailed")->isVisible());
            scene.shoot(QStringLiteral("movie-details-failed"));
        }
        Navigator::instance().pop();
        ASSERT_TRUE(test::waitUntil([] { return routeIs("/welcome"); }));
    }
}

// The adult category: hidden while kids mode is on, behind the PIN while the lock is armed.
// A movie's download starts once; then the button shows it is in the downloads.
TEST_F(OnDemandJourney, LockedCategoryKidsModeAndDownload)
{
    signInToDemo();
    auto& scene = home();
    KidsMode::instance().setEnabled(true);
    Navigator::instance().push(QStringLiteral("/categories-movie"));
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/categories-movie"); }));
    auto* grid = controller("movieCategoriesScreen", "grid");
    const auto names = [&] {
        QStringList list;
        for (const QVariant& card : grid->property("cards").toList())
            list << card.toMap().value(QStringLiteral("name")).toString();
        return list;
    };
    ASSERT_TRUE(test::waitUntil([&] { return grid->property("status").toString() == QLatin1String("ready"); }));
    EXPECT_FALSE(names().contains(QStringLiteral("XXX Adult"))) << "kids mode hides it";
    KidsMode::instance().setEnabled(false);
    ASSERT_TRUE(test::waitUntil([&] { return names().contains(QStringLiteral("XXX Adult")); }));

    ParentalLock::setPin(QStringLiteral("2468"));
    ParentalLock::setEnabled(true);
    ParentalLock::lockSessionForTests();
    const int adult = int(names().indexOf(QStringLiteral("XXX Adult")));
    press(qPrintable(QStringLiteral("categoryCard_%1").arg(adult)));
    ASSERT_TRUE(test::waitUntil([] { return routeIs("movie-list"); }));
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("pinFirst"); })) << "the PIN is asked first";
    scene.shoot(QStringLiteral("movie-list-pin"));
    scene.key(Qt::Key_Escape);  // refused: back to the categories
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/categories-movie"); }));
    press(qPrintable(QStringLiteral("categoryCard_%1").arg(adult)));
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("pinFirst"); }));
    scene.type(QStringLiteral("2468"));
    scene.key(Qt::Key_Return);
    auto* list = controller("posterListScreen", "list");
    ASSERT_TRUE(test::waitUntil([&] { return routeIs("movie-list") && list->property("count").toInt() == 300 / 8; }));
    ParentalLock::setEnabled(false);

    content::openMovieDetails(QStringLiteral("1001"), QStringLiteral("Movie"));
    ASSERT_TRUE(test::waitUntil([] { return routeIs("movie-details"); }));
    auto* movie = controller("movieDetailsScreen", "movie");
    ASSERT_TRUE(test::waitUntil([&] { return movie->property("status").toString() == QLatin1String("ready"); }));
    EXPECT_FALSE(movie->property("downloaded").toBool());
    press("downloadButton");
    auto& downloads = MyApp::instance().downloadCubit();
    ASSERT_TRUE(test::waitUntil([&] { return movie->property("downloaded").toBool(); }));
    ASSERT_EQ(downloads.state().downloads.size(), 1u);
    EXPECT_EQ(downloads.state().downloads[0].id, "1001");
    EXPECT_FALSE(topProperty("downloadButton", "enabled").toBool()) << "in the downloads: nothing more to start";
}

// Play a ten-minute film, leave at 7 minutes, come back: the details and the catch-up screen
// both resume there. The position is also stored every few seconds while the film plays.
TEST_F(OnDemandJourney, LeaveAtSevenMinutesAndResumeFromDetailsAndCatchUp)
{
    signInToDemo();
    auto& scene = home();
    ManualClock clock;
    Clock::setInstance(&clock);
    auto& watching = MyApp::instance().watchingCubit();

    content::openMovieDetails(QStringLiteral("1004"), QStringLiteral("Movie 1004"));
    ASSERT_TRUE(test::waitUntil([] { return routeIs("movie-details"); }));
    auto* movie = controller("movieDetailsScreen", "movie");
    ASSERT_TRUE(test::waitUntil([&] { return movie->property("status").toString() == QLatin1String("ready"); }));
    EXPECT_FALSE(movie->property("trailerUrl").toString().isEmpty());
    press("playButton");
    ASSERT_TRUE(test::waitUntil([] { return routeIs("player"); }));
    jumpTo(420);
    ASSERT_TRUE(test::waitUntil([&] { return video().position() >= 421; }, 20000));
    EXPECT_EQ(watched(watching.state().movies, "1004"), nullptr) << "no checkpoint before its time";
    clock.advance(std::chrono::seconds(6));
    ASSERT_TRUE(test::waitUntil([&] { return watched(watching.state().movies, "1004") != nullptr; }, 5000))
        << "a checkpoint while the film plays";
    EXPECT_GE(watched(watching.state().movies, "1004")->sliderValue, 420);
    scene.shoot(QStringLiteral("player-on-demand"));
    leavePlayer("movie-details");

    ASSERT_NE(watched(watching.state().movies, "1004"), nullptr);
    const WatchingModel stored = *watched(watching.state().movies, "1004");
    const WatchingModel* entry = &stored;
    EXPECT_GE(entry->sliderValue, 420);
    EXPECT_LT(entry->sliderValue, 440);
    EXPECT_EQ(entry->durationStrm, 600);
    EXPECT_EQ(QString::fromStdString(entry->title), movie->property("name").toString()) << "the list's name";
    ASSERT_TRUE(test::waitUntil([&] { return movie->property("resumeAt").toDouble() >= 420; }));
    EXPECT_TRUE(topProperty("playButton", "text").toString().contains(QStringLiteral("07:")));
    EXPECT_TRUE(scene.shown("playFromStartButton"));
    scene.shoot(QStringLiteral("movie-details-resume"));

    // Resume from the details: the player starts at the stored position.
    press("playButton");
    ASSERT_TRUE(test::waitUntil([] { return routeIs("player"); }));
    ASSERT_TRUE(test::waitUntil([&] { return video().position() >= 419; }, 20000));
    leavePlayer("movie-details");
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/welcome"); }));

    // And from the catch-up screen.
    press("tileCatchUp");
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/catchup"); }));
    ASSERT_TRUE(test::waitUntil([&] { return top("catchUpCard_0_0") != nullptr; }));
    EXPECT_NEAR(topProperty("catchUpCard_0_0", "item").toMap().value(QStringLiteral("progress")).toDouble(), entry->sliderValue / 600, 0.01);
    EXPECT_TRUE(controller("catchUpScreen", "catchUp")->property("series").toList().isEmpty()) << "no episodes watched yet";
    scene.shoot(QStringLiteral("catch-up-movies"));
    press("catchUpCard_0_0");
    ASSERT_TRUE(test::waitUntil([] { return routeIs("player"); }));
    ASSERT_TRUE(test::waitUntil([&] { return video().position() >= 419; }, 20000));
    leavePlayer("/catchup");

    // And from the home screen's continue-watching row, which keeps the progress too.
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return routeIs("/welcome") && top("card_catch_up_0"); }));
    press("card_catch_up_0");
    ASSERT_TRUE(test::waitUntil([] { return routeIs("player"); }));
    ASSERT_TRUE(test::waitUntil([&] { return video().position() >= 419; }, 20000));
    jumpTo(300);
    ASSERT_TRUE(test::waitUntil([&] { return video().position() >= 300 && video().position() < 320; }, 20000));
    leavePlayer("/welcome");
    ASSERT_TRUE(test::waitUntil([&] {
        const WatchingModel* now = watched(watching.state().movies, "1004");
        return now && now->sliderValue >= 300 && now->sliderValue < 330;
    }));
}

// A stream that never plays leaves the stored position as it was.
TEST_F(OnDemandJourney, AFailedStreamKeepsTheStoredPosition)
{
    signInToDemo();
    home();
    auto& watching = MyApp::instance().watchingCubit();
    WatchingModel stored;
    stored.streamId = "1004";
    stored.title = "Movie 1004";
    stored.stream = (panel_.base() + QStringLiteral("/fault/status=404/movie/demo/demo/1004.mp4")).toStdString();
    stored.sliderValue = 420;
    stored.durationStrm = 600;
    QCoro::waitFor(watching.addMovie(stored));
    ManualTimers timers;  // the supervisor's waits pass at once
    TimerSource::setInstance(&timers);
    Navigator::instance().push(QStringLiteral("/catchup"));
    ASSERT_TRUE(test::waitUntil([&] { return top("catchUpCard_0_0") != nullptr; }));
    press("catchUpCard_0_0");
    ASSERT_TRUE(test::waitUntil([] { return routeIs("player"); }));
    EXPECT_TRUE(test::waitUntil([&] {
        timers.advance(1000);
        return scene_->shown("failurePanel");
    }, 30000));
    leavePlayer("/catchup");
    ASSERT_EQ(watching.state().movies.size(), 1u);
    EXPECT_EQ(watching.state().movies[0], stored);
}

// The series groups are the profile's own too, by keys: the manage mode hides the first group
// and moves the third to the front; Back leaves it; the groups show in the own order without the
// hidden one, and "all series" no longer lists the hidden group's series.
TEST_F(OnDemandJourney, SeriesGroupsAreHiddenAndMovedWithTheKeys)
{
    signInToDemo();
    auto& scene = home();
    focusTop("entrySeries");
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/categories-series"); }));
    auto* grid = controller("seriesCategoriesScreen", "grid");
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return grid->property("status").toString() == QLatin1String("ready"); }));
    const auto groups = [&] { return groupNames(grid); };
    const QStringList provider = groups();
    ASSERT_GE(provider.size(), 4);
    const int allSeries = int(MyApp::instance().seriesCatyBloc().state().channels.size());

    press("manageGroupsButton");
    ASSERT_TRUE(test::waitUntil([&] { return grid->property("managing").toBool() && scene.focused("categoryCard_0"); }));
    ASSERT_NO_FATAL_FAILURE(chooseInManageSheet("choice_hide"));
    ASSERT_TRUE(test::waitUntil([&] { return grid->property("cards").toList().at(0).toMap().value(QStringLiteral("hidden")).toBool(); }));
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("categoryCard_0"); }));
    scene.key(Qt::Key_Right);
    scene.key(Qt::Key_Right);
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("categoryCard_2"); }));
    ASSERT_NO_FATAL_FAILURE(chooseInManageSheet("choice_move"));
    ASSERT_TRUE(test::waitUntil([&] { return topProperty("seriesCategoriesScreen", "picked").toInt() == 2; }));
    for (int to : {1, 0}) {
        scene.key(Qt::Key_Left);
        ASSERT_TRUE(test::waitUntil([&] { return scene.focused(("categoryCard_" + std::to_string(to)).c_str()); })) << to;
    }
    scene.shoot(QStringLiteral("series-manage-groups"));
    scene.key(Qt::Key_Return);
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return !grid->property("managing").toBool(); }));
    EXPECT_TRUE(routeIs("/categories-series")) << "Back leaves the manage mode, not the screen";
    QStringList own = provider;
    own.move(2, 0);
    own.removeAt(1);  // the hidden one, now second
    EXPECT_EQ(groups(), own);

    press("categoryCard_0");  // "all series"
    ASSERT_TRUE(test::waitUntil([] { return routeIs("series-list"); }));
    auto* list = controller("posterListScreen", "list");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return list->property("status").toString() == QLatin1String("ready"); }));
    EXPECT_GT(list->property("count").toInt(), 0);
    EXPECT_LT(list->property("count").toInt(), allSeries) << "the hidden group's series are not listed";
}

class OnDemandJourneyArabicTv : public OnDemandJourney {
protected:
    OnDemandJourneyArabicTv() : OnDemandJourney("ar", true) {}
};

// Series on a TV set in Arabic: seasons follow the focus, episodes show their marks, and the
// up-next countdown chains into the next episode.
TEST_F(OnDemandJourneyArabicTv, SeasonsMarksAndUpNext)
{
    signInToDemo();
    auto& scene = home();
    auto& watching = MyApp::instance().watchingCubit();
    // Series 5002 sends its episodes as a list of season lists. Episode 500211 (20 s) is 91 %
    // watched, 500214 half.
    const auto seed = [&](const char* id, double position, double duration) {
        WatchingModel entry;
        entry.streamId = id;
        entry.title = id;
        entry.stream = "http://x";
        entry.sliderValue = position;
        entry.durationStrm = duration;
        QCoro::waitFor(watching.addSerie(entry));
    };
    seed("500211", 18.2, 20);
    seed("500214", 35, 70);

    focusTop("entrySeries");
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/categories-series"); }));
    ASSERT_TRUE(test::waitUntil([&] { return top("categoryCard_0") && top("categoryCard_0")->hasActiveFocus(); }))
        << "the first shortcut takes the first focus on a TV";
    scene.shoot(QStringLiteral("series-categories-tv-ar"));
    // OK on "all series": the whole list, posters without rating chips.
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("series-list"); }));
    auto* list = controller("posterListScreen", "list");
    ASSERT_TRUE(test::waitUntil([&] { return list->property("count").toInt() == 40 && top("posterCard_0") && top("posterCard_0")->hasActiveFocus(); }));
    EXPECT_EQ(topProperty("posterCard_0", "rating").toString(), QString());
    scene.shoot(QStringLiteral("series-list-tv-ar"));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("serie-details"); }));
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("series-list"); }));
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/categories-series"); }));
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/welcome"); }));

    content::openSerieDetails(QStringLiteral("5002"), QStringLiteral("Series 5002"));
    ASSERT_TRUE(test::waitUntil([] { return routeIs("serie-details"); }));
    auto* serie = controller("serieDetailsScreen", "serie");
    ASSERT_TRUE(test::waitUntil([&] { return serie->property("status").toString() == QLatin1String("ready"); }));
    EXPECT_EQ(serie->property("seasonCount").toInt(), 2);
    scene.shoot(QStringLiteral("series-details-tv-ar"));
    press("watchButton");
    ASSERT_TRUE(test::waitUntil([] { return routeIs("serie-seasons"); }));
    auto* seasons = controller("seasonsScreen", "seasons");
    ASSERT_TRUE(test::waitUntil([&] { return top("seasonCard_0") && top("seasonCard_0")->hasActiveFocus(); }));
    EXPECT_EQ(seasons->property("seasons").toStringList(), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    QVariantList episodes = seasons->property("episodes").toList();
    ASSERT_EQ(episodes.size(), 4);
    EXPECT_EQ(episodes[0].toMap().value(QStringLiteral("mark")).toString(), QStringLiteral("watched"));
    EXPECT_EQ(episodes[3].toMap().value(QStringLiteral("mark")).toString(), QStringLiteral("progress"));
    EXPECT_DOUBLE_EQ(episodes[3].toMap().value(QStringLiteral("progress")).toDouble(), 0.5);
    EXPECT_EQ(episodes[1].toMap().value(QStringLiteral("mark")).toString(), QString());
    scene.shoot(QStringLiteral("seasons-marks-tv-ar"));

    // Moving the focus down to the second season shows its episodes, without OK.
    scene.key(Qt::Key_Down);
    ASSERT_TRUE(test::waitUntil([&] { return seasons->property("selected").toInt() == 1; }));
    EXPECT_EQ(seasons->property("episodes").toList().size(), 3);
    scene.key(Qt::Key_Up);
    ASSERT_TRUE(test::waitUntil([&] { return seasons->property("selected").toInt() == 0; }));

    // Episode 2 lasts 70 s; near its end the next one is offered and, after the countdown,
    // plays in the same player. The finished episode's progress is stored on the way.
    ManualTimers timers;
    TimerSource::setInstance(&timers);
    press("episodeCard_1");
    ASSERT_TRUE(test::waitUntil([] { return routeIs("player"); }));
    EXPECT_EQ(BingeQueue::instance().items().size(), 4u);
    EXPECT_EQ(BingeQueue::instance().index(), 1);
    jumpTo(56);
    timers.advance(RelativeSeek::kResumeAfterSeekMs + RelativeSeek::kSettleMs);
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("bingeOverlay"); }, 20000));
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("playNextButton"); })) << "play next takes the focus on a TV";
    scene.shoot(QStringLiteral("up-next-tv-ar"));
    for (int i = 0; i < 10; ++i)
        timers.advance(1000);
    ASSERT_TRUE(test::waitUntil([&] { return BingeQueue::instance().index() == 2; }));
    ASSERT_TRUE(test::waitUntil([&] { return watched(watching.state().series, "500212") != nullptr; }));
    EXPECT_GE(watched(watching.state().series, "500212")->sliderValue, 56);
    EXPECT_FALSE(scene.shown("bingeOverlay"));
    ASSERT_TRUE(test::waitUntil([&] { return video().position() >= 1; }, 20000)) << "the next episode plays";
    leavePlayer("serie-seasons");
    // The episode that was playing when the player closed is the one stored last.
    EXPECT_EQ(watching.state().series.front().streamId, "500213");
    EXPECT_TRUE(BingeQueue::instance().items().empty());
    ASSERT_TRUE(test::waitUntil([&] { return seasons->property("episodes").toList()[2].toMap().value(QStringLiteral("mark")).toString() != QString(); }))
        << watching.state().series.front().sliderValue << " of " << watching.state().series.front().durationStrm;

    // The catch-up screen's series tab lists the episodes, the last one played first.
    Navigator::instance().push(QStringLiteral("/catchup"));
    ASSERT_TRUE(test::waitUntil([&] { return routeIs("/catchup") && top("tab_series"); }));
    press("tab_series");
    ASSERT_TRUE(test::waitUntil([&] { return top("catchUpCard_1_0") && top("catchUpCard_1_0")->isVisible(); }));
    EXPECT_EQ(controller("catchUpScreen", "catchUp")->property("series").toList().size(), int(watching.state().series.size()));
    scene.shoot(QStringLiteral("catch-up-series-tv-ar"));
}
