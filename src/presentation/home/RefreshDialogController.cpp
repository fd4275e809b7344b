#include "presentation/home/RefreshDialogController.h"

#include "main/MyApp.h"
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
                           {QStringLiteral("done"), r.done}};
    };
    return {row("live", "live_channels", refresh_->liveRow()), row("movies", "movies", refresh_->moviesRow()),
            row("series", "series", refresh_->seriesRow())};
}

void RefreshDialogController::open() { refresh_->open(); }
void RefreshDialogController::close() { refresh_->close(); }

}  // namespace quorvel
