// The home screen in the real shell against the demo panel, driven with real key events.
#include "helpers/Clock.h"
#include "helpers/RecentChannels.h"
#include "logic/guide/GuideService.h"
#include "main/MyApp.h"
#include "main/PlatformState.h"
#include "main/Translations.h"
#include "presentation/shell/Navigator.h"
#include "repository/api/AuthApi.h"
#include "repository/locale/LocaleApi.h"
#include "support/ShellFixture.h"
#include "support/Wait.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QSet>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

bool routeIs(const char* route) { return Navigator::instance().currentRoute() == QLatin1String(route); }

// Signs in to the demo panel and gives the tests two views of the result: the requests the panel
// received, and the focus targets on the page. signIn() comes before startShell(), because the
// stored refresh date decides whether the shell opens the refresh screen first.
class HomeScreenTest : public test::ShellFixture {
protected:
    void TearDown() override
    {
        // A test's ManualClock is a local of the test body and no longer exists here, so the
        // global pointer to it is cleared before the base class cleans up.
        Clock::setInstance(nullptr);
        ShellFixture::TearDown();
    }
    // A signed-in profile whose catalogue was refreshed `daysAgo` days before the clock's now.
    void signIn(int daysAgo, const QString& faults = QString())
    {
        // The fault becomes part of the server address itself, so requests built on that address
        // carry it without the program knowing.
        const QString server = faults.isEmpty() ? panel_.base() : panel_.base() + QStringLiteral("/fault/") + faults;
        QString username = QStringLiteral("demo");
        QString password = QStringLiteral("demo");
        QString serverId = QStringLiteral("1");
        // A failed ASSERT in a helper leaves the helper alone: the failure is recorded, but the
        // test that called signIn() goes on.
        ASSERT_TRUE(QCoro::waitFor(AuthApi::registerUser(std::move(username), std::move(password), server, std::move(serverId))));
        // Now is read from Clock, so a test with its own clock must install it before calling
        // signIn(), or the age would be measured against a different time.
        const QDateTime last = QDateTime::fromMSecsSinceEpoch(Clock::instance().nowMs()).addDays(-daysAgo);
        ASSERT_TRUE(QCoro::waitFor(LocaleApi::saveLastRefreshDate(last)));
        QString id = QStringLiteral("1");
        ASSERT_TRUE(QCoro::waitFor(LocaleApi::saveServerID(std::move(id))));
    }
    int requests(const char* action) const
    {
        int n = 0;
        for (const auto& r : panel_.requests())
        {
            const QString target = r.toObject().value(QStringLiteral("target")).toString();
            const QString wanted = QStringLiteral("action=") + QLatin1String(action);
            // The action must be followed by & or end the target, so a longer name with the same
            // beginning does not count: action=get_series_info is no match for get_series. The
            // condition adds 0 or 1, so a request counts once at most.
            n += target.contains(wanted + QLatin1Char('&')) || target.endsWith(wanted);
        }
        return n;
    }
    // Every focus target of the home screen that is shown.
    QStringList targets() const
    {
        QStringList names;
        collect(scene_->item("homePage"), names);
        return names;
    }
    // Walks the tree depth first, parents before children. A hidden item ends its whole branch,
    // and null is accepted, so a page that does not exist gives an empty list. Visible here is
    // Qt's own flag: cards scrolled out of view still count. A target's children are searched too.
    static void collect(QQuickItem* item, QStringList& names)
    {
        if (!item || !item->isVisible())
            return;
        if (item->property("focusTarget").toBool() && !item->objectName().isEmpty())
            names << item->objectName();
        for (QQuickItem* child : item->childItems())
            collect(child, names);
    }
    // The item with the active focus may be a part inside a control, so this climbs the parents to
    // the nearest focus target. The result is empty if nothing has the focus or no ancestor is a
    // target.
    QString focusedName() const
    {
        QQuickItem* item = scene_->view().activeFocusItem();
        while (item && !item->property("focusTarget").toBool())
            item = item->parentItem();
        return item ? item->objectName() : QString();
    }
};

}  // namespace

TEST_F(HomeScreenTest, LoadsTheCatalogueOnceAndFillsItsRows)
{
    signIn(1);
    auto& scene = startShell();
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/welcome"); }));
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("homeRow_top_rated") && scene.shown("homeRow_new_arrivals") &&
                                             scene.shown("homeRow_top_series") && scene.shown("homeRow_live_channels"); }, 20000));
    EXPECT_FALSE(scene.shown("refreshRow_live")) << "a refresh a day old is not due";
    EXPECT_EQ(scene.item("homeServerName")->property("text").toString(), QStringLiteral("Quorvel Demo"))
        << "the record's name for this platform";
    // Each full list was asked for once.
    for (const char* action : {"get_live_streams", "get_vod_streams", "get_series"})
        EXPECT_EQ(requests(action), 1) << action;
    EXPECT_TRUE(scene.shown("offer0")) << "the directory's pictures";
    EXPECT_FALSE(scene.item("offer2")) << "an empty offer and a price are no pictures";
    // Choosing an offer offers the provider's contacts.
    QMetaObject::invokeMethod(scene.item("offer0"), "forceActiveFocus");
    scene.key(Qt::Key_Return);
    // The row may not exist until the dialog opens, so it is looked up before its focus is read.
    ASSERT_TRUE(test::waitUntil([&] { return scene.item("supportRow_0") && scene.item("supportRow_0")->hasActiveFocus(); }));
    EXPECT_EQ(scene.item("supportRow_0")->property("title").toString(), QStringLiteral("WhatsApp"));
    scene.key(Qt::Key_Escape);
    // Closed may mean that the row was destroyed or merely hidden; both are accepted.
    ASSERT_TRUE(test::waitUntil([&] { return !scene.item("supportRow_0") || !scene.item("supportRow_0")->isVisible(); }));
    EXPECT_TRUE(routeIs("/welcome")) << "Back closed only the dialog";
    // Card numbers start at 0, so number 19 is the twentieth card and number 20 would be the
    // twenty-first.
    EXPECT_TRUE(scene.shown("card_top_rated_19"));
    EXPECT_FALSE(scene.item("card_top_rated_20")) << "rows keep twenty cards";
    scene.shoot(QStringLiteral("home-desktop-en"));
}

TEST_F(HomeScreenTest, TheLastChannelCardPlaysTheChannelAndRemembersItAsRecent)
{
    // Refreshed just now, so no refresh screen comes between the start and the home screen.
    signIn(0);
    auto& scene = startShell();
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("homeRow_top_rated"); }, 20000));
    EXPECT_FALSE(scene.shown("lastChannelCard")) << "no channel watched yet";
    // A channel is watched elsewhere; back on the home screen its card is there.
    LastChannel::save(QStringLiteral("News"), QStringLiteral("3"), QStringLiteral("Channel Lune Crystal 1"), QString(), QStringLiteral("1"));
    // The channel was written straight to the store while the home screen was open. Going to the
    // settings and back shows the screen again, and the card is expected then.
    QMetaObject::invokeMethod(scene.item("tileSettings"), "forceActiveFocus");
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/settings"); }));
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("lastChannelCard"); }));
    QMetaObject::invokeMethod(scene.item("lastChannelCard"), "forceActiveFocus");
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("player"); }));
    const auto recent = RecentChannels::read();
    ASSERT_FALSE(recent.empty());
    // The stream is 1 and the category 3, as saved above; as they differ, swapped fields would be
    // noticed.
    EXPECT_EQ(recent.front().streamId, QStringLiteral("1"));
    EXPECT_EQ(recent.front().catyId, QStringLiteral("3"));
    scene.key(Qt::Key_Escape);  // the first Back hides the player's controls, the second leaves
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/welcome"); }, 15000));
}

TEST_F(HomeScreenTest, EveryControlIsReachedWithTheArrowKeysAndOpensItsRoute)
{
    signIn(0);
    auto& scene = startShell();
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("homeRow_new_arrivals") && scene.shown("homeRow_live_channels"); }, 20000));
    // Every row filled with its cards (on a loaded machine the last ones come a little later).
    QStringList all;
    ASSERT_TRUE(test::waitUntil([&] { return (all = targets()).size() > 60; }, 10000)) << all.size();

    // Every control must be reachable from the first one with the arrow keys alone: follow each
    // arrow from every control reached so far until nothing new is found.
    // The screen opens with its first control focused.
    ASSERT_TRUE(test::waitUntil([&] { return !focusedName().isEmpty(); }));
    QSet<QString> reached{focusedName()};
    QStringList queue{focusedName()};
    while (!queue.isEmpty()) {
        const QString from = queue.takeFirst();
        for (const Qt::Key arrow : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up}) {
            QMetaObject::invokeMethod(scene.item(from), "forceActiveFocus");
            scene.key(arrow);
            const QString to = focusedName();
            if (!to.isEmpty() && !reached.contains(to)) {
                reached.insert(to);
                queue << to;
            }
        }
    }
    QStringList missed;
    for (const QString& name : all)
        if (!reached.contains(name))
            missed << name;
    EXPECT_TRUE(missed.isEmpty()) << missed.join(QStringLiteral(", ")).toStdString();

    // Back up to the entry cards: the movies card opens its route, Back returns with the focus.
    QMetaObject::invokeMethod(scene.item("entryMovies"), "forceActiveFocus");
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/categories-movie"); }));
    scene.key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/welcome"); }));
    EXPECT_TRUE(test::waitUntil([&] { return scene.focused("entryMovies"); })) << "the focus memory";
    QMetaObject::invokeMethod(scene.item("tileSettings"), "forceActiveFocus");
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/settings"); }));
}

TEST_F(HomeScreenTest, ADueRefreshOpensTheRefreshScreenAndStoresTheDate)
{
    ManualClock clock;
    // Installed before signIn() and startShell(), so the stored date and the shell's check for a
    // due refresh are measured from the same now.
    Clock::setInstance(&clock);
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::saveAutoRefreshInterval(3)));
    // The edge of the rule: an interval of 3 days and an age of 3 days must already count as due.
    signIn(3);  // exactly three days: due
    auto& scene = startShell();
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("refreshRow_live"); }));
    // Read while the refresh rows are still shown, so the date has to be stored by then and not
    // when the screen closes.
    const auto stored = LocaleApi::getLastRefreshDate();
    ASSERT_TRUE(stored);
    // The test never moves the clock on, so the stored date must match its current time. Both
    // sides are cut to whole seconds.
    EXPECT_EQ(stored->toSecsSinceEpoch(), clock.nowMs() / 1000) << "the refresh is dated now";
    scene.shoot(QStringLiteral("refresh-screen-en"));
    ASSERT_TRUE(test::waitUntil([&] { return !scene.shown("refreshRow_live"); }, 20000)) << "it closes itself when done";
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("homeRow_top_rated"); }, 20000));
    // The refresh and the home screen together may ask for the movies once, so the home screen has
    // to use the list that the refresh loaded.
    EXPECT_EQ(requests("get_vod_streams"), 1) << "the home screen asks for no second copy";
}

// The movie list comes back as an HTML page once: the movies row says so and offers a retry, the
// other kinds finish, the screen stays open; the retry loads the movies and the screen closes.
TEST_F(HomeScreenTest, ARefreshWithAFailingKindShowsItAndRetriesIt)
{
    ManualClock clock;
    Clock::setInstance(&clock);
    ASSERT_TRUE(QCoro::waitFor(LocaleApi::saveAutoRefreshInterval(1)));
    // Two days old with an interval of one, so the refresh is due. The fault names a single action
    // and applies once: the first movie request is spoilt and the retry gets a proper answer.
    signIn(2, QStringLiteral("html,action=get_vod_streams,times=1"));
    auto& scene = startShell();
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("refreshRetry_movies"); }, 20000));
    // The series row finishing after the movies row has failed shows that one failure does not
    // stop the remaining kinds.
    ASSERT_TRUE(test::waitUntil([&] { return scene.item("refreshRow_series")->property("marked").toBool(); }, 20000));
    EXPECT_TRUE(scene.item("refreshRow_live")->property("marked").toBool());
    EXPECT_FALSE(scene.item("refreshRow_movies")->property("marked").toBool());
    EXPECT_FALSE(scene.shown("refreshRetry_live"));
    // The panel's full guide follows the live channels on the same screen.
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("refreshRow_guide") && scene.item("refreshRow_guide")->property("marked").toBool(); }, 30000))
        << "the guide is brought up to date";
    EXPECT_FALSE(scene.shown("refreshRetry_guide"));
    // A marked row alone would not show that the guide was imported, so the service's own import
    // time is checked as well.
    EXPECT_GT(GuideService::instance().importedAt(), 0);
    scene.shoot(QStringLiteral("refresh-screen-failed-en"));
    ASSERT_TRUE(scene.shown("refreshRow_movies"));  // (that it stays open is checked with a clock in the chain's test)
    scene.click("refreshRetry_movies");
    ASSERT_TRUE(test::waitUntil([&] { return !scene.shown("refreshRow_live"); }, 20000)) << "closes once the movies loaded";
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("homeRow_top_rated"); }, 20000));
}

// Sets the language and TV mode after the base set-up and before the test calls startShell(), so
// the shell starts with both in place.
class HomeScreenArabicTv : public HomeScreenTest {
protected:
    HomeScreenArabicTv() { }
    void SetUp() override
    {
        HomeScreenTest::SetUp();
        Translations::instance().setLanguage(QStringLiteral("ar"));
        PlatformState::setTV(true);
    }
};

TEST_F(HomeScreenArabicTv, OnATvTheLiveCardTakesTheFocusInArabicToo)
{
    signIn(0);
    auto& scene = startShell(QSize(1920, 1080));
    ASSERT_TRUE(test::waitUntil([&] { return scene.shown("homeRow_top_rated"); }, 20000));
    // No key is sent first: on a TV the card has to take the focus by itself, whereas the desktop
    // test above needs an arrow key to bring the focus in.
    EXPECT_TRUE(test::waitUntil([&] { return scene.focused("entryLive"); }));
    scene.shoot(QStringLiteral("home-tv-ar"));
}
