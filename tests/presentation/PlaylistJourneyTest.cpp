// A subscriber who has only a playlist link, on a TV set with arrows, OK and Back alone: a live
// channel, a film and an episode of the playlist play, each from the playlist's own address.
#include "logic/blocs/CatalogueBlocs.h"
#include "logic/controllers/OwnSignIn.h"
#include "logic/cubits/VideoCubit.h"
#include "logic/guide/GuideService.h"
#include "logic/live/EpgStore.h"
#include "main/MyApp.h"
#include "presentation/shell/Navigator.h"
#include "repository/api/IpTvApi.h"
#include "repository/playlist/PlaylistCatalogue.h"
#include "repository/locale/LocaleApi.h"
#include "support/ShellFixture.h"
#include "support/Wait.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

bool routeIs(const char* route) { return Navigator::instance().currentRoute() == QLatin1String(route); }

class PlaylistJourney : public test::ShellFixture {
protected:
    PlaylistJourney() : ShellFixture("en", true) {}

    // Signs in with the demo panel's playlist.
    void signIn()
    {
        const QString link = panel_.base() + QStringLiteral("/get.php?username=demo&password=demo&type=m3u_plus");
        const QString noGuide;
        const SignInResult result = QCoro::waitFor(signInWithPlaylist(link, noGuide));
        EXPECT_TRUE(result.user) << result.detail.toStdString();
        QDateTime time = QDateTime::currentDateTime();
        EXPECT_TRUE(QCoro::waitFor(LocaleApi::saveLastRefreshDate(std::move(time))));
    }
    // Signs in with the demo panel's playlist and shows home with its catalogue.
    test::QuickScene& home()
    {
        signIn();
        return shownHome();
    }
    test::QuickScene& shownHome()
    {
        auto& scene = startShell(QSize(1920, 1080));
        EXPECT_TRUE(test::waitUntil([&] {
            auto& app = MyApp::instance();
            return routeIs("/welcome") && app.movieCatyBloc().state().status == CatalogueStatus::Success &&
                   !app.movieCatyBloc().state().channels.empty() && app.seriesCatyBloc().state().status == CatalogueStatus::Success &&
                   !app.seriesCatyBloc().state().channels.empty();
        }, 30000));
        return scene;
    }
    // Presses an arrow until the named control has the focus.
    bool moveTo(const char* name, Qt::Key arrow, int presses = 8)
    {
        for (int i = 0; i < presses && !scene_->focused(name); ++i) {
            scene_->key(arrow);
            QTest::qWait(50);
        }
        return scene_->focused(name);
    }
    // Back until home.
    bool backHome()
    {
        for (int i = 0; i < 6 && !routeIs("/welcome"); ++i) {
            const QString before = Navigator::instance().currentRoute();
            scene_->key(Qt::Key_Escape);
            test::waitUntil([&] { return Navigator::instance().currentRoute() != before; }, 3000);
        }
        return test::waitUntil([] { return routeIs("/welcome"); });
    }
    // The player is on top and its picture moves.
    bool playing()
    {
        auto& video = MyApp::instance().videoCubit();
        return test::waitUntil([&] { return routeIs("player") && video.isPlaying() && video.position() >= 1; }, 25000);
    }
    // From home with OK alone: a kind's categories, its first card ("all"), the first poster of
    // the list, its details with `primary` focused.
    void openFirstDetails(const char* entry, const char* categories, const char* list, const char* details, const char* primary)
    {
        focusTop(entry);
        scene_->key(Qt::Key_Return);
        ASSERT_TRUE(test::waitUntil([&] { return routeIs(categories) && scene_->focused("categoryCard_0"); }));
        scene_->key(Qt::Key_Return);
        ASSERT_TRUE(test::waitUntil([&] { return routeIs(list) && scene_->focused("posterCard_0"); }, 15000));
        scene_->key(Qt::Key_Return);
        ASSERT_TRUE(test::waitUntil([&] { return routeIs(details) && scene_->focused(primary); }, 15000))
            << primary << " takes the first focus of the details on a TV";
    }
    // From home with OK alone: live TV, the first category, its first channel previewed, then
    // full screen, playing from the playlist's address.
    void playFirstChannel()
    {
        auto& scene = *scene_;
        focusTop("entryLive");
        scene.key(Qt::Key_Return);
        ASSERT_TRUE(test::waitUntil([&] { return routeIs("/categories-live") && scene.focused("categoryCard_0"); }));
        scene.key(Qt::Key_Return);
        ASSERT_TRUE(test::waitUntil([&] { return routeIs("live-channels") && scene.focused("channelCard_0"); }, 15000));
        scene.key(Qt::Key_Return);
        ASSERT_TRUE(test::waitUntil([&] { return scene.focused("channelTile_0"); }));
        ASSERT_TRUE(moveTo("previewBox", Qt::Key_Right, 2));
        const int liveBefore = streamRequests("/live/demo/demo/");
        scene.key(Qt::Key_Return);
        ASSERT_TRUE(playing()) << "the channel plays full screen";
        EXPECT_GT(streamRequests("/live/demo/demo/"), liveBefore) << "from the playlist's address";
    }
    // Requests of the panel for its playlist.
    int playlistRequests() const
    {
        int n = 0;
        for (const auto& request : panel_.requests())
            n += request.toObject().value(QStringLiteral("target")).toString().contains(QLatin1String("get.php"));
        return n;
    }
    // Stream requests of the panel for a path part ("/live/", "/movie/", "/series/").
    int streamRequests(const char* part) const
    {
        int n = 0;
        for (const auto& request : panel_.requests()) {
            const QString target = request.toObject().value(QStringLiteral("target")).toString();
            n += target.contains(QLatin1String(part)) && !target.contains(QLatin1String("get.php"));
        }
        return n;
    }
};

}  // namespace

TEST_F(PlaylistJourney, AChannelAFilmAndAnEpisodePlayByRemote)
{
    auto& scene = home();
    ASSERT_TRUE(LocaleApi::getUser());
    EXPECT_TRUE(LocaleApi::getUser()->serverId->starts_with("@p"));

    // A live channel: its category, the channel previewed, then full screen.
    ASSERT_NO_FATAL_FAILURE(playFirstChannel());
    scene.shoot(QStringLiteral("playlist-live-player-tv"));
    ASSERT_TRUE(backHome()) << Navigator::instance().currentRoute().toStdString();

    // A film: all films, the first, its details, Play.
    ASSERT_NO_FATAL_FAILURE(openFirstDetails("entryMovies", "/categories-movie", "movie-list", "movie-details", "playButton"));
    scene.shoot(QStringLiteral("playlist-movie-details-tv"));
    const int moviesBefore = streamRequests("/movie/demo/demo/");
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(playing()) << "the film plays";
    EXPECT_GT(streamRequests("/movie/demo/demo/"), moviesBefore);
    ASSERT_TRUE(backHome()) << Navigator::instance().currentRoute().toStdString();

    // An episode: all series, the first, its seasons, the first episode.
    ASSERT_NO_FATAL_FAILURE(openFirstDetails("entrySeries", "/categories-series", "series-list", "serie-details", "watchButton"));
    scene.shoot(QStringLiteral("playlist-series-details-tv"));
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return routeIs("serie-seasons") && scene.focused("seasonCard_0"); }, 15000));
    ASSERT_TRUE(moveTo("episodeCard_0", Qt::Key_Right, 3));
    scene.shoot(QStringLiteral("playlist-seasons-tv"));
    const int episodesBefore = streamRequests("/series/demo/demo/");
    scene.key(Qt::Key_Return);
    ASSERT_TRUE(playing()) << "the episode plays";
    EXPECT_GT(streamRequests("/series/demo/demo/"), episodesBefore);
    ASSERT_TRUE(backHome()) << Navigator::instance().currentRoute().toStdString();
}

// A later start: home comes from the lists kept in the last session, the playlist is read behind
// them from the copy kept of its download (the provider is not asked for it again), and a channel
// chosen at once plays from the playlist's address.
TEST_F(PlaylistJourney, ALaterStartShowsHomeFromTheKeptListsAndAChannelPlays)
{
    signIn();
    auto& api = IpTvApi::instance();
    ASSERT_TRUE(QCoro::waitFor(api.loadAllLiveChannels()));  // the last session's home asked for them
    ASSERT_TRUE(QCoro::waitFor(api.loadAllMovieChannels()));
    ASSERT_TRUE(QCoro::waitFor(api.loadAllSeriesChannels()));
    PlaylistCatalogue::instance().clear();  // as after a start: nothing read yet
    const int downloads = playlistRequests();

    shownHome();
    ASSERT_NO_FATAL_FAILURE(playFirstChannel());
    EXPECT_EQ(playlistRequests(), downloads) << "the playlist came from its kept copy";
    ASSERT_TRUE(backHome()) << Navigator::instance().currentRoute().toStdString();
}

// The playlist names its guide (x-tvg-url): once the channels are read it is imported, matched
// to them by tvg-id and tvg-name, and a channel's programmes come from it, days of them.
TEST_F(PlaylistJourney, ThePlaylistsGuideIsImportedAndMatched)
{
    auto& service = GuideService::instance();
    service.setStartDelay(0);
    home();
    ASSERT_TRUE(test::waitUntil([&] { return service.importedAt() > 0 && !service.importing(); }, 30000)) << service.error().toStdString();
    EXPECT_EQ(service.lastReport().matchedCatalogueChannels, 400) << "every live entry of the playlist";
    const auto& live = MyApp::instance().liveCatyBloc().state().channels;
    ASSERT_FALSE(live.empty());
    const QString first = QString::fromUtf8((*live.begin()).streamId().data(), qsizetype((*live.begin()).streamId().size()));
    auto& store = EpgStore::instance();
    store.requestOne(first);
    ASSERT_TRUE(test::waitUntil([&] { return store.status(first) == EpgStore::Status::Ready; }, 10000));
    const auto& programmes = store.programmes(first);
    ASSERT_FALSE(programmes.empty());
    EXPECT_LE(programmes.front().start, QDateTime::currentSecsSinceEpoch() - 20 * 3600) << "the day before";
    EXPECT_GE(programmes.back().end, QDateTime::currentSecsSinceEpoch() + 40 * 3600) << "two days ahead";

    // The guide screen shows it, today and the day before.
    Navigator::instance().push(QStringLiteral("/epg-grid"));
    ASSERT_TRUE(test::waitUntil([] { return routeIs("/epg-grid"); }));
    const auto anyCell = [&] {
        for (int i = 0; i < 200; ++i) {
            if (scene_->shown(("epgCell_0_" + std::to_string(i)).c_str()))
                return true;
        }
        return false;
    };
    ASSERT_TRUE(test::waitUntil(anyCell, 15000)) << "the first channel's programmes";
    scene_->shoot(QStringLiteral("playlist-guide"));
    QMetaObject::invokeMethod(scene_->item("previousDayButton"), "forceActiveFocus");
    scene_->key(Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return scene_->item("dayLabel")->property("text").toString() != QLatin1String("Today"); }));
    ASSERT_TRUE(test::waitUntil(anyCell, 15000)) << "and of the day before";
    scene_->shoot(QStringLiteral("playlist-guide-yesterday"));
    service.setStartDelay(GuideService::kStartDelayMs);
}
