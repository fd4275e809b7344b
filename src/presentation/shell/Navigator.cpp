/*
 * Keeps the stack of open screens and tells the shell how to follow it. A route or name is looked
 * up in a table of QML files, the stack is altered, then request() carries the operation and
 * changed() refreshes the bound properties. Routes are checked against a fixed list before the
 * stack is touched, while screens pushed by name bring their own URL and skip that check.
 */
#include "presentation/shell/Navigator.h"

#include "helpers/DebugLog.h"

#include <QHash>
#include <stdexcept>

namespace quorvel {

namespace {

// Screens as they are built; routes missing here exist but are not part of this build yet.
const QHash<QString, QString>& builtScreens()
{
    // Two names can share one file, as "movie-list" and "series-list" do, so an entry is told
    // apart by its name and not by its screen.
    static const QHash<QString, QString> screens = {
        {QStringLiteral("/"), QStringLiteral("auth/SplashScreen.qml")},
        {QStringLiteral("/intro"), QStringLiteral("auth/IntroScreen.qml")},
        {QStringLiteral("/register"), QStringLiteral("auth/RegisterScreen.qml")},
        {QStringLiteral("/register-tv"), QStringLiteral("auth/RegisterUserTv.qml")},
        {QStringLiteral("/register-address"), QStringLiteral("auth/AddressSignInScreen.qml")},
        {QStringLiteral("/register-playlist"), QStringLiteral("auth/PlaylistSignInScreen.qml")},
        {QStringLiteral("/users-list"), QStringLiteral("user/UsersListScreen.qml")},
        {QStringLiteral("/account-info"), QStringLiteral("user/AccountInfoScreen.qml")},
        {QStringLiteral("/welcome"), QStringLiteral("home/WelcomeScreen.qml")},
        {QStringLiteral("/global-search"), QStringLiteral("search/GlobalSearchScreen.qml")},
        {QStringLiteral("/favourite"), QStringLiteral("favourites/FavouriteScreen.qml")},
        {QStringLiteral("/categories-movie"), QStringLiteral("ondemand/MovieCategoriesScreen.qml")},
        {QStringLiteral("/categories-series"), QStringLiteral("ondemand/SeriesCategoriesScreen.qml")},
        {QStringLiteral("/catchup"), QStringLiteral("ondemand/CatchUpScreen.qml")},
        {QStringLiteral("/categories-live"), QStringLiteral("live/LiveCategoriesScreen.qml")},
        {QStringLiteral("/search-live"), QStringLiteral("live/SearchLiveScreen.qml")},
        {QStringLiteral("/epg-grid"), QStringLiteral("live/EpgGridScreen.qml")},
        {QStringLiteral("/settings"), QStringLiteral("settings/SettingsScreen.qml")},
        {QStringLiteral("/speed-test"), QStringLiteral("settings/SpeedTestScreen.qml")},
        {QStringLiteral("/notifications"), QStringLiteral("settings/NotificationsScreen.qml")},
        {QStringLiteral("/downloads"), QStringLiteral("downloads/DownloadsScreen.qml")},
        // Screens pushed by name, with their arguments.
        {QStringLiteral("live-channels"), QStringLiteral("live/LiveChannelsScreen.qml")},
        {QStringLiteral("movie-list"), QStringLiteral("ondemand/PosterListScreen.qml")},
        {QStringLiteral("series-list"), QStringLiteral("ondemand/PosterListScreen.qml")},
        {QStringLiteral("movie-details"), QStringLiteral("ondemand/MovieDetailsScreen.qml")},
        {QStringLiteral("serie-details"), QStringLiteral("ondemand/SerieDetailsScreen.qml")},
        {QStringLiteral("serie-seasons"), QStringLiteral("ondemand/SeasonsScreen.qml")},
    };
    return screens;
}

}  // namespace

Navigator& Navigator::instance()
{
    // The lambda runs once, on the first call, so the logging slot is connected a single time;
    // connecting on each call would repeat the slot for every change.
    static Navigator* navigator = [] {
        static Navigator n;
        // One line whenever another screen comes to the top: where the user is, for the debug
        // console and for tests that drive the real program from outside.
        QObject::connect(&n, &Navigator::changed, &n, [] {
            // Holds the route seen at the last change. Pushing "movie-details" on top of
            // "movie-details" logs nothing, because the name is the same. reset() leaves an empty
            // route here, so the next screen is logged even if it was the last one shown before.
            static QString shown;
            const QString route = n.currentRoute();
            if (route != shown && !route.isEmpty())
                debugLine(lcUi(), QStringLiteral("Screen: ") + route);
            shown = route;
        });
        return &n;
    }();
    return *navigator;
}

// The routes that push(), replace() and replaceAll() accept. A new route needs an entry here and
// one in builtScreens(): without the first it throws, without the second it opens the "not built"
// screen.
const QStringList& Navigator::routes()
{
    static const QStringList all = {
        QStringLiteral("/"),           QStringLiteral("/welcome"),          QStringLiteral("/intro"),
        QStringLiteral("/categories-live"), QStringLiteral("/register"),   QStringLiteral("/register-tv"),
        QStringLiteral("/categories-movie"), QStringLiteral("/categories-series"), QStringLiteral("/settings"),
        QStringLiteral("/favourite"),  QStringLiteral("/catchup"),          QStringLiteral("/downloads"),
        QStringLiteral("/users-list"), QStringLiteral("/account-info"),     QStringLiteral("/search-live"),
        QStringLiteral("/global-search"), QStringLiteral("/epg-grid"),      QStringLiteral("/speed-test"),
        QStringLiteral("/notifications"), QStringLiteral("/register-address"), QStringLiteral("/register-playlist"),
    };
    return all;
}

// Also true for the names pushed without a route, such as "serie-seasons", since the same table
// holds them.
bool Navigator::isBuilt(const QString& route) { return builtScreens().contains(route); }

QUrl Navigator::screenFor(const QString& route)
{
    // An unknown name gets the placeholder screen instead of an empty URL, so a lookup here never
    // fails.
    const QString file = builtScreens().value(route, QStringLiteral("components/NotBuiltScreen.qml"));
    return QUrl(QStringLiteral("qrc:/qt/qml/Quorvel/") + file);
}

void Navigator::checkRoute(const QString& route) const
{
    // Throws before the caller has changed anything, so a misspelt route leaves the stack as it
    // was and emits no signal.
    if (!routes().contains(route))
        throw std::invalid_argument("no route named " + route.toStdString());
}

QVariantList Navigator::entries() const
{
    // Built as plain maps because RouteEntry is not a type that QML can read.
    QVariantList list;
    for (const auto& entry : stack_)
        list.append(QVariantMap{{QStringLiteral("screen"), entry.screen},
                                {QStringLiteral("route"), entry.route},
                                {QStringLiteral("arguments"), entry.arguments}});
    return list;
}

void Navigator::push(const QString& route, const QVariantMap& arguments)
{
    checkRoute(route);
    // The stack changes before either signal goes out, so a slot that asks for currentRoute() or
    // entries() already sees the new top.
    stack_.push_back({route, arguments, screenFor(route)});
    emit request(QStringLiteral("push"), screenFor(route), route, arguments);
    emit changed();
}

void Navigator::pushScreen(const QString& name, const QUrl& screen, const QVariantMap& arguments)
{
    // No route check here: the caller answers for the name and the URL, and currentRoute() will
    // return that name.
    stack_.push_back({name, arguments, screen});
    emit request(QStringLiteral("push"), screen, name, arguments);
    emit changed();
}

void Navigator::replace(const QString& route, const QVariantMap& arguments)
{
    checkRoute(route);
    // On an empty stack there is nothing to remove and the new entry becomes the first, though the
    // request still says "replace". Otherwise the depth stays the same.
    if (!stack_.empty())
        stack_.pop_back();
    stack_.push_back({route, arguments, screenFor(route)});
    emit request(QStringLiteral("replace"), screenFor(route), route, arguments);
    emit changed();
}

void Navigator::replaceAll(const QString& route, const QVariantMap& arguments)
{
    checkRoute(route);
    // The new entry ends up alone, so canPop() is false afterwards and there is no way back to the
    // earlier screens.
    stack_.clear();
    stack_.push_back({route, arguments, screenFor(route)});
    emit request(QStringLiteral("replaceAll"), screenFor(route), route, arguments);
    emit changed();
}

bool Navigator::pop()
{
    // The bottom entry is never popped: at depth 1 this returns false without a signal, and the
    // caller decides what going back means there.
    if (!canPop())
        return false;
    stack_.pop_back();
    // The entry has already been removed, so the request describes the screen being returned to,
    // not the one that closes. canPop() has made sure that one is left.
    emit request(QStringLiteral("pop"), stack_.back().screen, currentRoute(), currentArguments());
    emit changed();
    return true;
}

void Navigator::rebuild()
{
    if (stack_.empty())
        return;
    // The request names only the top screen; entries() gives the rest, bottom first. The stack
    // itself stays as it is, so changed() is not emitted.
    emit request(QStringLiteral("rebuild"), stack_.back().screen, currentRoute(), currentArguments());
}

void Navigator::reset()
{
    // Bindings still learn that the route is now empty and the depth 0, but no request asks the
    // shell to act.
    stack_.clear();
    emit changed();
}

}  // namespace quorvel
