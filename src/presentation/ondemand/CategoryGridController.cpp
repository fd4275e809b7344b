/*
 * Builds the category grid for live channels, movies or series and carries out what the user does
 * with a card. rebuild() is the one place that makes cards_: it puts the shortcut cards first,
 * adds the groups from the kind's bloc in the profile's own arrangement, and emits changed once.
 * Changes to the blocs, kids mode, the own channel list, the kind, the filter or the managing mode
 * all lead there. Hiding and moving groups write to OwnChannelList rather than to cards_, and its
 * changed signal brings the result back through rebuild().
 */
#include "presentation/ondemand/CategoryGridController.h"

#include "helpers/KidsMode.h"
#include "logic/blocs/CatalogueBlocs.h"
#include "logic/library/OwnChannelList.h"
#include "main/MyApp.h"
#include "presentation/shell/ContentRoutes.h"
#include "presentation/shell/Navigator.h"
#include "presentation/shell/Shell.h"
#include "repository/models/json/JsonText.h"

namespace quorvel {

namespace {

bool isLive(const QString& kind) { return kind == QLatin1String("live"); }
// Movies is the fallback: a kind that is neither "live" nor "series", even an empty one, is
// treated as movies here and in the helpers below.
bool isMovies(const QString& kind) { return kind != QLatin1String("series") && !isLive(kind); }

QString titleKey(const QString& kind) { return isLive(kind) ? QStringLiteral("live") : isMovies(kind) ? QStringLiteral("movies") : QStringLiteral("series"); }
QString allKey(const QString& kind)
{
    return isLive(kind) ? QStringLiteral("all_channels") : isMovies(kind) ? QStringLiteral("all_movies") : QStringLiteral("all_series");
}
QString allIcon(const QString& kind) { return isLive(kind) ? QStringLiteral("live_tv") : isMovies(kind) ? QStringLiteral("movie") : QStringLiteral("video_library"); }
// The kind's name in the profile's own channel list: the same words as its title.
QString ownKind(const QString& kind) { return titleKey(kind); }
// The favourites screen's tab of each kind.
int favouritesTab(const QString& kind) { return isLive(kind) ? 0 : isMovies(kind) ? 1 : 2; }

// A template because the blocs are passed as their own types; each needs a state with status,
// failed and categories. It appends to `cards`, so shortcuts already placed there stay in front.
template <class Bloc>
void fill(const Bloc& bloc, const QString& kind, const QString& filter, bool managing, QVariantList& cards, QString& status)
{
    const auto& state = bloc.state();
    if (state.status != CatalogueStatus::Success) {
        status = QStringLiteral("loading");
        return;
    }
    // A failed load counts as "failed" only when there are no categories to show; otherwise the
    // grid stays "ready" with those it has.
    status = state.failed && state.categories.empty() ? QStringLiteral("failed") : QStringLiteral("ready");
    QStringList ids;
    QHash<QString, QString> names;
    ids.reserve(qsizetype(state.categories.size()));
    names.reserve(qsizetype(state.categories.size()));
    for (const auto& category : state.categories) {
        // The ids keep the provider's order for the arrangement below, and the hash finds each
        // name again once they have been reordered.
        const QString id = json::toQString(category.categoryId());
        ids.append(id);
        names.insert(id, json::toQString(category.categoryName()));
    }
    const OwnOrder& choices = OwnChannelList::instance().groupChoices(kind);
    // Managing needs the hidden groups in the list too, since they are shown again from there.
    const QStringList arranged = managing || OwnChannelList::showHidden() ? choices.arrange(ids) : choices.visible(ids);
    for (const QString& id : arranged) {
        const QString name = names.value(id);
        // Kids mode applies while managing as well, so the cards can be fewer than the arranged
        // groups; move() has to allow for that.
        if (KidsMode::shouldHideItem(name))
            continue;
        // The filter is already trimmed and in lower case from setFilter(), so only the name is
        // lowered here. Managing ignores it and lists the groups unfiltered.
        if (!managing && !filter.isEmpty() && !name.toLower().contains(filter))
            continue;
        cards.append(QVariantMap{{QStringLiteral("key"), id},
                                 {QStringLiteral("name"), name},
                                 {QStringLiteral("icon"), QString()},
                                 {QStringLiteral("shortcut"), false},
                                 {QStringLiteral("hidden"), choices.isHidden(id)}});
    }
}

template <class Bloc>
QStringList idsOf(const Bloc& bloc)
{
    return OwnChannelList::categoryIds(bloc.state().categories);
}

}  // namespace

CategoryGridController::CategoryGridController(QObject* parent) : QObject(parent)
{
    // All three blocs are connected once, whatever the kind, so setKind() has no connections to
    // change.
    auto& app = MyApp::instance();
    connect(&app.movieCatyBloc(), &CatalogueBlocBase::stateChanged, this, &CategoryGridController::rebuild);
    connect(&app.seriesCatyBloc(), &CatalogueBlocBase::stateChanged, this, &CategoryGridController::rebuild);
    connect(&app.liveCatyBloc(), &CatalogueBlocBase::stateChanged, this, &CategoryGridController::rebuild);
    connect(&KidsMode::instance(), &KidsMode::enabledChanged, this, &CategoryGridController::rebuild);
    connect(&OwnChannelList::instance(), &OwnChannelList::changed, this, &CategoryGridController::rebuild);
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
    // Comparing the cleaned text means that added spaces or a change of case do not rebuild the
    // grid.
    const QString filter = text.trimmed().toLower();
    if (filter == filter_)
        return;
    filter_ = filter;
    rebuild();
}

void CategoryGridController::rebuild()
{
    QVariantList cards;
    // The shortcuts are not groups that can be moved or hidden, so they are left out while
    // managing. Without them index 0 is the first group; with them the first group is at index 3.
    if (filter_.isEmpty() && !managing_) {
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
    const QString own = ownKind(kind_);
    if (isLive(kind_))
        fill(app.liveCatyBloc(), own, filter_, managing_, cards, status);
    else if (isMovies(kind_))
        fill(app.movieCatyBloc(), own, filter_, managing_, cards, status);
    else
        fill(app.seriesCatyBloc(), own, filter_, managing_, cards, status);
    if (status != QLatin1String("ready") && !filter_.isEmpty())
        cards.clear();
    // The order flag, hidden count, status and cards are all set before the single signal, so a
    // view that reads them on `changed` sees one consistent set.
    ownOrder_ = OwnChannelList::instance().hasOwnGroupOrder(own);
    hiddenCount_ = OwnChannelList::instance().hiddenGroupCount(own);
    status_ = status;
    cards_ = std::move(cards);
    emit changed();
}

void CategoryGridController::setManaging(bool managing)
{
    if (managing == managing_)
        return;
    managing_ = managing;
    rebuild();
}

QStringList CategoryGridController::providerIds() const
{
    // The ids come straight from the bloc in provider order, not from cards_, which is arranged
    // and may be filtered.
    auto& app = MyApp::instance();
    return isLive(kind_) ? idsOf(app.liveCatyBloc()) : isMovies(kind_) ? idsOf(app.movieCatyBloc()) : idsOf(app.seriesCatyBloc());
}

void CategoryGridController::toggleHidden(int index)
{
    if (index < 0 || index >= cards_.size())
        return;
    // The card is a copy, so it stays valid if the call below leads to a rebuild that replaces
    // cards_.
    const QVariantMap card = cards_.at(index).toMap();
    if (card.value(QStringLiteral("shortcut")).toBool())
        return;
    OwnChannelList::instance().setGroupHidden(ownKind(kind_), card.value(QStringLiteral("key")).toString(),
                                              !card.value(QStringLiteral("hidden")).toBool());
}

int CategoryGridController::move(int index, int steps)
{
    // An index outside the list comes back as it was given, as for any move that does nothing.
    if (index < 0 || index >= cards_.size() || steps == 0)
        return index;
    // To the place of the card `steps` on, counted in the whole arrangement (groups kids mode
    // leaves out keep their places).
    const int target = std::clamp(index + steps, 0, int(cards_.size()) - 1);
    const QVariantMap card = cards_.at(index).toMap();
    const QVariantMap there = cards_.at(target).toMap();
    // A group cannot take a shortcut's place: with the three shortcuts shown, moving the card at
    // index 3 up by one targets index 2 and is refused. A step past either end was clamped above,
    // so it may end on the card itself.
    if (target == index || card.value(QStringLiteral("shortcut")).toBool() || there.value(QStringLiteral("shortcut")).toBool())
        return index;
    const QString id = card.value(QStringLiteral("key")).toString();
    const QStringList ids = providerIds();
    auto& own = OwnChannelList::instance();
    const QStringList arranged = own.groups(ownKind(kind_), ids, true);
    // Steps on screen are turned into steps in the full arrangement. If that is A, B, C and kids
    // mode leaves out B, moving A by one targets C, and 2 - 0 gives two full steps.
    const int fullSteps = int(arranged.indexOf(there.value(QStringLiteral("key")).toString()) - arranged.indexOf(id));
    own.moveGroup(ownKind(kind_), id, fullSteps, ids);
    // A rebuild set off by the move replaces cards_, so the group is found again by its id. The
    // returned index lets the caller follow the card; the old one is returned if the id is no
    // longer there.
    for (int i = 0; i < cards_.size(); ++i)
        if (cards_.at(i).toMap().value(QStringLiteral("key")).toString() == id)
            return i;
    return index;
}

QVariantList CategoryGridController::groupActions(int index) const
{
    // An index outside the list counts as not hidden and gets the "hide_group" label. The action's
    // value is "hide" in both cases, as the same action toggles either way; only the label tells
    // which.
    const bool hidden = index >= 0 && index < cards_.size() && cards_.at(index).toMap().value(QStringLiteral("hidden")).toBool();
    const Shell& shell = Shell::instance();
    return {QVariantMap{{QStringLiteral("value"), QStringLiteral("move")}, {QStringLiteral("label"), shell.tr(QStringLiteral("move_group"))}},
            QVariantMap{{QStringLiteral("value"), QStringLiteral("hide")},
                        {QStringLiteral("label"), shell.tr(hidden ? QStringLiteral("show_group") : QStringLiteral("hide_group"))}}};
}

void CategoryGridController::restoreOrder() { OwnChannelList::instance().restoreGroupOrder(ownKind(kind_)); }

void CategoryGridController::open(int index)
{
    if (index < 0 || index >= cards_.size())
        return;
    const QVariantMap card = cards_.at(index).toMap();
    const QString key = card.value(QStringLiteral("key")).toString();
    auto& nav = Navigator::instance();
    // Favourites is tested before the kind because it has a screen of its own for all kinds,
    // opened at the matching tab. The keys "all" and "recently_added" go on below in the place of
    // a category id.
    if (key == QLatin1String("favorites")) {
        nav.push(QStringLiteral("/favourite"), {{QStringLiteral("tab"), favouritesTab(kind_)}});
        return;
    }
    if (isLive(kind_)) {
        content::openLiveChannels(key, card.value(QStringLiteral("name")).toString());
        return;
    }
    const QString screen = isMovies(kind_) ? QStringLiteral("movie-list") : QStringLiteral("series-list");
    // The kind is passed along with the category id and the title, so the list screen receives it
    // too.
    nav.pushScreen(screen, Navigator::screenFor(screen),
                   {{QStringLiteral("categoryId"), key}, {QStringLiteral("title"), card.value(QStringLiteral("name"))},
                    {QStringLiteral("kind"), kind_}});
}

void CategoryGridController::reload()
{
    // Only the current kind's categories are requested; the cards change when that bloc reports a
    // new state.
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
    // The limits are exclusive and tested from the widest down: 700 gives 3 columns and 701 gives
    // 5, while 2400 still gives 8.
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
