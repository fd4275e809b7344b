/*
 * Fetches the details of one series, fills the details screen with them and passes the same object
 * on to the seasons screen. start() first looks the series up in the loaded catalogue, which gives
 * a poster to show meanwhile and the record needed for favourites. load() then fetches the details
 * and ends in failed() or in the "ready" status. watch() leaves the shared pointer in a
 * process-wide map, where handedOver() finds it by series id without a second fetch.
 */
#include "presentation/ondemand/SerieDetailsController.h"

#include "core/ErrorZone.h"
#include "helpers/ListSort.h"
#include "logic/blocs/CatalogueBlocs.h"
#include "logic/cubits/LibraryCubits.h"
#include "logic/ondemand/SeasonEpisodes.h"
#include "main/MyApp.h"
#include "presentation/ondemand/DetailsCommon.h"
#include "presentation/shell/Navigator.h"
#include "presentation/shell/PictureAddress.h"
#include "presentation/shell/Shell.h"
#include "repository/api/IpTvApi.h"
#include "repository/models/json/JsonText.h"

#include <QHash>
#include <QPointer>

namespace quorvel {

namespace {
// Holds shared pointers, so the details stay alive here even after the controller that loaded them
// is gone.
QHash<QString, std::shared_ptr<const SerieDetails>>& handOvers()
{
    static QHash<QString, std::shared_ptr<const SerieDetails>> all;
    return all;
}
}  // namespace

// An unknown id gives a null pointer; reading does not remove the entry.
std::shared_ptr<const SerieDetails> SerieDetailsController::handedOver(const QString& seriesId) { return handOvers().value(seriesId); }

SerieDetailsController::SerieDetailsController(QObject* parent) : DetailsController(parent)
{
    connect(&MyApp::instance().favoritesCubit(), &FavoritesCubit::stateChanged, this, &SerieDetailsController::libraryChanged);
}

void SerieDetailsController::start(const QVariantMap& arguments)
{
    seriesId_ = arguments.value(QStringLiteral("seriesId")).toString();
    title_ = arguments.value(QStringLiteral("title")).toString();
    // A series that is not in the loaded catalogue leaves listRecord_ empty: it can still be shown
    // and watched, but canFavourite() is false and toggleFavourite() does nothing.
    for (const auto& serie : MyApp::instance().seriesCatyBloc().state().channels) {
        if (json::toQString(serie.seriesId()) == seriesId_) {
            listRecord_ = serie;
            poster_ = pictureAddress(json::toQString(serie.cover()));
            break;
        }
    }
    runDetached(load());
}

QCoro::Task<void> SerieDetailsController::load()
{
    // The screen may be closed during the fetch. The pointer turns null then, and no member may be
    // touched after the await before it is checked.
    QPointer<SerieDetailsController> self(this);
    std::optional<SerieDetails> details = co_await IpTvApi::instance().getSerieDetails(seriesId_);
    if (!self)
        co_return;
    // Nothing at all (an id the panel does not know) counts as failed too.
    if (!details || (!details->info && details->episodes.empty())) {
        failed();
        co_return;
    }
    // Details with only the info or only the episodes also get this far, which is why the info is
    // tested separately.
    details_ = std::make_shared<const SerieDetails>(std::move(*details));
    if (details_->info) {
        const InfoSerie& info = *details_->info;
        backdrops_ = details::pictures(info.backdropPath);
        const QString cover = details::picture(info.at(1));
        // Without a cover in the details, the poster from the catalogue stays.
        if (!cover.isEmpty())
            poster_ = cover;
        setRating(info.at(8));
        addFact("person", "director", presentText(info.at(4)));
        addFact("event", "release_date", presentText(info.at(6)));
        addFact("category", "type", presentText(info.at(5)));
        cast_ = details::factValue(presentText(info.at(3)));
        plot_ = details::factValue(presentText(info.at(2)));
        setTrailer(presentText(info.at(11)));
    } else {
        cast_ = plot_ = QStringLiteral("—");
    }
    status_ = QStringLiteral("ready");
    emit loaded();
}

// The best name known so far: the one from the details, then the catalogue's, then the title the
// screen was opened with.
QString SerieDetailsController::name() const
{
    if (details_ && details_->info && !presentText(details_->info->at(0)).isEmpty())
        return presentText(details_->info->at(0));
    if (listRecord_)
        return json::toQString(listRecord_->name());
    return title_;
}

bool SerieDetailsController::favourite() const
{
    for (const auto& serie : MyApp::instance().favoritesCubit().state().series)
        if (json::toQString(serie.seriesId()) == seriesId_)
            return true;
    return false;
}

void SerieDetailsController::toggleFavourite()
{
    if (!listRecord_)
        return;
    // A copy is given away, since listRecord_ is needed again for the next toggle. The second
    // argument is the wanted state, the opposite of the present one.
    quorvel::ChannelSerie serie = *listRecord_;
    runDetached(MyApp::instance().favoritesCubit().addSerie(std::move(serie), !favourite()));
}

void SerieDetailsController::watch()
{
    if (!details_)
        return;
    handOvers().clear();  // one seasons screen at a time
    // Has to happen before the screen is pushed, because its start() looks the details up under
    // this id.
    handOvers().insert(seriesId_, details_);
    const QString screen = QStringLiteral("serie-seasons");
    Navigator::instance().pushScreen(screen, Navigator::screenFor(screen),
                                     {{QStringLiteral("seriesId"), seriesId_}, {QStringLiteral("title"), name()}});
}

}  // namespace quorvel
