/*
 * Reloads the whole catalogue while its screen is open: live, then movies, then series, each as
 * categories followed by the full list. No loop drives this: every stateChanged of a holder leads
 * to advance, which reads the kind's Run to choose the next request. Cache bypass is switched on
 * by open and off again by close or the destructor. A host change suspends the chain until
 * AuthBloc reports the outcome, and a success starts it over from live.
 */
#include "logic/controllers/RefreshController.h"

#include "core/ErrorZone.h"
#include "repository/api/BaseApi.h"
#include "repository/api/CacheManager.h"
#include "repository/api/ServerSession.h"
#include "repository/locale/LocaleApi.h"
#include "repository/playlist/PlaylistCatalogue.h"

namespace quorvel {

RefreshController::RefreshController(AuthBloc& auth, LiveCatyBloc& live, MovieCatyBloc& movies, SeriesCatyBloc& series, QObject* parent)
    : QObject(parent), auth_(auth), live_(live), movies_(movies), series_(series)
{
    closeTimer_.setAction([this] {
        if (open_)
            emit finished();
    });
    connect(&live_, &CatalogueBlocBase::stateChanged, this, &RefreshController::onLive);
    connect(&movies_, &CatalogueBlocBase::stateChanged, this, &RefreshController::onMovies);
    connect(&series_, &CatalogueBlocBase::stateChanged, this, &RefreshController::onSeries);
    connect(&auth_, &AuthBloc::stateChanged, this, &RefreshController::onAuth);
}

RefreshController::~RefreshController()
{
    // The bypass is static and outlives this object, so a controller destroyed while open has to
    // switch it off. After close() that is already done.
    if (open_)
        CacheManager::setBypass(false);
}

void RefreshController::open()
{
    // Set before start(), because start and advance both give up while it is false.
    open_ = true;
    CacheManager::setBypass(true);
    PlaylistCatalogue::instance().requestReload();
    runDetached(start());
}

QCoro::Task<void> RefreshController::start()
{
    // The screen, and this controller with it, may be gone when the directory answers.
    QPointer<RefreshController> self(this);
    if (const auto number = LocaleApi::getServerID()) {
        QString serverNumber = *number;
        const auto server = co_await BaseApi::getServerDetails(std::move(serverNumber), true);
        if (!self)
            co_return;
        // Without an answer from the directory the server in use stays as it is, and the refresh
        // goes on.
        if (server && open_) {
            ServerSession::instance().setServer(*server);
            auth_.authGetUser();
        }
    }
    // close() may have been called during the await above; without this check the chain would
    // start on a closed screen.
    if (!open_)
        co_return;
    emit libraryReloadRequested();
    restartChain();
}

void RefreshController::restartChain()
{
    liveRun_ = moviesRun_ = seriesRun_ = Run();
    emit changed();
    live_.getCategories();
}

void RefreshController::close()
{
    if (!open_)
        return;
    open_ = false;
    closeTimer_.cancel();
    CacheManager::setBypass(false);
}

// One kind's part of the chain: its first success state (categories) asks for the full list, the
// second marks the kind done and starts the next kind. A failed load still advances the chain.
template <class Bloc>
void RefreshController::advance(const Bloc& bloc, Run& run, const std::function<void()>& loadAll, const std::function<void()>& next)
{
    // Loading states are skipped, and so are states that arrive during a host change, since the
    // chain begins anew once the sign-in succeeds.
    if (!open_ || hostSwitching_ || bloc.state().status != CatalogueStatus::Success)
        return;
    if (run.done)
        return;
    // Failure is sticky within a run: if the categories fail and the full list then loads, the
    // second state says failed = false, yet the kind is still reported as failed.
    run.failed = run.failed || bloc.state().failed;
    if (!run.categoriesArrived) {
        // Set before loadAll, so that the state which the full list brings is counted as the
        // second one and ends the kind.
        run.categoriesArrived = true;
        loadAll();
    } else {
        run.done = true;
        // Only a finished kind can be retried, and by then the next kind has been started.
        // Starting it again would load the rest of the chain twice.
        if (next && !run.retrying)
            next();
        run.retrying = false;
        markDone();
    }
    emit changed();
}

void RefreshController::onLive()
{
    advance(live_, liveRun_, [this] { live_.getAllChannels(); }, [this] { movies_.getCategories(); });
}

void RefreshController::onMovies()
{
    advance(movies_, moviesRun_, [this] { movies_.getAllChannels(); }, [this] { series_.getCategories(); });
}

void RefreshController::onSeries()
{
    // Series come last, so the empty function tells advance that nothing follows.
    advance(series_, seriesRun_, [this] { series_.getAllChannels(); }, {});
}

// When every kind has reported, the screen closes by itself, unless one failed: then it stays,
// showing which, until the user retries or leaves.
void RefreshController::markDone()
{
    if (!liveRun_.done || !moviesRun_.done || !seriesRun_.done)
        return;
    if (!liveRun_.failed && !moviesRun_.failed && !seriesRun_.failed)
        closeTimer_.start(kCloseDelayMs);
}

void RefreshController::retry(Kind kind)
{
    if (!open_ || hostSwitching_)
        return;
    Run& run = kind == Kind::Live ? liveRun_ : kind == Kind::Movies ? moviesRun_ : seriesRun_;
    if (!run.done)
        return;  // still loading in this run
    // The fresh Run clears done and failed, so markDone waits for this kind again and the earlier
    // failure no longer holds the screen open.
    run = Run();
    run.retrying = true;
    PlaylistCatalogue::instance().requestReload();
    // A kind that loaded well can be retried too, while the closing delay is running; the screen
    // must not close during the reload.
    closeTimer_.cancel();
    emit changed();
    if (kind == Kind::Live)
        live_.getCategories();
    else if (kind == Kind::Movies)
        movies_.getCategories();
    else
        series_.getCategories();
}

void RefreshController::changeHost(const QString& host)
{
    host_ = host;
    const auto user = LocaleApi::getUser();
    if (!user || !user->userInfo)
        return;
    std::optional<std::string> serverId = user->serverId;
    // The profile's own server id is preferred, with the stored current number as the fallback.
    // With neither there is nothing to sign in to.
    if (!serverId)
        if (auto number = LocaleApi::getServerID())
            serverId = number->toStdString();
    if (!serverId)
        return;
    // Raised before authRegister, because onAuth ignores every state that comes while it is down.
    hostSwitching_ = true;
    emit changed();
    auth_.authRegister(QString::fromStdString(user->userInfo->username()), QString::fromStdString(user->userInfo->password()),
                       QString::fromStdString(*serverId), host);
}

void RefreshController::onAuth()
{
    // AuthBloc also emits states for the profile read that start() asks for; those must not
    // restart the chain.
    if (!hostSwitching_)
        return;
    const AuthStatus status = auth_.state().status;
    if (status == AuthStatus::Success) {
        // Lowered before restartChain, since advance drops all states while it is set.
        hostSwitching_ = false;
        closeTimer_.cancel();
        restartChain();
    } else if (status == AuthStatus::Failed) {
        hostSwitching_ = false;
        emit changed();
        emit signInFailed();
    }
}

namespace {
template <class Bloc, class Run>
RefreshController::Row rowOf(const Bloc& bloc, const Run& run)
{
    const auto status = bloc.state().status;
    // Success still counts as loading until the run is done, because the holder is already in
    // Success between its categories and its full list. A failure shows only once the kind is
    // done.
    return {!run.done && (status == CatalogueStatus::Loading || status == CatalogueStatus::Success), run.done, run.done && run.failed};
}
}  // namespace

RefreshController::Row RefreshController::liveRow() const { return rowOf(live_, liveRun_); }
RefreshController::Row RefreshController::moviesRow() const { return rowOf(movies_, moviesRun_); }
RefreshController::Row RefreshController::seriesRow() const { return rowOf(series_, seriesRun_); }

}  // namespace quorvel
