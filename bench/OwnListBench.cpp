// own-list-bench: the profile's own channel list in the real shell (offscreen, 1280x720) over a
// panel with 500 groups per kind, 20,000 channels and 500,000 movies:
// - the live categories screen: turning the manage mode on, moving a group (20 moves), hiding
//   one and showing it again, with a 1 ms heartbeat on the interface thread recording its longest
//   stall;
// - a group's channels: the same, in the manage mode of the channel list (the choices are noted
//   against all 20,000 stream ids);
// - "all movies": from the push to the first posters painted, with no group hidden and with 50 of
//   the 500 hidden, alternated over several runs; and the list's derivation alone (on a worker in
//   the program) with and without the hidden groups.

#include "UiBench.h"

#include "core/ErrorZone.h"
#include "logic/blocs/ChannelsBloc.h"
#include "logic/library/OwnChannelList.h"
#include "main/MyApp.h"
#include "presentation/ondemand/CategoryGridController.h"
#include "presentation/shell/Navigator.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickView>

#include <cstdio>

using namespace quorvel;

using bench::find;
using bench::pump;
using bench::waitFor;

// Drives one shell through a fixed sequence of timed steps: the live groups, one group's channels,
// then the movie list opened again and again, and last the bare list derivation called directly.
// Control stays in this function. Each step acts through a controller or an invoked method, waits
// for the screen to follow, and prints its figures before the next begins. The steps share the
// shell, the probe and the profile's own list, so each one leaves manage mode and the screen stack
// as the next expects them. If the categories or the group's channels never show, the run ends
// with 1.
int main(int argc, char** argv)
{
    // Must come before the application object, which reads the variable as it is constructed. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    GuardedGuiApplication app(argc, argv);
    // Drops every Qt message, so only the bench's own lines reach the output.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    // The movie and group counts also appear as fixed text in the later printf lines, and
    // setHidden indexes up to group 490, so a change here has to be carried there.
    bench::UiShell shell({QStringLiteral("--live"), QStringLiteral("20000"), QStringLiteral("--movies"), QStringLiteral("500000"), QStringLiteral("--series"),
                          QStringLiteral("2000"), QStringLiteral("--groups"), QStringLiteral("500")});
    if (!shell.start("own-list-bench"))
        return 1;
    QQuickView& view = shell.view();
    bench::StallProbe probe;
    auto& own = OwnChannelList::instance();
    const auto& live = MyApp::instance().liveCatyBloc().state();
    const auto& movies = MyApp::instance().movieCatyBloc().state();
    std::printf("catalogue: %zu live groups, %zu channels, %zu movie groups, %zu movies\n", live.categories.size(), live.channels.size(),
                movies.categories.size(), movies.channels.size());

    // The manage mode over 500 live groups.
    const auto screen = [&](const char* name) { return view.rootObject() ? find(view.rootObject(), QString::fromLatin1(name)) : nullptr; };
    Navigator::instance().push(QStringLiteral("/categories-live"), {});
    if (!waitFor([&] { return screen("liveCategoriesScreen") && find(screen("liveCategoriesScreen"), QStringLiteral("categoryCard_3")); }, 20000)) {
        std::fprintf(stderr, "own-list-bench: the categories did not show\n");
        return 1;
    }
    auto* grid = qobject_cast<CategoryGridController*>(screen("liveCategoriesScreen")->property("grid").value<QObject*>());
    pump(500);
    QElapsedTimer managing;
    // The extra 300 ms of pumping keeps the probe running while work that follows the bar's
    // appearance finishes. The timer is read only after that, so the printf takes the 300 off
    // again: 340 ms elapsed prints as 40.
    const double manageStall = probe.measure([&] {
        managing.start();
        grid->setManaging(true);
        waitFor([&] { return find(screen("liveCategoriesScreen"), QStringLiteral("manageBar"))->isVisible(); }, 5000);
        pump(300);
    });
    std::printf("manage mode on, %lld groups: %.1f ms until shown; longest interface-thread stall %.1f ms (goal <= 50 ms)\n",
                qlonglong(grid->cards().size()), managing.nsecsElapsed() / 1e6 - 300, manageStall);
    double worstMove = 0;
    const double moveStall = probe.measure([&] {
        int at = 10;
        for (int i = 0; i < 20; ++i) {
            QElapsedTimer move;
            move.start();
            // The returned position feeds the next move. With full steps of +6 and -5 the card
            // goes 10, 16, 11, 17, 12 and so on, reaching 25 at most and ending at 20, well inside
            // the list.
            at = grid->move(at, i % 2 ? -5 : 6);
            // Read before the pump, so it holds only the time the call itself blocks; what the
            // move sets off later shows in the stall figure.
            worstMove = std::max(worstMove, move.nsecsElapsed() / 1e6);
            pump(100);
        }
    });
    std::printf("20 moves among 500 groups: worst move %.1f ms on the interface thread (the save included); longest stall %.1f ms, %d over 50 ms (goal <= 50 ms)\n",
                worstMove, moveStall, probe.over50());
    const double hideStall = probe.measure([&] {
        // Both toggles use index 3, so the second undoes the first only while the card keeps its
        // place.
        grid->toggleHidden(3);
        pump(1500);
        grid->toggleHidden(3);
        pump(1500);
    });
    std::printf("a group hidden and shown again (the home rows are made again on a worker): longest stall %.1f ms\n", hideStall);
    grid->setManaging(false);

    // The manage mode of one group's channels.
    const QString group = OwnChannelList::categoryIds(live.categories).value(1);
    Navigator::instance().pushScreen(QStringLiteral("live-channels"), Navigator::screenFor(QStringLiteral("live-channels")),
                                     {{QStringLiteral("categoryId"), group}, {QStringLiteral("title"), QStringLiteral("Group")}});
    QObject* channels = nullptr;
    // The pointer is looked up afresh on each poll, and the wait ends only once the list also
    // reports canManage. The last value found is what the steps below use.
    if (!waitFor([&] {
            QQuickItem* list = screen("liveChannelsScreen");
            channels = list ? list->property("list").value<QObject*>() : nullptr;
            return channels && channels->property("canManage").toBool();
        }, 20000)) {
        std::fprintf(stderr, "own-list-bench: the group's channels did not show\n");
        return 1;
    }
    pump(500);
    const int inGroup = channels->property("count").toInt();
    const double channelManageStall = probe.measure([&] {
        // The list is held as a plain QObject, so properties and methods are reached by name: a
        // misspelt one still compiles and fails only at run time.
        channels->setProperty("managing", true);
        pump(300);
    });
    double worstChannelMove = 0;
    const double channelMoveStall = probe.measure([&] {
        int at = 2;
        for (int i = 0; i < 20; ++i) {
            QElapsedTimer move;
            move.start();
            // The variable at is both the argument and the place for the result. Steps of +2 and
            // -1 take it 2, 4, 3, 5 and so on, to row 13 at most, ending at 12.
            QMetaObject::invokeMethod(channels, "move", Q_RETURN_ARG(int, at), Q_ARG(int, at), Q_ARG(int, i % 2 ? -1 : 2));
            worstChannelMove = std::max(worstChannelMove, move.nsecsElapsed() / 1e6);
            pump(100);
        }
        QMetaObject::invokeMethod(channels, "toggleHidden", Q_ARG(int, 1));
        pump(1000);
        QMetaObject::invokeMethod(channels, "toggleHidden", Q_ARG(int, 1));
        pump(1000);
    });
    std::printf("a group's %d channels: manage mode on, longest stall %.1f ms; 20 moves, worst %.1f ms (the save included), then one "
                "hidden and shown again: longest stall %.1f ms (goal <= 50 ms)\n",
                inGroup, channelManageStall, worstChannelMove, channelMoveStall);
    channels->setProperty("managing", false);
    // Two screens were pushed, the categories and then the group's channels, so two pops are
    // needed before the movie runs.
    Navigator::instance().pop();
    pump(500);
    Navigator::instance().pop();
    pump(500);

    // "All movies", first paint, without and with hidden groups, alternated.
    const QStringList movieGroups = OwnChannelList::categoryIds(movies.categories);
    const auto setHidden = [&](bool hidden) {
        // Takes groups 0, 10, 20 up to 490, so the hidden ones are spread over the whole list. The
        // ids were read once beforehand, so showing again reaches the same groups that were
        // hidden.
        for (int i = 0; i < 50; ++i)
            own.setGroupHidden(QStringLiteral("movies"), movieGroups.at(i * 10), hidden);
    };
    const auto firstPaint = [&]() -> double {
        bool painted = false;
        // The handler writes to a local of this call, so it has to be disconnected before the
        // lambda returns; a later frame would otherwise write to a variable that is gone.
        const auto watch = QObject::connect(&view, &QQuickWindow::frameSwapped, [&] {
            QQuickItem* list = screen("posterListScreen");
            painted = list && find(list, QStringLiteral("posterCard_0"));
        });
        QElapsedTimer open;
        open.start();
        Navigator::instance().pushScreen(QStringLiteral("movie-list"), Navigator::screenFor(QStringLiteral("movie-list")),
                                         {{QStringLiteral("categoryId"), QStringLiteral("all")}, {QStringLiteral("title"), QStringLiteral("All movies")},
                                          {QStringLiteral("kind"), QStringLiteral("movies")}});
        const bool shown = waitFor([&] { return painted; }, 30000);
        // Taken before the count is read and the screen popped, so neither is part of the figure.
        const double ms = open.nsecsElapsed() / 1e6;
        QObject::disconnect(watch);
        const int count = screen("posterListScreen")->property("list").value<QObject*>()->property("count").toInt();
        Navigator::instance().pop();
        pump(800);
        // A run that painted nothing, or whose list is empty, yields -1 in place of a time.
        return shown && count > 0 ? ms : -1;
    };
    std::vector<double> plain, hidden;
    // Alternating the two cases spreads any drift during the run, such as warming caches, over
    // both. The order inside the loop matters too: the last pass leaves the 50 groups hidden, and
    // the hiddenGroups call further down reads them from there.
    for (int run = 0; run < 7; ++run) {
        setHidden(false);
        plain.push_back(firstPaint());
        setHidden(true);
        hidden.push_back(firstPaint());
    }
    const double plainMs = bench::median(plain), hiddenMs = bench::median(hidden);
    // The change is relative to the plain median: 100 ms against 108 ms prints +8.0 %.
    std::printf("all movies (500,000), first posters painted: %.1f ms with no group hidden, %.1f ms with 50 of 500 hidden (%+.1f %%, goal <= +10 %%)\n",
                plainMs, hiddenMs, (hiddenMs / plainMs - 1) * 100);

    // The derivation alone, as the worker does it.
    const HiddenGroups none, fifty = own.hiddenGroups(QStringLiteral("movies"));
    std::vector<double> without, with;
    size_t kept = 0;
    for (int run = 0; run < 7; ++run) {
        QElapsedTimer t;
        t.start();
        kept = channelsOf(movies.channels, QStringLiteral("all"), none).size();
        without.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        // Overwrites the full count from above, so the number printed as kept is the one with the
        // 50 groups left out.
        kept = channelsOf(movies.channels, QStringLiteral("all"), fifty).size();
        with.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("the list alone (a worker's part of the first paint): %.1f ms all 500,000, %.1f ms leaving out 50 groups (%zu kept)\n",
                bench::median(without), bench::median(with), kept);
    // Shows the groups again that the last paint run left hidden.
    setHidden(false);
    return 0;
}
