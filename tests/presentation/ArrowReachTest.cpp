// Keyboard and remote alone: the arrows reach every control of a screen, and each arrow goes the
// way it points. A walk starts at the screen's first focus, presses every arrow on every control
// it reaches, and fails on a control it never reached or on a step that went the wrong way.
#include "logic/blocs/CatalogueBlocs.h"
#include "logic/cubits/VideoCubit.h"
#include "main/MyApp.h"
#include "presentation/components/FocusNavigation.h"
#include "presentation/shell/Navigator.h"
#include "support/ShellFixture.h"
#include "support/Wait.h"

#include <QPointer>
#include <QQuickWindow>
#include <gtest/gtest.h>

#include <functional>

using namespace quorvel;

namespace {

bool routeIs(const char* route) { return Navigator::instance().currentRoute() == QLatin1String(route); }

QRectF sceneRect(const QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

const char* keyName(int key)
{
    switch (key) {
    case Qt::Key_Left: return "Left";
    case Qt::Key_Right: return "Right";
    case Qt::Key_Up: return "Up";
    default: return "Down";
    }
}

class ArrowReach : public test::ShellFixture {
protected:
    explicit ArrowReach(bool tv = false) : ShellFixture("en", tv, {QStringLiteral("--no-xmltv")}), tvLayout_(tv) {}

    QQuickItem* screen() const
    {
        QQuickItem* stack = scene_->item("screenStack");
        return stack ? stack->property("currentItem").value<QQuickItem*>() : nullptr;
    }
    static QQuickItem* targetOf(QQuickItem* item)
    {
        for (QQuickItem* p = item; p; p = p->parentItem())
            if (FocusNavigation::isTarget(p))
                return p;
        return nullptr;
    }
    QQuickItem* focusedTarget() const { return targetOf(scene_->view().activeFocusItem()); }
    static std::string describe(const QQuickItem* t)
    {
        if (!t)
            return "(nothing)";
        const QRectF r = sceneRect(t);
        QString name = t->objectName().isEmpty() ? QString::fromLatin1(t->metaObject()->className()) : t->objectName();
        const QString text = t->property("text").toString();
        if (!text.isEmpty())
            name += QStringLiteral(" \"") + text + QLatin1Char('"');
        return QStringLiteral("%1 at %2,%3 %4×%5").arg(name).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    }
    // The screen's controls now: focus targets that are shown, outside dialogs and sheets.
    QList<QPointer<QQuickItem>> controls() const
    {
        QList<QPointer<QQuickItem>> out;
        const std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
            if (!item->isVisible() || item->inherits("QQuickPopupItem"))
                return;
            if (FocusNavigation::isTarget(item) && FocusNavigation::isUsable(item))
                out.append(item);
            for (QQuickItem* child : item->childItems())
                collect(child);
        };
        collect(screen());
        return out;
    }

    // Whether `to` lies the way `key` points from `from` (a control inside or around the other
    // one counts: the arrows go between a card and its corner button).
    static bool ahead(const QQuickItem* from, const QQuickItem* to, int key)
    {
        if (from->isAncestorOf(to) || to->isAncestorOf(from))
            return true;
        const QRectF f = sceneRect(from), t = sceneRect(to);
        switch (key) {
        case Qt::Key_Left: return t.center().x() < f.center().x();
        case Qt::Key_Right: return t.center().x() > f.center().x();
        case Qt::Key_Up: return t.center().y() < f.center().y();
        default: return t.center().y() > f.center().y();
        }
    }
    // The focus shows on a focused control as the one ring, whole: no list or page around it
    // clips an edge of it. Empty when so, else what is wrong.
    static std::string ringFault(QQuickItem* target)
    {
        QQuickItem* ring = nullptr;
        const std::function<void(QQuickItem*)> find = [&](QQuickItem* item) {
            for (QQuickItem* child : item->childItems()) {
                if (ring)
                    return;
                if (child->objectName() == QLatin1String("focusRing") && child->isVisible())
                    ring = child;
                else if (!FocusNavigation::isTarget(child))
                    find(child);
            }
        };
        find(target);
        if (!ring)
            return "no focus ring shows on " + describe(target);
        const QRectF r = sceneRect(ring).adjusted(1, 1, -1, -1);
        for (const QQuickItem* p = ring->parentItem(); p; p = p->parentItem())
            if (p->clip() && !sceneRect(p).contains(r))
                return "the focus ring of " + describe(target) + " is cut by " + describe(p);
        return {};
    }
    // Walks the screen by arrows from its focused control. Fails on a control shown at the start
    // that no arrow reached, on a control the focus reached without its whole ring, on a step that left the screen's route, and on a step against its
    // arrow (a control to the side for Up, one above for Right). Both are compared where they
    // stand after the step: a list that scrolled moved them alike. A step that went wrong is
    // taken once more before it counts, for a screen that changed under it (rows filled anew
    // by an answer that came in); a fault of the arrows goes wrong again.
    void walk(const char* route)
    {
        const QList<QPointer<QQuickItem>> shown = controls();
        QPointer<QQuickItem> start = focusedTarget();
        ASSERT_NE(start, nullptr) << "the screen has no focus to start from";
        QList<QPointer<QQuickItem>> queue{start};
        QSet<QQuickItem*> reached{start.data()};
        QSet<QQuickItem*> ringFaults;
        const auto step = [&](const QPointer<QQuickItem>& from, int key) -> QPointer<QQuickItem> {
            FocusNavigation::focusTarget(from);
            if (!test::waitUntil([&] { return from && focusedTarget() == from; }, 3000)) {
                ADD_FAILURE() << "cannot focus " << describe(from);
                return nullptr;
            }
            scene_->key(static_cast<Qt::Key>(key));
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            QQuickItem* to = focusedTarget();
            if (to && to != from && !ringFaults.contains(to)) {
                // A list that slides to what was focused shows it whole once it stands.
                std::string fault;
                test::waitUntil([&] { return (fault = ringFault(to)).empty(); }, 2000);
                if (!fault.empty()) {
                    ADD_FAILURE() << fault;
                    ringFaults.insert(to);
                }
            }
            return to;
        };
        while (!queue.isEmpty()) {
            const QPointer<QQuickItem> from = queue.takeFirst();
            for (int key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}) {
                if (!from || !FocusNavigation::isUsable(from))
                    break;
                QPointer<QQuickItem> to = step(from, key);
                if (routeIs(route) && to && from && to != from && !ahead(from, to, key))
                    to = step(from, key);
                if (!routeIs(route)) {
                    ADD_FAILURE() << keyName(key) << " from " << describe(from) << " left the screen for "
                                  << Navigator::instance().currentRoute().toStdString();
                    return;
                }
                if (!to || !from || to == from)
                    continue;
                EXPECT_TRUE(ahead(from, to, key)) << keyName(key) << " from " << describe(from) << " went to " << describe(to);
                if (!reached.contains(to.data())) {
                    reached.insert(to.data());
                    queue.append(to);
                }
            }
        }
        for (const QPointer<QQuickItem>& control : shown) {
            if (!control || reached.contains(control.data()))
                continue;
            ADD_FAILURE() << "no arrow reaches " << describe(control);
        }
    }
    // The control `key` leads to from the control named `from`.
    std::string stepFrom(const char* from, Qt::Key key)
    {
        QQuickItem* control = top(from);
        EXPECT_NE(control, nullptr) << from;
        if (!control)
            return {};
        FocusNavigation::focusTarget(control);
        EXPECT_TRUE(test::waitUntil([&] { return focusedTarget() == control; })) << from;
        scene_->key(key);
        QCoreApplication::processEvents();
        QQuickItem* to = focusedTarget();
        return to ? to->objectName().toStdString() : std::string();
    }

    void toHome()
    {
        signInToDemo();
        startShell(QSize(1920, 1080));
        ASSERT_TRUE(test::waitUntil([] {
            auto& app = MyApp::instance();
            return routeIs("/welcome") && app.movieCatyBloc().state().status == CatalogueStatus::Success &&
                   !app.movieCatyBloc().state().channels.empty() && app.liveCatyBloc().state().status == CatalogueStatus::Success;
        }, 20000));
        ASSERT_TRUE(test::waitUntil([&] { return focusedTarget() && focusedTarget()->objectName() == QLatin1String("entryLive"); }));
    }

    void homeWalk()
    {
        ASSERT_NO_FATAL_FAILURE(toHome());
        scene_->shoot(QStringLiteral("arrows-home") + suffix());
        walk("/welcome");
        // Up from Movies is the offer above it, not the library tile up to its right; Down from a
        // library tile is the one below it.
        EXPECT_EQ(stepFrom("entryMovies", Qt::Key_Up).substr(0, 5), "offer");
        EXPECT_EQ(stepFrom("tileCatchUp", Qt::Key_Down), "tileDownloads");
        EXPECT_EQ(stepFrom("tileSettings", Qt::Key_Up), "tileFavorites");
    }
    void liveCategoriesWalk()
    {
        ASSERT_NO_FATAL_FAILURE(toHome());
        scene_->key(Qt::Key_Return);
        ASSERT_TRUE(test::waitUntil([&] { return routeIs("/categories-live") && focusedTarget() && focusedTarget()->objectName() == QLatin1String("categoryCard_0"); }, 10000));
        scene_->shoot(QStringLiteral("arrows-live-categories") + suffix());
        walk("/categories-live");
        // Up from a card is the header button above it, not the search field up to its right;
        // Right from Back goes along the header, not down to the cards.
        const std::string above = stepFrom("categoryCard_2", Qt::Key_Up);
        EXPECT_TRUE(above == "manageGroupsButton" || above == "liveSearchButton" || above == "guideButton") << above;
        EXPECT_EQ(stepFrom("headerBack", Qt::Key_Right), "manageGroupsButton");
    }
    void filmDetails()
    {
        ASSERT_NO_FATAL_FAILURE(toHome());
        Navigator::instance().push(QStringLiteral("/categories-movie"));
        ASSERT_TRUE(test::waitUntil([&] { return routeIs("/categories-movie") && focusedTarget() && focusedTarget()->objectName() == QLatin1String("categoryCard_0"); }, 10000));
        scene_->key(Qt::Key_Return);
        ASSERT_TRUE(test::waitUntil([&] { return routeIs("movie-list") && focusedTarget() && focusedTarget()->objectName() == QLatin1String("posterCard_0"); }, 10000));
        scene_->key(Qt::Key_Return);
        ASSERT_TRUE(test::waitUntil([&] { return routeIs("movie-details") && focusedTarget() && focusedTarget()->objectName() == QLatin1String("playButton"); }, 10000));
    }
    void filmDetailsWalk()
    {
        ASSERT_NO_FATAL_FAILURE(filmDetails());
        scene_->shoot(QStringLiteral("arrows-film-details") + suffix());
        walk("movie-details");
        // The favourite heart, alone at the top right, is Right from Back.
        EXPECT_EQ(stepFrom("detailsBack", Qt::Key_Right), "favouriteToggle");
        EXPECT_EQ(stepFrom("playButton", Qt::Key_Up), "detailsBack");
    }
    void filmPlayerWalk()
    {
        ASSERT_NO_FATAL_FAILURE(filmDetails());
        scene_->key(Qt::Key_Return);
        ASSERT_TRUE(test::waitUntil([&] {
            QQuickItem* shown = routeIs("player") ? screen() : nullptr;
            return shown && shown->property("controlsShown").toBool() && (!tvLayout_ || (focusedTarget() && shown->isAncestorOf(focusedTarget())));
        }, 20000)) << Navigator::instance().currentRoute().toStdString();
        // Paused, so that the short film does not end during the walk.
        auto& video = MyApp::instance().videoCubit();
        ASSERT_TRUE(test::waitUntil([&] { return video.isPlaying() && video.position() >= 1; }, 20000));
        QQuickItem* controls = top("onDemandControls");
        ASSERT_NE(controls, nullptr);
        QMetaObject::invokeMethod(controls->property("player").value<QObject*>(), "togglePlay");
        ASSERT_TRUE(test::waitUntil([&] { return !video.isPlaying(); }));
        // On a computer the picture keeps the focus (its arrows seek) until Tab moves into the
        // controls; on a TV set the shown controls have it.
        if (!tvLayout_) {
            scene_->key(Qt::Key_Tab);
            ASSERT_TRUE(test::waitUntil([&] { return focusedTarget() && screen()->isAncestorOf(focusedTarget()); }));
        }
        scene_->shoot(QStringLiteral("arrows-film-player") + suffix());
        walk("player");
    }
    void livePlayerWalk()
    {
        ASSERT_NO_FATAL_FAILURE(toHome());
        scene_->key(Qt::Key_Return);
        ASSERT_TRUE(test::waitUntil([&] { return routeIs("/categories-live") && focusedTarget() && focusedTarget()->objectName() == QLatin1String("categoryCard_0"); }, 10000));
        scene_->key(Qt::Key_Return);
        ASSERT_TRUE(test::waitUntil([&] { return routeIs("live-channels") && focusedTarget() && focusedTarget()->objectName() == QLatin1String("channelCard_0"); }, 10000));
        auto& video = MyApp::instance().videoCubit();
        // The first OK previews the channel; the second one, on its row (on a TV set on the
        // preview beside it), shows it in full.
        scene_->key(Qt::Key_Return);
        const auto previewPlays = [&] {
            QQuickItem* browser = top("liveChannelsScreen");
            auto* list = browser ? browser->property("list").value<QObject*>() : nullptr;
            auto* preview = list ? list->property("preview").value<QObject*>() : nullptr;
            return preview && preview->property("state").toString() == QLatin1String("playing");
        };
        ASSERT_TRUE(test::waitUntil([&] { return previewPlays() && focusedTarget() && focusedTarget()->objectName() == QLatin1String("channelTile_0"); }, 20000));
        // The channel playing and the focused one look apart: the focus ring on the focused
        // one only, the playing mark on the playing one only.
        scene_->key(Qt::Key_Down);
        ASSERT_TRUE(test::waitUntil([&] { return focusedTarget() && focusedTarget()->objectName() == QLatin1String("channelTile_1"); }));
        const auto shows = [&](const char* tile, const char* mark) {
            QQuickItem* item = top(tile);
            QQuickItem* found = item ? test::QuickScene::findVisual(item, QString::fromLatin1(mark)) : nullptr;
            return found && found->isVisible();
        };
        EXPECT_TRUE(shows("channelTile_0", "playingMark"));
        EXPECT_FALSE(shows("channelTile_0", "focusRing"));
        EXPECT_TRUE(shows("channelTile_1", "focusRing"));
        EXPECT_FALSE(shows("channelTile_1", "playingMark"));
        scene_->shoot(QStringLiteral("focus-and-playing-channel") + suffix());
        scene_->key(Qt::Key_Up);
        ASSERT_TRUE(test::waitUntil([&] { return focusedTarget() && focusedTarget()->objectName() == QLatin1String("channelTile_0"); }));
        if (tvLayout_) {
            scene_->key(Qt::Key_Right);
            ASSERT_TRUE(test::waitUntil([&] { return focusedTarget() && focusedTarget()->objectName() == QLatin1String("previewBox"); }));
        }
        scene_->key(Qt::Key_Return);
        ASSERT_TRUE(test::waitUntil([&] { return routeIs("player") && screen()->hasActiveFocus() && video.isPlaying(); }, 20000));
        // Into the controls: Tab on a computer, OK on a TV set (live, the arrows on the picture
        // zap there); a key first shows them when they hid.
        ASSERT_TRUE(test::waitUntil([&] {
            if (!screen()->property("controlsShown").toBool())
                scene_->key(tvLayout_ ? Qt::Key_Return : Qt::Key_Tab);
            else if (!(focusedTarget() && screen()->isAncestorOf(focusedTarget())))
                scene_->key(tvLayout_ ? Qt::Key_Return : Qt::Key_Tab);
            return focusedTarget() && screen()->isAncestorOf(focusedTarget());
        }, 10000));
        scene_->shoot(QStringLiteral("arrows-live-player") + suffix());
        walk("player");
    }
    QString suffix() const { return tvLayout_ ? QStringLiteral("-tv") : QString(); }
    bool tvLayout_;
};

class ArrowReachTv : public ArrowReach {
protected:
    ArrowReachTv() : ArrowReach(true) {}
};

}  // namespace

TEST_F(ArrowReach, HomeEveryControlStraightSteps) { homeWalk(); }
TEST_F(ArrowReachTv, HomeEveryControlStraightStepsWithTheRemote) { homeWalk(); }
TEST_F(ArrowReach, LiveCategoriesEveryControlStraightSteps) { liveCategoriesWalk(); }
TEST_F(ArrowReachTv, LiveCategoriesEveryControlStraightStepsWithTheRemote) { liveCategoriesWalk(); }
TEST_F(ArrowReach, FilmDetailsEveryControlStraightSteps) { filmDetailsWalk(); }
TEST_F(ArrowReachTv, FilmDetailsEveryControlStraightStepsWithTheRemote) { filmDetailsWalk(); }
TEST_F(ArrowReach, FilmPlayerEveryControlStraightSteps) { filmPlayerWalk(); }
TEST_F(ArrowReachTv, FilmPlayerEveryControlStraightStepsWithTheRemote) { filmPlayerWalk(); }
TEST_F(ArrowReach, LivePlayerEveryControlStraightSteps) { livePlayerWalk(); }
TEST_F(ArrowReachTv, LivePlayerEveryControlStraightStepsWithTheRemote) { livePlayerWalk(); }
