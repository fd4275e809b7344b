#include "logic/controllers/RefreshController.h"

#include "core/ErrorZone.h"
#include "repository/api/BaseApi.h"
#include "repository/api/CacheManager.h"
#include "repository/api/ServerSession.h"
#include "repository/locale/LocaleApi.h"

namespace quorvel {

RefreshController::RefreshController(AuthBloc& auth, LiveCatyBloc& live, MovieCatyBloc& movies, SeriesCatyBloc& series, QObject* parent)
    : QObject(parent), auth_(auth), live_(live), movies_(movies), series_(series)
{
    closeTimer_.setSingleShot(true);
    closeTimer_.setInterval(kCloseDelayMs);
    connect(&closeTimer_, &QTimer::timeout, this, [this] {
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
    if (open_)
        CacheManager::setBypass(false);
}

void RefreshController::open()
{
    open_ = true;
    CacheManager::setBypass(true);
    runDetached(start());
}

QCoro::Task<void> RefreshController::start()
{
    // The screen, and this controller with it, may be gone when the directory answers.
    QPointer<RefreshController> self(this);
    if (const auto number = LocaleApi::getServerID()) {
        const auto server = co_await BaseApi::getServerDetails(*number, true);
        if (!self)
            co_return;
        if (server && open_) {
            ServerSession::instance().setServer(*server);
            auth_.authGetUser();
        }
    }
    if (!open_)
        co_return;
    emit libraryReloadRequested();
    restartChain();
}

void RefreshController::restartChain()
{
    liveCategories_ = liveDone_ = movieCategories_ = moviesDone_ = seriesCategories_ = seriesDone_ = false;
    emit changed();
    live_.getCategories();
}

void RefreshController::close()
{
    if (!open_)
        return;
    open_ = false;
    closeTimer_.stop();
    CacheManager::setBypass(false);
}

// One kind's part of the chain: its first success state (categories) asks for the full list, the
// second marks the kind done and starts the next kind.
void RefreshController::advance(CatalogueStatus status, bool& categoriesArrived, bool& done, const std::function<void()>& loadAll,
                                const std::function<void()>& next)
{
    if (!open_ || hostSwitching_ || status != CatalogueStatus::Success)
        return;
    if (!categoriesArrived) {
        categoriesArrived = true;
        loadAll();
    } else if (!done) {
        done = true;
        if (next)
            next();
        markDone();
    }
    emit changed();
}

void RefreshController::onLive()
{
    advance(live_.state().status, liveCategories_, liveDone_, [this] { live_.getAllChannels(); }, [this] { movies_.getCategories(); });
}

void RefreshController::onMovies()
{
    advance(movies_.state().status, movieCategories_, moviesDone_, [this] { movies_.getAllChannels(); }, [this] { series_.getCategories(); });
}

void RefreshController::onSeries()
{
    advance(series_.state().status, seriesCategories_, seriesDone_, [this] { series_.getAllChannels(); }, {});
}

void RefreshController::markDone()
{
    if (liveDone_ && moviesDone_ && seriesDone_)
        closeTimer_.start();
}

void RefreshController::changeHost(const QString& host)
{
    host_ = host;
    const auto user = LocaleApi::getUser();
    if (!user || !user->userInfo)
        return;
    std::optional<std::string> serverId = user->serverId;
    if (!serverId)
        if (auto number = LocaleApi::getServerID())
            serverId = number->toStdString();
    if (!serverId)
        return;
    hostSwitching_ = true;
    emit changed();
    auth_.authRegister(QString::fromStdString(user->userInfo->username()), QString::fromStdString(user->userInfo->password()),
                       QString::fromStdString(*serverId), host);
}

void RefreshController::onAuth()
{
    if (!hostSwitching_)
        return;
    const AuthStatus status = auth_.state().status;
    if (status == AuthStatus::Success) {
        hostSwitching_ = false;
        closeTimer_.stop();
        restartChain();
    } else if (status == AuthStatus::Failed) {
        hostSwitching_ = false;
        emit changed();
        emit signInFailed();
    }
}

namespace {
template <class Bloc>
RefreshController::Row rowOf(const Bloc& bloc, bool done)
{
    const auto status = bloc.state().status;
    return {!done && (status == CatalogueStatus::Loading || status == CatalogueStatus::Success), done};
}
}  // namespace

RefreshController::Row RefreshController::liveRow() const { return rowOf(live_, liveDone_); }
RefreshController::Row RefreshController::moviesRow() const { return rowOf(movies_, moviesDone_); }
RefreshController::Row RefreshController::seriesRow() const { return rowOf(series_, seriesDone_); }

}  // namespace quorvel
