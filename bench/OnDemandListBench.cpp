// ondemand-list-bench: the movie list in the real shell (offscreen, 1280x720) over the large demo
// catalogue (100,000 movies, 10,000 series, 20,000 channels):
// - opening "all movies": from the push to the first frame with its posters laid out;
// - scrolling down with the keyboard at the key-repeat rate (30 keys a second), then from the
//   bottom up, with a 1 ms heartbeat on the interface thread recording its longest stall;
// - typing a filter: the interface thread's time per keystroke, and the stall while the grid
//   follows;
// - re-sorting all 100,000 by name (on a worker) and the stall meanwhile;
// - the program's resident memory with the catalogue loaded and the list open.

#include "UiBench.h"

#include "core/ErrorZone.h"
#include "helpers/ListSort.h"
#include "helpers/NameIndex.h"
#include "logic/blocs/CatalogueBlocs.h"
#include "main/MyApp.h"
#include "main/Translations.h"
#include "presentation/ondemand/PosterListController.h"
#include "presentation/shell/Navigator.h"
#include "repository/api/BaseApi.h"
#include "repository/locale/DataDirectory.h"
#include "repository/locale/LocaleApi.h"
#include "repository/locale/Storage.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>

using namespace quorvel;

using bench::find;
using bench::pump;
using bench::waitFor;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    GuardedGuiApplication app(argc, argv);
    // Quiet, except what QT_LOGGING_RULES asks of the toolkit's own categories (qt.*).
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
        if (context.category && QByteArray(context.category).startsWith("qt."))
            std::fprintf(stderr, "%s: %s\n", context.category, qPrintable(text));
    });
    bench::UiShell shell;
    if (!shell.start("ondemand-list-bench"))
        return 1;
    QQuickView& view = shell.view();
    auto& movies = MyApp::instance().movieCatyBloc();
    bench::StallProbe probe;
    const auto top = [&] { return view.rootObject() ? find(view.rootObject(), QStringLiteral("posterListScreen")) : nullptr; };

    // Opening "all movies".
    QElapsedTimer open;
    bool painted = false;
    QObject::connect(&view, &QQuickWindow::frameSwapped, [&] { painted = top() && find(top(), QStringLiteral("posterCard_0")); });
    open.start();
    Navigator::instance().pushScreen(QStringLiteral("movie-list"), Navigator::screenFor(QStringLiteral("movie-list")),
                                     {{QStringLiteral("categoryId"), QStringLiteral("all")}, {QStringLiteral("title"), QStringLiteral("All movies")},
                                      {QStringLiteral("kind"), QStringLiteral("movies")}});
    if (!waitFor([&] { return painted; }, 20000)) {
        std::fprintf(stderr, "ondemand-list-bench: the list did not show\n");
        return 1;
    }
    const double openMs = open.nsecsElapsed() / 1e6;
    QObject* list = top()->property("list").value<QObject*>();
    std::printf("open all movies (%d): first posters painted %.1f ms after the tap (goal <= 150 ms)\n", list->property("count").toInt(), openMs);
    pump(1000);

    // Scrolling with the keyboard at the key-repeat rate.
    QQuickItem* grid = find(top(), QStringLiteral("posterGrid"));
    QMetaObject::invokeMethod(find(top(), QStringLiteral("posterCard_0")), "forceActiveFocus");
    pump(200);
    const int keys = 600;
    const double downStall = probe.measure([&] {
        for (int i = 0; i < keys; ++i) {
            QTest::keyClick(&view, Qt::Key_Down);
            pump(33);
        }
    });
    const double rows = grid->property("contentY").toDouble() / grid->property("cellHeight").toDouble();
    std::printf("scroll down: %d key presses at 30/s, %.0f rows; longest interface-thread stall %.1f ms, %d stalls over 50 ms (goal <= 50 ms)\n",
                keys, rows, downStall, probe.over50());
    const double jumpStall = probe.measure([&] {
        QMetaObject::invokeMethod(grid, "positionViewAtEnd");
        pump(500);
        QQuickItem* last = nullptr;
        for (QQuickItem* child : grid->property("contentItem").value<QQuickItem*>()->childItems())
            if (QQuickItem* card = find(child, QStringLiteral("posterCard_") + QString::number(list->property("count").toInt() - 1)))
                last = card;
        if (last)
            QMetaObject::invokeMethod(last, "forceActiveFocus");
        pump(200);
        for (int i = 0; i < 300; ++i) {
            QTest::keyClick(&view, Qt::Key_Up);
            pump(33);
        }
    });
    std::printf("jump to the bottom, then 300 key presses up: longest stall %.1f ms (goal <= 50 ms)\n", jumpStall);
    QMetaObject::invokeMethod(grid, "positionViewAtBeginning");
    pump(500);

    // Typing a filter: each keystroke's cost on the interface thread, and the time until its
    // rows are on the screen's model (the scan runs on a worker).
    auto* controller = qobject_cast<PosterListController*>(list);
    double worstKey = 0, worstApplied = 0;
    const QString typed = QStringLiteral("night s");
    const double typeStall = probe.measure([&] {
        for (int i = 1; i <= typed.size(); ++i) {
            QElapsedTimer key;
            double appliedMs = -1;
            const auto watch = QObject::connect(controller, &PosterListController::filtered, [&] { appliedMs = key.nsecsElapsed() / 1e6; });
            key.start();
            controller->setFilter(typed.left(i));
            const double ms = key.nsecsElapsed() / 1e6;
            waitFor([&] { return appliedMs >= 0; }, 2000);
            QObject::disconnect(watch);
            worstKey = std::max(worstKey, ms);
            worstApplied = std::max(worstApplied, appliedMs);
            std::printf("  filter \"%s\": %d movies, %.2f ms on the interface thread, shown after %.2f ms\n", qPrintable(typed.left(i)),
                        controller->count(), ms, appliedMs);
            pump(150);
        }
        controller->setFilter(QString());
        pump(300);
    });
    {
        // The name scan alone, over the same 100,000 names.
        const NameIndex names = NameIndex::build(movies.state().channels, [](const ChannelMovie& m) { return m.name().value_or(std::string_view()); });
        double worstScan = 0;
        for (int i = 1; i <= typed.size(); ++i) {
            std::vector<double> runs;
            for (int run = 0; run < 5; ++run) {
                QElapsedTimer scan;
                scan.start();
                const auto rows = names.matches(typed.left(i));
                runs.push_back(scan.nsecsElapsed() / 1e6);
            }
            worstScan = std::max(worstScan, bench::median(runs));
        }
        std::printf("filter: the name scan alone, worst keystroke %.2f ms\n", worstScan);
    }
    std::printf("filter: worst keystroke %.2f ms on the interface thread, rows shown within %.2f ms (goal <= 5 ms); longest stall while typing %.1f ms (goal <= 50 ms)\n",
                worstKey, worstApplied, typeStall);

    // Sorting all of them by name, off the interface thread.
    ListSort::set(QStringLiteral("movies"), SortMode::alphabetical);
    auto* model = list->property("model").value<QAbstractItemModel*>();
    const QString firstBefore = model->data(model->index(0, 0), Qt::UserRole + 1).toString();
    QElapsedTimer sort;
    const double sortStall = probe.measure([&] {
        sort.start();
        QMetaObject::invokeMethod(list, "resort");
        waitFor([&] { return model->data(model->index(0, 0), Qt::UserRole + 1).toString() != firstBefore; }, 30000);
        pump(300);
    });
    std::printf("sort 100,000 by name on a worker: %.0f ms until shown; longest interface-thread stall %.1f ms\n", sort.nsecsElapsed() / 1e6 - 300,
                sortStall);
    ListSort::set(QStringLiteral("movies"), SortMode::defaultOrder);

    std::printf("resident memory with the large catalogue loaded and the list open: %.0f MB\n", bench::residentBytes() / 1048576.0);
    return 0;
}
