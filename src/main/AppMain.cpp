#include "platform/media/EngineLibraries.h"
#include "main/AppMain.h"

#include "core/ErrorZone.h"
#include "logic/services/DesktopDownloadService.h"
#include "main/DemoMode.h"
#include "core/StallProbe.h"
#include "main/MyApp.h"
#include "logic/player/StreamAddressPolicy.h"
#include "main/OpenTarget.h"
#include "core/StartupLog.h"
#include "presentation/shell/Navigator.h"
#include "presentation/shell/Toaster.h"
#include "presentation/player/PlayerController.h"
#include "main/Translations.h"
#include "presentation/shell/RestartService.h"
#include "main/PlatformState.h"
#include "platform/window/WindowControl.h"
#include "repository/api/BaseApi.h"
#include "logic/recording/BackBufferStore.h"
#include "repository/api/CacheManager.h"
#include "repository/locale/DataDirectory.h"
#include "repository/locale/Storage.h"

#include <QDir>
#include <QCoro/QCoroSignal>

#include <stdexcept>

namespace quorvel {

namespace {

InitStep sync(std::function<void()> body)
{
    return [body = std::move(body)]() -> QCoro::Task<void> {
        body();
        co_return;
    };
}

void initWindowControl()
{
    auto& control = WindowControl::instance();
    if (!control.window())
        throw std::runtime_error("no main window to control");
    control.waitUntilReadyToShow([] {
        try {
            auto& c = WindowControl::instance();
            c.setMaximizable(true);
            c.setFullScreen(true);
            c.show();
            c.focus();
        } catch (const std::exception& e) {
            logStartup(QStringLiteral("window show/fullscreen failed: ") + QString::fromUtf8(e.what()));
        }
    });
}

}  // namespace

std::vector<StartupStep> startupSteps(const QStringList& arguments)
{
    return {
        {QStringLiteral("platform_state"), sync([arguments] { PlatformState::initPlatformState(arguments); })},
        {QStringLiteral("window_manager"), sync(initWindowControl)},
        {QStringLiteral("desktop_download_service"), sync([] { DesktopDownloadService::instance().initialize(); })},
        {QStringLiteral("restart_service"), sync([] { RestartService::instance().initialize(); })},
        {QStringLiteral("media_engine_mpv"), sync(EngineLibraries::initMpv)},
        {QStringLiteral("media_engine_vlc"), sync(EngineLibraries::initVlc)},
        {QStringLiteral("storage_default"), sync([] { Storage::open(QString::fromLatin1(Storage::kDefault)); })},
        {QStringLiteral("storage_favorites"), sync([] { Storage::open(QString::fromLatin1(Storage::kFavorites)); })},
        {QStringLiteral("storage_downloads"), sync([] {
             Storage::open(QString::fromLatin1(Storage::kDownloads));
             // The engine's kept tasks live in this container: pick up yesterday's downloads.
             DesktopDownloadService::instance().restoreTasks();
         })},
        // The kept answers are read behind the first screen; requests wait for them.
        {QStringLiteral("cache_manager"), sync([] {
             // Live buffers outlive their player only when the program did not close properly.
             BackBufferStore::removeLeftovers();
             CacheManager::instance().start();
             runDetached([]() -> QCoro::Task<void> {
                 if (!co_await CacheManager::instance().loaded())
                     logStartup(QStringLiteral("cache_manager: the cache worker did not report in time; the response cache is memory-only"));
             }());
         })},
        {QStringLiteral("localization"), sync([] { Translations::instance().init(); })},
    };
}

QCoro::Task<void> runStartupSteps(std::vector<StartupStep> steps)
{
    for (auto& step : steps)
        co_await tryInit(step.label, step.run);
}

namespace {
// Once the splash screen has chosen the first screen.
QCoro::Task<void> firstScreenChosen()
{
    while (Navigator::instance().currentRoute().isEmpty() || Navigator::instance().currentRoute() == QLatin1String("/"))
        co_await qCoro(&Navigator::instance(), &Navigator::changed);
}

// A stream or file given on the command line plays once the first screen has been chosen, so
// that the splash screen's own navigation does not replace the player.
QCoro::Task<void> openOnStart(QUrl target)
{
    logStartup(QStringLiteral("Opening the stream or file given on the command line"));
    co_await firstScreenChosen();
    // Engines take files as paths and streams as addresses exactly as they were given.
    const QString source = target.isLocalFile() ? target.toLocalFile() : target.toString(QUrl::FullyEncoded);
    // The user named it: it opens whatever folder it is in.
    StreamAddressPolicy::allowUserTarget(source);
    QString title = openTargetTitle(target);
    co_await playVideo(source, std::move(title));
}

// A restore the last run was killed in the middle of was finished by opening the containers:
// the user is told, on the first screen.
QCoro::Task<void> tellOfFinishedRestore()
{
    co_await firstScreenChosen();
    Toaster::instance().showWarningToast(QStringLiteral("restore_finished_after_cut"), QStringLiteral("restore_finished_after_cut_hint"));
}
}  // namespace

QCoro::Task<void> appMain(QQuickView& view, QStringList arguments)
{
    installErrorZone();
    initStartupLog();
    logStartup(QStringLiteral("Boot: web=false desktop=true mobile=false"));
    StallProbe::instance();  // from the first moment, when measurements ask for it
    DataDirectory::configureFromArguments(arguments);
    BaseApi::configureFromArguments(arguments);
    if (DemoMode::requested(arguments)) {
        QString error;
        if (!DemoMode::instance().start(arguments, &error))
            logStartup(QStringLiteral("Demo mode failed: ") + error);
    }
    WindowControl::instance().attach(&view);

    std::vector<StartupStep> steps = startupSteps(arguments);
    co_await runStartupSteps(std::move(steps));

    logStartup(QStringLiteral("Init complete, calling runApp"));
    MyApp::instance().start(view);
    if (!Storage::finishedCutWrites().isEmpty())
        runDetached(tellOfFinishedRestore());
    if (const auto target = openTargetFrom(arguments, QDir::currentPath())) {
        QUrl targetUrl = *target;
        runDetached(openOnStart(std::move(targetUrl)));
    }
    // The ready callback shows the window; should its step have failed, show it anyway.
    if (!WindowControl::instance().isReadyToShow() || !view.isVisible())
        QMetaObject::invokeMethod(&view, [&view] { if (!view.isVisible()) view.show(); }, Qt::QueuedConnection);
}

}  // namespace quorvel
