#include "presentation/ondemand/CategoryGridController.h"

#include "helpers/KidsMode.h"
#include "logic/blocs/CatalogueBlocs.h"
#include "main/MyApp.h"
#include "presentation/shell/ContentRoutes.h"
#include "presentation/shell/Navigator.h"
#include "presentation/shell/Shell.h"
#include "repository/models/json/JsonText.h"

namespace quorvel {

namespace {

bool isLive(const QString& kind) { return kind == QLatin1String("live"); }
bool isMovies(const QString& kind) { return kind != QLatin1String("series") && !isLive(kind); }

QString titleKey(const QString& kind) { return isLive(kind) ? QStringLiteral("live") : isMovies(kind) ? QStringLiteral("movies") : QStringLiteral("series"); }
QString allKey(const QString& kind)
{
    return isLive(kind) ? QStringLiteral("all_channels") : isMovies(kind) ? QStringLiteral("all_movies") : QStringLiteral("all_series");
}
QString allIcon(const QString& kind) { return isLive(kind) ? QStringLiteral("live_tv") : isMovies(kind) ? QStringLiteral("movie") : QStringLiteral("video_library"); }
// The favourites screen's tab of each kind.
int favouritesTab(const QString& kind) { return isLive(kind) ? 0 : isMovies(kind) ? 1 : 2; }

template <class Bloc>
void fill(const Bloc& bloc, const QString& filter, QVariantList& cards, QString& status)
{
    const auto& state = bloc.state();
    if (state.status != CatalogueStatus::Success) {
        status = QStringLiteral("loading");
        return;
    }
    status = state.failed && state.categories.empty() ? QStringLiteral("failed") : QStringLiteral("ready");
    for (const auto& category : state.categories) {
        const QString name = json::toQString(category.categoryName());
        if (KidsMode::shouldHideItem(name))
            continue;
        if (!filter.isEmpty() && !name.toLower().contains(filter))
            continue;
        cards.append(QVariantMap{{QStringLiteral("key"), json::toQString(category.categoryId())},
                                 {QStringLiteral("name"), name},
                                 {QStringLiteral("icon"), QString()},
                                 {QStringLiteral("shortcut"), false}});
    }
}

}  // namespace

CategoryGridController::CategoryGridController(QObject* parent) : QObject(parent)
{
    auto& app = MyApp::instance();
    connect(&app.movieCatyBloc(), &CatalogueBlocBase::stateChanged, this, &CategoryGridController::rebuild);
    connect(&app.seriesCatyBloc(), &CatalogueBlocBase::stateChanged, this, &CategoryGridController::rebuild);
    connect(&app.liveCatyBloc(), &CatalogueBlocBase::stateChanged, this, &CategoryGridController::rebuild);
    connect(&KidsMode::instance(), &KidsMode::enabledChanged, this, &CategoryGridController::rebuild);
}

void CategoryGridController::setKind(const QString& kind)
{
    if (kind == kind_)
        return;
    kind_ = kind;
    rebuild();
}

QString CategoryGridController::title() const { return Shell::instance().tr(titleKey(kind_)); }

void CategoryGridController::setFilter(const QString& text)
{
    const QString filter = text.trimmed().toLower();
    if (filter == filter_)
        return;
    filter_ = filter;
    rebuild();
}

void CategoryGridController::rebuild()
{
    QVariantList cards;
    if (filter_.isEmpty()) {
        const Shell& shell = Shell::instance();
        cards.append(QVariantMap{{QStringLiteral("key"), QStringLiteral("all")}, {QStringLiteral("name"), shell.tr(allKey(kind_))},
                                 {QStringLiteral("icon"), allIcon(kind_)},
                                 {QStringLiteral("shortcut"), true}});
        cards.append(QVariantMap{{QStringLiteral("key"), QStringLiteral("favorites")}, {QStringLiteral("name"), shell.tr(QStringLiteral("favorites"))},
                                 {QStringLiteral("icon"), QStringLiteral("favorite")}, {QStringLiteral("shortcut"), true}});
        cards.append(QVariantMap{{QStringLiteral("key"), QStringLiteral("recently_added")},
                                 {QStringLiteral("name"), shell.tr(QStringLiteral("recently_added"))},
                                 {QStringLiteral("icon"), QStringLiteral("schedule")}, {QStringLiteral("shortcut"), true}});
    }
    QString status;
    auto& app = MyApp::instance();
    if (isLive(kind_))
        fill(app.liveCatyBloc(), filter_, cards, status);
    else if (isMovies(kind_))
        fill(app.movieCatyBloc(), filter_, cards, status);
    else
        fill(app.seriesCatyBloc(), filter_, cards, status);
    if (status != QLatin1String("ready") && !filter_.isEmpty())
        cards.clear();
    status_ = status;
    cards_ = std::move(cards);
    emit changed();
}

void CategoryGridController::open(int index)
{
    if (index < 0 || index >= cards_.size())
        return;
    const QVariantMap card = cards_.at(index).toMap();
    const QString key = card.value(QStringLiteral("key")).toString();
    auto& nav = Navigator::instance();
    if (key == QLatin1String("favorites")) {
        nav.push(QStringLiteral("/favourite"), {{QStringLiteral("tab"), favouritesTab(kind_)}});
        return;
    }
    if (isLive(kind_)) {
        content::openLiveChannels(key, card.value(QStringLiteral("name")).toString());
        return;
    }
    const QString screen = isMovies(kind_) ? QStringLiteral("movie-list") : QStringLiteral("series-list");
    nav.pushScreen(screen, Navigator::screenFor(screen),
                   {{QStringLiteral("categoryId"), key}, {QStringLiteral("title"), card.value(QStringLiteral("name"))},
                    {QStringLiteral("kind"), kind_}});
}

void CategoryGridController::reload()
{
    auto& app = MyApp::instance();
    if (isLive(kind_))
        app.liveCatyBloc().getCategories();
    else if (isMovies(kind_))
        app.movieCatyBloc().getCategories();
    else
        app.seriesCatyBloc().getCategories();
}

int CategoryGridController::columns(double width)
{
    if (width > 2400)
        return 10;
    if (width > 1800)
        return 8;
    if (width > 1400)
        return 6;
    if (width > 700)
        return 5;
    return 3;
}

}  // namespace quorvel
