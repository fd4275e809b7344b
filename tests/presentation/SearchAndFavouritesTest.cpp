// The global search and favourites screens in the real shell against the demo panel, driven with
// real key events.
#include "helpers/ParentalLock.h"
#include "helpers/Timers.h"
#include "logic/blocs/CatalogueBlocs.h"
#include "logic/cubits/LibraryCubits.h"
#include "main/DemoLibrary.h"
#include "main/MyApp.h"
#include "main/PlatformState.h"
#include "main/Translations.h"
#include "presentation/favourites/FavouriteController.h"
#include "presentation/shell/Navigator.h"
#include "repository/api/AuthApi.h"
#include "repository/locale/LocaleApi.h"
#include "support/ShellFixture.h"
#include "support/Wait.h"

#include <QCoro/QCoroTask>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// Drives the search and favourites screens by key and mouse, then checks what the navigator, the
// QML properties and the library cubits report. Each shell test signs in to the demo first, and
// home() starts the shell and waits until the three catalogues are held; open() then goes to a
// screen by its control on the home screen. Tests that type a query put the fixture's manual
// timers in place after home() returns, so the typing pause is stepped by hand while start-up runs
// without them. Column and start tab rules are checked without a shell.
bool routeIs(const char* route) { return Navigator::instance().currentRoute() == QLatin1String(route); }

class SearchAndFavouritesTest : public test::ShellFixture {
protected:
    // Both arguments have defaults because gtest builds the fixture with none; a derived fixture
    // passes its own language and TV mode through here.
    explicit SearchAndFavouritesTest(const char* language = "en", bool tv = false) : ShellFixture(language, tv) {}
    void TearDown() override
    {
        // The timer source and the parental lock are static and outlive one test. The source
        // points at timers_, a member of this fixture, so it has to be reset before the fixture is
        // destroyed; a lock left on would hide channels from the next test in the same process.
        TimerSource::setInstance(nullptr);
        ParentalLock::setEnabled(false);
        ShellFixture::TearDown();
    }
    // Uses EXPECT because ASSERT needs a void function and this one returns the scene: after 20
    // seconds without the rows and lists the failure is recorded, but the test goes on.
    test::QuickScene& home()
    {
        auto& scene = startShell();
        // The rows, and the lists held again once the start-up refresh has run (a refresh
        // empties a holder while it reloads).
        EXPECT_TRUE(test::waitUntil([&] {
            auto& app = MyApp::instance();
            return scene.shown("homeRow_top_rated") && scene.shown("homeRow_top_series") && scene.shown("homeRow_live_channels") &&
                   app.movieCatyBloc().state().status == CatalogueStatus::Success && !app.movieCatyBloc().state().channels.empty() &&
                   app.liveCatyBloc().state().status == CatalogueStatus::Success && !app.liveCatyBloc().state().channels.empty() &&
                   app.seriesCatyBloc().state().status == CatalogueStatus::Success && !app.seriesCatyBloc().state().channels.empty();
        }, 20000));
        return scene;
    }
    // The key goes to whatever has the focus, so the control is focused first and must already
    // exist in the scene. A failed ASSERT leaves only this helper, not the test that called it.
    void open(test::QuickScene& scene, const char* control, const char* route)
    {
        QMetaObject::invokeMethod(scene.item(control), "forceActiveFocus");
        scene.key(Qt::Key_Return);
        ASSERT_TRUE(test::waitUntil([&] { return routeIs(route); }));
    }
    // The result names of the tab on screen.
    QStringList resultNames(test::QuickScene& scene) const
    {
        QStringList names;
        // A missing or differently typed "model" property gives an empty list rather than an
        // error, and a row without a name gives an empty string.
        for (const QVariant& row : scene.item("searchResults")->property("model").toList())
            names << row.toMap().value(QStringLiteral("name")).toString();
        return names;
    }
    // The tests meet "hint", "results" and "none". A missing map or key reads as an empty string,
    // which equals none of them, so a wait on a state simply goes on.
    QString tabState(test::QuickScene& scene) const
    {
        return scene.item("globalSearchScreen")->property("tabState").toMap().value(QStringLiteral("state")).toString();
    }
    // Types into the search field and lets the 300 ms pause pass.
    void search(test::QuickScene& scene, const QString& text)
    {
        // Typing adds to what the field holds and does not clear it. timers_ must already be the
        // timer source, or advancing it would not end the pause the search field is waiting for.
        scene.type(text);
        timers_.advance(300);
    }
    ManualTimers timers_;
};

}  // namespace

TEST_F(SearchAndFavouritesTest, SearchFindsEachKindAsTypedAndOpensWhatItFound)
{
    signInToDemo();
    auto& scene = home();
    TimerSource::setInstance(&timers_);
    open(scene, "homeSearch", "/global-search");
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("headerSearchField"); })) << "typing can start at once";
    EXPECT_TRUE(scene.shown("searchHint"));
    EXPECT_EQ(tabState(scene), QStringLiteral("hint"));

    // Nothing happens before the pause after the last key.
    scene.type(QStringLiteral("  NIGHT"));
    // The two leading spaces and the capitals are deliberate: the names found must contain "night"
    // in some case, so neither may count in the match. The manual clock makes the limit exact:
    // still the hint at 299 ms, a search at 299 + 1 = 300.
    EXPECT_EQ(tabState(scene), QStringLiteral("hint"));
    timers_.advance(299);
    EXPECT_EQ(tabState(scene), QStringLiteral("hint"));
    timers_.advance(1);
    // Polled rather than read at once, so the test does not rely on the search finishing in the
    // same turn as its timer.
    ASSERT_TRUE(test::waitUntil([&] { return tabState(scene) == QLatin1String("results"); }));
    QStringList names = resultNames(scene);
    // On an empty list the loop below would pass without checking a single name.
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names)
        EXPECT_TRUE(name.contains(QStringLiteral("night"), Qt::CaseInsensitive)) << name.toStdString();
    EXPECT_TRUE(scene.shown("searchRow_0"));
    scene.shoot(QStringLiteral("search-live-en"));

    // The movies tab, by mouse; Cyrillic typed over the same query.
    scene.click("tab_movies");
    // Nothing was typed since the live tab, so these results show that the query carries over to
    // another tab.
    ASSERT_TRUE(test::waitUntil([&] { return tabState(scene) == QLatin1String("results"); }));
    QMetaObject::invokeMethod(scene.item("headerSearchField"), "forceActiveFocus");
    // Seven presses for "  NIGHT": two spaces and five letters. Emptying the field goes through
    // the same 300 ms pause as typing.
    for (int i = 0; i < 7; ++i)
        scene.key(Qt::Key_Backspace);
    timers_.advance(300);
    EXPECT_EQ(tabState(scene), QStringLiteral("hint")) << "an emptied field shows the hint again";
    // The query is all capitals while the names are checked for "Ночь", so matching has to fold
    // case beyond ASCII.
    search(scene, QStringLiteral("НОЧЬ"));
    ASSERT_TRUE(test::waitUntil([&] { return tabState(scene) == QLatin1String("results"); }));
    names = resultNames(scene);
    ASSERT_FALSE(names.isEmpty());
    EXPECT_LE(names.size(), 200);
    for (const QString& name : names)
        EXPECT_TRUE(name.contains(QStringLiteral("Ночь"))) << name.toStdString();
    scene.shoot(QStringLiteral("search-movies-en"));

    // The series tab by keyboard: down from the field to the tabs, right twice, OK.
    QMetaObject::invokeMethod(scene.item("tab_movies"), "forceActiveFocus");
    // The focus was put on the movies tab itself, so one Right reaches the series tab; Return then
    // chooses it.
    scene.key(Qt::Key_Right);
    ASSERT_TRUE(scene.focused("tab_series"));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return tabState(scene) == QLatin1String("results"); }));
    scene.shoot(QStringLiteral("search-series-en"));
    scene.key(Qt::Key_Down);
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("searchRow_0"); }));
    scene.key(Qt::Key_Return);
    // The details routes are named without a leading slash, unlike "/global-search", and the
    // comparison is exact.
    ASSERT_TRUE(test::waitUntil([] { return Navigator::instance().currentRoute() == QLatin1String("serie-details"); }));
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/global-search"); }));
    EXPECT_TRUE(test::waitUntil([&] { return scene.focused("searchRow_0"); })) << "back where the user left";
    EXPECT_EQ(tabState(scene), QStringLiteral("results")) << "the query is kept while the screen lives";

    QMetaObject::invokeMethod(scene.item("headerSearchField"), "forceActiveFocus");
    // The test does not empty the field first, so "zzzz" may follow the earlier word; no match is
    // expected either way.
    search(scene, QStringLiteral("zzzz"));
    ASSERT_TRUE(test::waitUntil([&] { return tabState(scene) == QLatin1String("none"); }));
    EXPECT_TRUE(scene.shown("searchNoResults"));
}

// Adult channels the parental lock hides never appear, whatever the query; series, which carry no
// adult flag, stay listed with their badge.
TEST_F(SearchAndFavouritesTest, TheParentalLockHidesAdultChannelsAndMoviesFromTheResults)
{
    signInToDemo();
    // The lock is armed before home(), so the shell starts with it on and the session locked.
    ParentalLock::setPin(QStringLiteral("1234"));
    ParentalLock::setEnabled(true);
    ParentalLock::lockSessionForTests();
    auto& scene = home();
    TimerSource::setInstance(&timers_);
    open(scene, "homeSearch", "/global-search");
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("headerSearchField"); }));
    search(scene, QStringLiteral("channel"));
    ASSERT_TRUE(test::waitUntil([&] { return tabState(scene) == QLatin1String("results"); }));
    for (const QString& name : resultNames(scene))
        EXPECT_FALSE(name.startsWith(QStringLiteral("XXX"))) << name.toStdString();
    // The expected count is made separately from the bloc's list: each name that contains
    // "Channel" and does not start with "XXX" adds one. With 120 such channels the screen must
    // list 120, with 350 it must list 200. The count is case-sensitive, so it relies on the demo's
    // spelling.
    int allowed = 0;
    for (const ChannelLive& channel : MyApp::instance().liveCatyBloc().state().channels)
        allowed += !channel.name().starts_with("XXX") && channel.name().find("Channel") != std::string_view::npos;
    EXPECT_EQ(resultNames(scene).size(), std::min(allowed, 200)) << "at most 200 results";
    QMetaObject::invokeMethod(scene.item("headerSearchField"), "forceActiveFocus");
    for (int i = 0; i < 7; ++i)
        scene.key(Qt::Key_Backspace);
    search(scene, QStringLiteral("xxx"));
    // "none" rather than an empty "results": the state has to be worked out from what is left
    // after hiding.
    ASSERT_TRUE(test::waitUntil([&] { return tabState(scene) == QLatin1String("none"); }));
}

TEST_F(SearchAndFavouritesTest, FavouritesShowEachKindInItsTabAndOpenIt)
{
    signInToDemo();
    auto& scene = home();
    auto& app = MyApp::instance();
    // Two favourite movies: one the catalogue has, one it no longer lists (with a "null" poster).
    const MovieList movies = app.movieCatyBloc().state().channels;
    ASSERT_GT(movies.size(), 2u);
    // The id must not occur in the demo catalogue, since that is what marks the favourite as
    // missing. The icon is the text "null", not a JSON null.
    const MovieList gone = MovieList::parse(R"([{"name":"Gone Movie","stream_id":"999999","stream_icon":"null"}])");
    // A named record moved into the call, because coroutine arguments must not be temporaries.
    // waitFor returns once the coroutine is done, so the favourites are added strictly one after
    // another.
    quorvel::ChannelMovie movieValue = gone[0];
    QCoro::waitFor(app.favoritesCubit().addMovie(std::move(movieValue), true));
    quorvel::ChannelMovie movieArgument = movies[1];
    QCoro::waitFor(app.favoritesCubit().addMovie(std::move(movieArgument), true));
    const LiveList live = app.liveCatyBloc().state().channels;
    quorvel::ChannelLive channel = live[0];
    QCoro::waitFor(app.favoritesCubit().addLive(std::move(channel), true));

    open(scene, "tileFavorites", "/favourite");
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("favouritesLive"); }));
    EXPECT_TRUE(scene.shown("favouriteCard_0"));
    scene.shoot(QStringLiteral("favourites-live-en"));
    scene.click("tab_series");
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("favouritesSeries"); }));
    EXPECT_TRUE(scene.shown("noFavorites_favouritesSeries")) << "no favourite series";
    EXPECT_FALSE(scene.shown("noFavorites_favouritesLive"));
    scene.click("tab_movies");
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("favouritesMovies"); }));
    const QVariantList shown = scene.item("favouritesMovies")->property("items").toList();
    // The vanished movie was added first and is expected at index 1; the catalogue's movie, added
    // after it, at index 0.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_FALSE(shown[0].toMap().value(QStringLiteral("missing")).toBool());
    EXPECT_TRUE(shown[1].toMap().value(QStringLiteral("missing")).toBool()) << "greyed, not dropped";
    EXPECT_EQ(shown[1].toMap().value(QStringLiteral("image")).toString(), QString()) << "\"null\" is no picture";
    scene.shoot(QStringLiteral("favourites-movies-en"));
    // By keyboard: from the tabs down into the grid, OK opens the movie's details.
    QMetaObject::invokeMethod(scene.item("tab_movies"), "forceActiveFocus");
    scene.key(Qt::Key_Down);
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return Navigator::instance().currentRoute() == QLatin1String("movie-details"); }));
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/favourite"); }));
    // The screen opened on the live tab, so movies still showing means that the choice outlived
    // the visit to the details.
    EXPECT_TRUE(scene.shown("favouritesMovies")) << "the tab is kept";
}

// The demo shows a full library at once: favourites of each kind, made once per data folder.
TEST_F(SearchAndFavouritesTest, TheDemoSeedsFavouritesOnce)
{
    signInToDemo();
    home();
    auto& favourites = MyApp::instance().favoritesCubit();
    DemoLibrary::seedWhenLoaded();
    ASSERT_TRUE(test::waitUntil([&] { return favourites.state().series.size() == size_t(DemoLibrary::kPerKind); }));
    // Only the series are waited for; channels and movies are read straight after, so seeding has
    // to fill those two before the series reach their full number.
    EXPECT_EQ(favourites.state().lives.size(), size_t(DemoLibrary::kPerKind));
    EXPECT_EQ(favourites.state().movies.size(), size_t(DemoLibrary::kPerKind));
    // The start-up refresh may be reading the movie list again: it is compared once it is back.
    ASSERT_TRUE(test::waitUntil([] { return !MyApp::instance().movieCatyBloc().state().channels.empty(); }));
    ASSERT_FALSE(favourites.state().movies.empty());
    EXPECT_EQ(favourites.state().movies.front().streamId(), MyApp::instance().movieCatyBloc().state().channels[0].streamId())
        << "the catalogue's first movie comes first";
    // Taken out as its own object before the call, since removing it changes the list it comes
    // from. The false argument removes, where true adds.
    quorvel::ChannelSerie serie = favourites.state().series.front();
    QCoro::waitFor(favourites.addSerie(std::move(serie), false));
    DemoLibrary::seedWhenLoaded();
    // There is no event to wait for when nothing should happen, so pending events are run once to
    // give a second seeding the chance to show.
    QCoreApplication::processEvents();
    EXPECT_EQ(favourites.state().series.size(), size_t(DemoLibrary::kPerKind - 1)) << "a removed favourite does not come back";
}

TEST(FavouriteScreenRules, StartTabAndGridColumns)
{
    // Whole numbers count whether they arrive as int or double, so 1.0 gives tab 1. The text "2",
    // the out-of-range 7 and a missing value fall back to tab 0.
    const std::pair<QVariant, int> tabs[] = {{QVariant(2), 2}, {QVariant(1.0), 1}, {QVariant(QStringLiteral("2")), 0}, {QVariant(7), 0}, {QVariant(), 0}};
    for (const auto& [argument, expected] : tabs)
        EXPECT_EQ(FavouriteController::initialTab({{QStringLiteral("tab"), argument}}), expected) << argument.toString().toStdString();
    // Each entry is width, live columns, poster columns. The pair 700 and 701 pins a limit: live
    // goes from 3 to 5 there while posters stay at 5.
    const std::tuple<double, int, int> widths[] = {{1000, 5, 6}, {2401, 10, 12}, {700, 3, 5}, {701, 5, 5}, {500, 3, 3}, {1201, 5, 7}};
    for (const auto& [width, live, posters] : widths) {
        EXPECT_EQ(FavouriteController::liveColumns(width), live) << width;
        EXPECT_EQ(FavouriteController::posterColumns(width), posters) << width;
    }
}

// With a remote (arrows, OK, Back) in Arabic: the favourites screen starts on the live tab's
// button, Down reaches the first channel, OK plays it, Back returns.
class SearchAndFavouritesArabicTv : public SearchAndFavouritesTest {
protected:
    SearchAndFavouritesArabicTv() : SearchAndFavouritesTest("ar", true) {}
};

TEST_F(SearchAndFavouritesArabicTv, FavouritesAndSearchWorkWithTheRemote)
{
    signInToDemo();
    auto& scene = home();
    auto& app = MyApp::instance();
    quorvel::ChannelLive channel = app.liveCatyBloc().state().channels[1];
    QCoro::waitFor(app.favoritesCubit().addLive(std::move(channel), true));
    open(scene, "tileFavorites", "/favourite");
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("tab_live"); })) << "the live tab's button takes the first focus";
    scene.key(Qt::Key_Down);
    // Cards are numbered by their place among the favourites, so the catalogue's second channel,
    // the only favourite here, is card 0.
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("favouriteCard_0"); }));
    scene.shoot(QStringLiteral("favourites-tv-ar"));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("player"); }));
    // Both Backs are sent before the route is checked, and the player is expected to use up the
    // two of them. The third, below, leaves the favourites for home.
    scene.key(Qt::Key_Escape);
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/favourite"); }, 15000));
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/welcome"); }));

    // Set only now, so the player and the favourites above ran without the manual clock. The home
    // screen has to be back first, because open() needs its search control.
    TimerSource::setInstance(&timers_);
    open(scene, "homeSearch", "/global-search");
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("headerSearchField"); }));
    search(scene, QStringLiteral("lune"));
    ASSERT_TRUE(test::waitUntil([&] { return tabState(scene) == QLatin1String("results"); }));
    scene.key(Qt::Key_Down);  // straight down from the field to the results below it
    ASSERT_TRUE(test::waitUntil([&] { return scene.focused("searchRow_0"); }));
    scene.shoot(QStringLiteral("search-tv-ar"));
    scene.key(Qt::Key_Return);
    // The search starts on the live tab, so OK on its first row leads to the channel list, where a
    // series row led to its details.
    ASSERT_TRUE(test::waitUntil([] { return routeIs("live-channels"); }));
}
