/*
 * Drives the refresh screen by joining a RefreshController, which reloads the channels, movies and
 * series, with a programme guide import that follows the live channels. open decides whether the
 * guide takes part, and changes in the refresh start it once the live row has succeeded. Progress
 * from both sources is passed on as one changed signal, on which the screen reads rows again.
 * Retries and the choice of host are handed on to the RefreshController.
 */
#include "presentation/home/RefreshDialogController.h"

#include "logic/guide/GuideAddress.h"
#include "main/MyApp.h"
#include "main/Translations.h"
#include "repository/locale/LocaleApi.h"
#include "presentation/auth/HostChoices.h"
#include "presentation/shell/Toaster.h"

namespace quorvel {

RefreshDialogController::RefreshDialogController(QObject* parent) : QObject(parent)
{
    auto& app = MyApp::instance();
    refresh_ = std::make_unique<RefreshController>(app.authBloc(), app.liveCatyBloc(), app.movieCatyBloc(), app.seriesCatyBloc());
    // Connected before the signal is passed on below: Qt calls slots in the order of connection,
    // so the guide step is up to date when the screen reads rows.
    connect(refresh_.get(), &RefreshController::changed, this, &RefreshDialogController::startGuideWhenLiveIsIn);
    connect(refresh_.get(), &RefreshController::changed, this, &RefreshDialogController::changed);
    connect(&guide_, &GuideStatus::changed, this, &RefreshDialogController::changed);
    connect(refresh_.get(), &RefreshController::finished, this, &RefreshDialogController::finished);
    connect(refresh_.get(), &RefreshController::libraryReloadRequested, this, &RefreshDialogController::libraryReloadRequested);
    connect(refresh_.get(), &RefreshController::signInFailed, this, [] {
        Toaster::instance().showWarningToast(QStringLiteral("sign_in_error"), QStringLiteral("sign_in_error_hint"));
    });
}

RefreshDialogController::~RefreshDialogController() = default;

QVariantList RefreshDialogController::rows() const
{
    const auto row = [](const char* key, const char* titleKey, bool loading, bool done, bool failed, const QString& hint) {
        return QVariantMap{{QStringLiteral("key"), QString::fromLatin1(key)},
                           {QStringLiteral("titleKey"), QString::fromLatin1(titleKey)},
                           {QStringLiteral("loading"), loading},
                           {QStringLiteral("done"), done},
                           {QStringLiteral("failed"), failed},
                           {QStringLiteral("hint"), hint}};
    };
    // The reloaded kinds show a hint only after a failure; the guide row below also uses it for
    // progress.
    const auto kind = [&](const char* key, const char* titleKey, RefreshController::Row r) {
        return row(key, titleKey, r.loading, r.done, r.failed, r.failed ? Translations::instance().tr(QStringLiteral("refresh_kind_failed")) : QString());
    };
    QVariantList rows{kind("live", "live_channels", refresh_->liveRow()), kind("movies", "movies", refresh_->moviesRow()),
                      kind("series", "series", refresh_->seriesRow())};
    // Idle means the profile has no guide address, so there is no row. While waiting, the row is
    // listed but not done.
    if (guideStep_ != GuideStep::Idle) {
        const bool started = guideStep_ == GuideStep::Started;
        // A failure counts only for an import started here, not for one left over from before this
        // refresh.
        const bool failed = started && guide_.failed();
        // Progress comes before failure: during a retry the row shows the running import. Once it
        // ends in failure, the row is both done and failed, with the summary as its hint.
        const QString hint = guide_.importing() ? guide_.progressText() : failed ? guide_.summary() : QString();
        rows.append(row("guide", "program_guide", guide_.importing(), started && !guide_.importing(), failed, hint));
    }
    return rows;
}

void RefreshDialogController::startGuideWhenLiveIsIn()
{
    const RefreshController::Row live = refresh_->liveRow();
    // This runs on every change of the refresh. If the live channels fail, the step stays at
    // Waiting, so a later retry that succeeds still starts the guide.
    if (guideStep_ != GuideStep::Waiting || !live.done || live.failed)
        return;
    // Set before refresh, so that further changes return above instead of starting the import
    // again.
    guideStep_ = GuideStep::Started;
    guide_.refresh();
}

void RefreshDialogController::open()
{
    // The guide too, where the profile has one: after the live channels, as it is matched to them.
    const auto user = LocaleApi::getUser();
    // Decided before the refresh opens, because changes that it signals already depend on this
    // step.
    guideStep_ = user && !guide::importedGuideAddresses(*user).isEmpty() ? GuideStep::Waiting : GuideStep::Idle;
    refresh_->open();
}
void RefreshDialogController::close() { refresh_->close(); }

void RefreshDialogController::retry(const QString& key)
{
    // An unknown key does nothing. The guide can be retried only after it has started; until then
    // it starts by itself when the live channels are in.
    if (key == QLatin1String("live"))
        refresh_->retry(RefreshController::Kind::Live);
    else if (key == QLatin1String("movies"))
        refresh_->retry(RefreshController::Kind::Movies);
    else if (key == QLatin1String("series"))
        refresh_->retry(RefreshController::Kind::Series);
    else if (key == QLatin1String("guide") && guideStep_ == GuideStep::Started)
        guide_.refresh();
}

bool RefreshDialogController::hostPickerVisible() const { return hostPickerOffered(); }
QVariantList RefreshDialogController::hostChoices() const { return hostChoiceList(); }
QString RefreshDialogController::chosenHost() const { return refresh_->chosenHost(); }
QString RefreshDialogController::chosenHostLabel() const { return hostChoiceLabel(refresh_->chosenHost()); }
bool RefreshDialogController::hostSwitching() const { return refresh_->hostSwitching(); }

void RefreshDialogController::chooseHost(const QString& key)
{
    // A key that is not among the offered hosts is ignored, and so is a second choice while a
    // switch is still running.
    if (!isOfferedHost(key) || refresh_->hostSwitching())
        return;
    refresh_->changeHost(key);
    // Signalled here as well, so the screen reads the chosen host and the switching state again at
    // once.
    emit changed();
}

}  // namespace quorvel
