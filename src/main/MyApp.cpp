/*
 * Owns the process-wide state holders and brings up the interface in the host's view. Accessors
 * build a holder on its first call and return the same object afterwards, so dependents can ask
 * for one in any order. start() forces them all into being, attaches the guide and channel-list
 * services to the catalogue holders, then loads the QML root and opens the first route. appMain
 * calls it after the start-up steps have run.
 */
#include "main/MyApp.h"
#include "presentation/shell/BackKey.h"

#include "logic/library/OwnChannelList.h"

#include "logic/guide/GuideService.h"
#include "logic/live/EpgStore.h"

#include "logic/blocs/AuthBloc.h"
#include "logic/blocs/CatalogueBlocs.h"
#include "logic/blocs/ChannelsBloc.h"
#include "logic/cubits/DownloadCubit.h"
#include "logic/cubits/LibraryCubits.h"
#include "logic/cubits/VideoCubit.h"
#include "core/StartupLog.h"
#include "presentation/shell/Navigator.h"
#include "presentation/shell/RestartService.h"
#include "presentation/shell/Shell.h"
#include "presentation/shell/FocusMemory.h"
#include "presentation/shell/Theme.h"
#include "presentation/shell/TitleBarState.h"
#include "presentation/shell/Toaster.h"
#include "presentation/auth/SignInControllers.h"
#include "presentation/components/DialogControllers.h"
#include "presentation/components/FocusNavigation.h"
#include "presentation/components/ImageCache.h"
#include "presentation/player/PlayerController.h"
#include "presentation/user/ProfileControllers.h"
#include "platform/window/WindowControl.h"
#include "repository/locale/DownloadLocale.h"
#include "repository/locale/LibraryLocale.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlEngine>

namespace quorvel {

MyApp& MyApp::instance()
{
    static MyApp app;
    return app;
}

MyApp::MyApp()
    : favoriteLocale_(std::make_unique<FavoriteLocale>()),
      watchingLocale_(std::make_unique<WatchingLocale>()),
      downloadLocale_(std::make_unique<DownloadLocale>())
{
}

// Defaulted here because the header only forward-declares the held types, and unique_ptr needs the
// complete type to delete it.
MyApp::~MyApp() = default;

// The arguments count only on the call that creates the object; later calls ignore them and return
// what the holder already has.
template <class T, class... Args>
static T& lazily(std::unique_ptr<T>& holder, Args&&... args)
{
    if (!holder)
        holder = std::make_unique<T>(std::forward<Args>(args)...);
    return *holder;
}

AuthBloc& MyApp::authBloc() { return lazily(authBloc_); }
LiveCatyBloc& MyApp::liveCatyBloc() { return lazily(liveCatyBloc_); }
std::array<CatalogueBlocBase*, 3> MyApp::catalogueBlocs() { return {&liveCatyBloc(), &movieCatyBloc(), &seriesCatyBloc()}; }
ChannelsBloc& MyApp::channelsBloc() { return lazily(channelsBloc_); }
MovieCatyBloc& MyApp::movieCatyBloc() { return lazily(movieCatyBloc_); }
SeriesCatyBloc& MyApp::seriesCatyBloc() { return lazily(seriesCatyBloc_); }
VideoCubit& MyApp::videoCubit() { return lazily(videoCubit_); }
// The cubit is handed an object owned by watchingLocale_. That member is declared before the
// cubits, so it is built earlier and destroyed after them; keep that order in the header.
WatchingCubit& MyApp::watchingCubit() { return lazily(watchingCubit_, *watchingLocale_); }
FavoritesCubit& MyApp::favoritesCubit() { return lazily(favoritesCubit_, *favoriteLocale_); }
DownloadCubit& MyApp::downloadCubit()
{
    return lazily(downloadCubit_, *downloadLocale_, DesktopDownloadService::instance());
}

void loadFonts()
{
    static bool done = false;
    if (done)
        return;
    // Set before loading, so a font that fails is logged once and not tried again.
    done = true;
    for (const char* file : {"Roboto-Regular.ttf", "Roboto-Medium.ttf", "Roboto-Bold.ttf", "MaterialIcons-Regular.ttf"})
        if (QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/") + QLatin1String(file)) < 0)
            logStartup(QStringLiteral("font not loaded: ") + QLatin1String(file));
    QFont font(QStringLiteral("Roboto"));
    QGuiApplication::setFont(font);
}

bool MyApp::start(QQuickView& view)
{
    // The holders exist before the first screen asks for them, in their fixed order.
    authBloc();
    liveCatyBloc();
    channelsBloc();
    movieCatyBloc();
    seriesCatyBloc();
    videoCubit();
    watchingCubit();
    favoritesCubit();
    downloadCubit();
    // The full guide follows the live catalogue; the guide's screens read it once it is in.
    GuideService::instance().attach(liveCatyBloc());
    // The profile's own channel list follows what the provider sends.
    OwnChannelList::instance().attach(liveCatyBloc(), QStringLiteral("live"));
    OwnChannelList::instance().attach(movieCatyBloc(), QStringLiteral("movies"));
    OwnChannelList::instance().attach(seriesCatyBloc(), QStringLiteral("series"));
    // The unique connection keeps a second start() from making each import reload the store twice.
    QObject::connect(&GuideService::instance(), &GuideService::imported, &EpgStore::instance(), &EpgStore::reload, Qt::UniqueConnection);

    loadFonts();
    // The engine does not take ownership of the factory, so it is static to outlive this call. It
    // is set before setSource, so the root screen's first requests already go through it.
    static ImageCacheFactory imageCache;
    view.engine()->setNetworkAccessManagerFactory(&imageCache);
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.installEventFilter(&BackKey::instance());
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Quorvel/Main.qml")));
    // A qrc source loads synchronously, so the status is final here. On failure no route is opened
    // and the window is not marked ready; appMain's queued fallback then shows it.
    if (view.status() != QQuickView::Ready) {
        for (const auto& error : view.errors())
            logStartup(QStringLiteral("FATAL in zone: ") + error.toString());
        return false;
    }
    TitleBarState::instance().listenTo(&view);
    // Restarting the interface: every screen goes and the stack starts again from "/".
    RestartService::instance().setRestarter([] {
        Toaster::instance().hide();
        Navigator::instance().replaceAll(QStringLiteral("/"));
    });
    Navigator::instance().reset();
    Navigator::instance().push(QStringLiteral("/"));
    // Comes after the first push, so the window appears with a route already open.
    WindowControl::instance().markReadyToShow();
    return true;
}

}  // namespace quorvel
