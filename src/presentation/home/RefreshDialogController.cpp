#include "presentation/home/RefreshDialogController.h"

#include "main/MyApp.h"
#include "presentation/auth/HostChoices.h"
#include "presentation/shell/Toaster.h"

namespace quorvel {

RefreshDialogController::RefreshDialogController(QObject* parent) : QObject(parent)
{
    auto& app = MyApp::instance();
    refresh_ = std::make_unique<RefreshController>(app.authBloc(), app.liveCatyBloc(), app.movieCatyBloc(), app.seriesCatyBloc());
    connect(refresh_.get(), &RefreshController::changed, this, &RefreshDialogController::changed);
    connect(refresh_.get(), &RefreshController::finished, this, &RefreshDialogController::finished);
    connect(refresh_.get(), &RefreshController::libraryReloadRequested, this, &RefreshDialogController::libraryReloadRequested);
    connect(refresh_.get(), &RefreshController::signInFailed, this, [] {
        Toaster::instance().showWarningToast(QStringLiteral("sign_in_error"), QStringLiteral("sign_in_error_hint"));
    });
}

RefreshDialogController::~RefreshDialogController() = default;

QVariantList RefreshDialogController::rows() const
{
    const auto row = [](const char* key, const char* titleKey, RefreshController::Row r) {
        return QVariantMap{{QStringLiteral("key"), QString::fromLatin1(key)},
                           {QStringLiteral("titleKey"), QString::fromLatin1(titleKey)},
                           {QStringLiteral("loading"), r.loading},
                           {QStringLiteral("done"), r.done},
                           {QStringLiteral("failed"), r.failed}};
    };
    return {row("live", "live_channels", refresh_->liveRow()), row("movies", "movies", refresh_->moviesRow()),
            row("series", "series", refresh_->seriesRow())};
}

void RefreshDialogController::open() { refresh_->open(); }
void RefreshDialogController::close() { refresh_->close(); }

void RefreshDialogController::retry(const QString& key)
{
    if (key == QLatin1String("live"))
        refresh_->retry(RefreshController::Kind::Live);
    else if (key == QLatin1String("movies"))
        refresh_->retry(RefreshController::Kind::Movies);
    else if (key == QLatin1String("series"))
        refresh_->retry(RefreshController::Kind::Series);
}

bool RefreshDialogController::hostPickerVisible() const { return hostPickerOffered(); }
QVariantList RefreshDialogController::hostChoices() const { return hostChoiceList(); }
QString RefreshDialogController::chosenHost() const { return refresh_->chosenHost(); }
QString RefreshDialogController::chosenHostLabel() const { return hostChoiceLabel(refresh_->chosenHost()); }
bool RefreshDialogController::hostSwitching() const { return refresh_->hostSwitching(); }

void RefreshDialogController::chooseHost(const QString& key)
{
    if (!isOfferedHost(key) || refresh_->hostSwitching())
        return;
    refresh_->changeHost(key);
    emit changed();
}

}  // namespace quorvel
