/*
 * Searches live channels, movies and series at once and describes the outcome as one list entry
 * per tab for QML. Typed text passes through a debouncer to become the query, and recompute() then
 * fills the hits and ready flags from which the tabs are built. Changed catalogues and finished
 * indexes run the same step again while a query is set. Activating a row leads back to the stored
 * hit and opens its screen.
 */
#include "presentation/search/GlobalSearchController.h"

#include "helpers/KidsMode.h"
#include "helpers/ParentalLock.h"
#include "logic/blocs/CatalogueBlocs.h"
#include "logic/library/OwnChannelList.h"
#include "main/MyApp.h"
#include "presentation/search/SearchIndexes.h"
#include "presentation/shell/ContentRoutes.h"
#include "presentation/shell/PictureAddress.h"

#include <QVariantMap>

namespace quorvel {

namespace {

// The tab number indexes these three tables as well as hits_ and ready_, so their order must stay
// live, movies, series everywhere, recompute() included.
const char* const kTabKeys[] = {"live", "movies", "series"};
const char* const kHintKeys[] = {"type_to_search_channels", "type_to_search_movies", "type_to_search_series"};
const char* const kKindIcons[] = {"live_tv", "movie", "video_library"};

// Items the parental lock or kids mode hides never show in the results.
bool hidden(const QString& adultFlag, const QString& name)
{
    // The two checks take their arguments in opposite order; both are strings, so the compiler
    // would not notice a swap.
    return ParentalLock::shouldHideItem(adultFlag, name) || KidsMode::shouldHideItem(name, adultFlag);
}

// Series carry no adult flag: the lock leaves them listed (with their badge); kids mode judges
// them by name.
bool seriesHidden(const QString&, const QString& name) { return KidsMode::shouldHideItem(name); }

}  // namespace

GlobalSearchController::GlobalSearchController(QObject* parent) : QObject(parent)
{
    auto& app = MyApp::instance();
    for (CatalogueBlocBase* bloc : app.catalogueBlocs())
        connect(bloc, &CatalogueBlocBase::stateChanged, this, &GlobalSearchController::indexChanged);
    connect(&SearchIndexes::instance(), &SearchIndexes::ready, this, &GlobalSearchController::indexChanged);
    // With no query yet, this first run gives each tab its hint, so QML has tabs to show from the
    // start.
    recompute();
}

// The waiting call captures `this`, so it must not outlive the controller.
GlobalSearchController::~GlobalSearchController() { debouncer_.dispose(); }

void GlobalSearchController::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    emit textChanged();
    // text_ changes at once but query_ only when the debouncer runs this, so until then the
    // results still belong to the earlier query.
    debouncer_.run([this] { acceptQuery(); });
}

void GlobalSearchController::acceptQuery()
{
    query_ = search::queryOf(text_);
    recompute();
}

void GlobalSearchController::setTab(int tab)
{
    // No new search is needed on a switch, because every tab's results are computed together.
    if (tab < 0 || tab >= kTabCount || tab == tab_)
        return;
    tab_ = tab;
    emit tabChanged();
}

void GlobalSearchController::indexChanged()
{
    // Only a query on screen needs the lists; the hints do not.
    if (!query_.isEmpty())
        recompute();
}

void GlobalSearchController::recompute()
{
    auto& indexes = SearchIndexes::instance();
    // Both are cleared first, so an emptied query or an index that is gone leaves no old rows
    // behind.
    hits_ = {};
    ready_ = {};
    if (!query_.isEmpty()) {
        auto& own = OwnChannelList::instance();
        // A null index means it is not ready: the flag stays false and the tab shows as loading
        // until a later run.
        if (const auto* live = indexes.live()) {
            hits_[0] = search::liveHits(*live, query_, &hidden, own.hiddenGroups(QStringLiteral("live")));
            ready_[0] = true;
        }
        if (const auto* movies = indexes.movies()) {
            hits_[1] = search::movieHits(*movies, query_, &hidden, own.hiddenGroups(QStringLiteral("movies")));
            ready_[1] = true;
        }
        if (const auto* series = indexes.series()) {
            hits_[2] = search::seriesHits(*series, query_, &seriesHidden, own.hiddenGroups(QStringLiteral("series")));
            ready_[2] = true;
        }
    }
    // Must come after the searches, since it reads hits_ and ready_.
    tabs_ = describeTabs();
    emit resultsChanged();
}

QVariantList GlobalSearchController::describeTabs() const
{
    QVariantList tabs;
    const QString base = panelBase();
    for (int i = 0; i < kTabCount; ++i) {
        QString state;
        QVariantList results;
        // The order of these tests matters. An empty query also has ready_ false and no hits, and
        // an unready index has no hits either, so testing for "none" earlier would hide the hint
        // and loading states.
        if (query_.isEmpty())
            state = QStringLiteral("hint");
        else if (!ready_[size_t(i)])
            state = QStringLiteral("loading");
        else if (hits_[size_t(i)].isEmpty())
            state = QStringLiteral("none");
        else
            state = QStringLiteral("results");
        // Rows keep the order of hits_, because activate() uses the row number as an index into
        // it.
        for (const SearchHit& hit : hits_[size_t(i)])
            results.append(QVariantMap{{QStringLiteral("name"), hit.name},
                                       {QStringLiteral("image"), pictureAddress(hit.image, base)},
                                       {QStringLiteral("adult"), hit.adultFlag},
                                       {QStringLiteral("icon"), QString::fromLatin1(kKindIcons[i])}});
        tabs.append(QVariantMap{{QStringLiteral("key"), QString::fromLatin1(kTabKeys[i])},
                                {QStringLiteral("state"), state},
                                {QStringLiteral("hintKey"), QString::fromLatin1(kHintKeys[i])},
                                {QStringLiteral("results"), results}});
    }
    return tabs;
}

void GlobalSearchController::activate(int tab, int row)
{
    // Results may have shrunk since QML drew the row, so a row past the end is ignored.
    if (tab < 0 || tab >= kTabCount || row < 0 || row >= hits_[size_t(tab)].size())
        return;
    // A copy, so the hit stays valid even if opening the screen leads to a recompute that replaces
    // hits_.
    const SearchHit hit = hits_[size_t(tab)][row];
    switch (hit.kind) {
    case SearchKind::Live:
        // A channel is opened within its category, so this call needs the category id as well;
        // movies and series need only id and name.
        content::openLiveChannels(hit.categoryId, hit.name, hit.id);
        break;
    case SearchKind::Movies:
        content::openMovieDetails(hit.id, hit.name);
        break;
    case SearchKind::Series:
        content::openSerieDetails(hit.id, hit.name);
        break;
    }
}

}  // namespace quorvel
