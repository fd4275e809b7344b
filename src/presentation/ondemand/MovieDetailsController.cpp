/*
 * Runs one movie's details screen: start() takes the stream id, looks the movie up in the loaded
 * catalogue and launches load(), which asks the panel and fills the inherited fields. Values then
 * come from two sources, the catalogue record and the panel's answer, and since either may lack
 * something, the name, poster and stream address fall back from one to the other. Playing and
 * downloading wait for the status "ready". The heart, the downloaded mark and the resume position
 * are not stored here but read from the app's cubits, whose changes are passed on as
 * libraryChanged.
 */
#include "presentation/ondemand/MovieDetailsController.h"

#include "core/ErrorZone.h"
#include "helpers/Formatters.h"
#include "helpers/ListSort.h"
#include "helpers/ParentalLock.h"
#include "logic/blocs/CatalogueBlocs.h"
#include "logic/cubits/DownloadCubit.h"
#include "logic/cubits/LibraryCubits.h"
#include "logic/ondemand/SeasonEpisodes.h"
#include "logic/ondemand/WatchRecording.h"
#include "main/MyApp.h"
#include "presentation/ondemand/DetailsCommon.h"
#include "presentation/player/PlayerController.h"
#include "presentation/shell/PictureAddress.h"
#include "presentation/shell/Shell.h"
#include "repository/api/IpTvApi.h"
#include "repository/locale/LocaleApi.h"
#include "repository/models/json/JsonText.h"

#include <cmath>

namespace quorvel {

MovieDetailsController::MovieDetailsController(QObject* parent) : DetailsController(parent)
{
    auto& app = MyApp::instance();
    connect(&app.favoritesCubit(), &FavoritesCubit::stateChanged, this, &MovieDetailsController::libraryChanged);
    connect(&app.watchingCubit(), &WatchingCubit::stateChanged, this, &MovieDetailsController::libraryChanged);
    connect(&app.downloadCubit(), &DownloadCubit::stateChanged, this, &MovieDetailsController::libraryChanged);
}

void MovieDetailsController::start(const QVariantMap& arguments)
{
    streamId_ = arguments.value(QStringLiteral("streamId")).toString();
    title_ = arguments.value(QStringLiteral("title")).toString();
    // The list's record (poster, name, adult flag, favourite identity), when the loaded
    // catalogue has it.
    const std::string id = streamId_.toStdString();
    // Without a match listRecord_ stays empty: the details still load by id, but canFavourite() is
    // false and adult_ keeps its false.
    for (const auto& movie : MyApp::instance().movieCatyBloc().state().channels) {
        if (movie.streamId() == std::optional<std::string_view>(id)) {
            listRecord_ = movie;
            break;
        }
    }
    if (listRecord_) {
        adult_ = ParentalLock::isItemAdult(json::toQString(listRecord_->isAdult()), json::toQString(listRecord_->name()));
        poster_ = pictureAddress(json::toQString(listRecord_->streamIcon()));
    }
    runDetached(load());
}

QCoro::Task<void> MovieDetailsController::load()
{
    // The controller can be destroyed while the answer is awaited. The QPointer is then null, and
    // the coroutine has to leave before it touches a member.
    QPointer<MovieDetailsController> self(this);
    std::optional<MovieDetail> detail = co_await IpTvApi::instance().getMovieDetails(streamId_);
    if (!self)
        co_return;
    // An answer with neither part counts as a failure. With movieData alone the screen still
    // becomes ready, with no facts and a dash for cast and plot.
    if (!detail || (!detail->info && !detail->movieData)) {
        failed();
        co_return;
    }
    detail_ = std::move(detail);
    if (detail_->info) {
        const Info& info = *detail_->info;
        backdrops_ = details::pictures(info.backdropPath);
        const QString image = details::picture(info.movieImage());
        if (!image.isEmpty())
            poster_ = image;
        // This comes after the poster is settled, so a movie without backdrops gets the panel's
        // image if there is one, else the list's.
        if (backdrops_.isEmpty() && !poster_.isEmpty())
            backdrops_ = {poster_};
        setRating(info.rating());
        addFact("person", "director", presentText(info.at(8)));
        addFact("event", "release_date", releaseDateText(presentText(info.at(9))));
        addFact("schedule", "duration", presentText(info.at(12)));
        addFact("category", "type", presentText(info.at(4)));
        cast_ = details::factValue(presentText(info.at(6)));
        plot_ = details::factValue(presentText(info.plot()));
        setTrailer(presentText(info.at(3)));
        // The seconds field is preferred; when it gives nothing above 0, the text shown as the
        // duration fact is read instead.
        knownDuration_ = panelSeconds(info.durationSecs());
        if (knownDuration_ <= 0)
            knownDuration_ = panelSeconds(info.at(12));
    } else {
        cast_ = plot_ = QStringLiteral("—");
    }
    // The status is set before the signals because bindings read it again as soon as loaded
    // arrives. libraryChanged follows so that the heart, the downloaded mark and the resume
    // position are read again too, though no cubit has changed.
    status_ = QStringLiteral("ready");
    emit loaded();
    emit libraryChanged();
}

QString MovieDetailsController::name() const
{
    if (listRecord_ && listRecord_->name())
        return json::toQString(listRecord_->name());
    if (detail_ && detail_->movieData && detail_->movieData->name())
        return QString::fromStdString(*detail_->movieData->name());
    return title_;
}

bool MovieDetailsController::favourite() const
{
    const std::string id = streamId_.toStdString();
    // A favourite without a stream id cannot match, since an empty optional differs from one that
    // holds text.
    for (const auto& movie : MyApp::instance().favoritesCubit().state().movies)
        if (movie.streamId() == std::optional<std::string_view>(id))
            return true;
    return false;
}

bool MovieDetailsController::downloaded() const { return details::isDownloaded(streamId_); }

double MovieDetailsController::resumeAt() const
{
    const auto position = resumePosition(MyApp::instance().watchingCubit().state().movies, streamId_);
    // A stored position under one second counts as none: 0.4 gives -1, while 75 gives 75.
    return position && *position >= 1 ? *position : -1;
}

// Empty without a user or before the details have arrived. The id and the extension fall back
// separately, so the panel's id can be joined with the list's extension; "mp4" is used when
// neither source names one.
QString MovieDetailsController::streamUrl() const
{
    const auto user = LocaleApi::getUser();
    if (!user || !detail_)
        return {};
    // The details' own stream data, else the list's record.
    QString id, extension;
    if (detail_->movieData) {
        id = presentText(detail_->movieData->streamId());
        extension = presentText(detail_->movieData->containerExtension());
    }
    if (id.isEmpty())
        id = streamId_;
    if (extension.isEmpty() && listRecord_)
        extension = json::toQString(listRecord_->containerExtension());
    return movieUrl(*user, id, extension.isEmpty() ? QStringLiteral("mp4") : extension);
}

void MovieDetailsController::play(bool fromStart)
{
    const QString url = streamUrl();
    // A non-empty address also proves that detail_ is set, which the reading of detail_->info
    // below relies on.
    if (url.isEmpty() || status_ != QLatin1String("ready"))
        return;
    WatchingModel entry;
    entry.streamId = streamId_.toStdString();
    QString image = listRecord_ ? json::toQString(listRecord_->streamIcon()) : QString();
    if (image.isEmpty() && detail_->info)
        image = presentText(detail_->info->movieImage());
    entry.image = image.toStdString();
    entry.title = name().toStdString();
    entry.stream = url.toStdString();
    const double resume = resumeAt();
    OnDemandPlay options;
    // resumeAt() gives -1 without a usable position; options.start then keeps its default, as it
    // does when playing from the start.
    if (!fromStart && resume >= 0)
        options.start = resume;
    options.knownDuration = knownDuration_;
    options.image = image;
    // The entry is captured by value because checkpoints can still come after this controller is
    // gone.
    options.checkpoint = [entry](const QVariant& progress) { recordProgress(MyApp::instance().watchingCubit(), WatchKind::Movie, entry, progress); };
    const QString title = name();
    // The progress is stored even when this screen has gone meanwhile: it belongs to the
    // profile, not to the screen.
    runDetached([](QString url, QString title, OnDemandPlay options, WatchingModel entry) -> QCoro::Task<void> {
        // The coroutine gets everything as parameters, which live in its own frame. Captures would
        // live in the temporary lambda object, which is gone while the player still runs.
        const QVariant result = co_await playOnDemand(url, title, std::move(options));
        recordProgress(MyApp::instance().watchingCubit(), WatchKind::Movie, std::move(entry), result);
    }(url, title, std::move(options), std::move(entry)));
}

void MovieDetailsController::toggleFavourite()
{
    if (!listRecord_)
        return;
    // The copy is moved into the cubit, so listRecord_ stays whole for the next press.
    quorvel::ChannelMovie movie = *listRecord_;
    runDetached(MyApp::instance().favoritesCubit().addMovie(std::move(movie), !favourite()));
}

void MovieDetailsController::download()
{
    // load() stores detail_ before it sets "ready", so past this test detail_ can be read without
    // a check of its own.
    if (downloaded() || status_ != QLatin1String("ready"))
        return;
    QString image = detail_->info ? presentText(detail_->info->movieImage()) : QString();
    details::startDownload(streamId_, image, name(), QStringLiteral("movie"), streamUrl());
}

QString MovieDetailsController::clockText(double seconds) { return positionText(seconds); }

}  // namespace quorvel
