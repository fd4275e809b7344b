#pragma once

// The application shell: the process-wide state holders, the route table (Navigator), the theme
// and language, and the root screen in the host's window.

#include <QObject>
#include <QQuickView>

#include <array>
#include <memory>

namespace quorvel {

class AuthBloc;
class CatalogueBlocBase;
class LiveCatyBloc;
class ChannelsBloc;
class MovieCatyBloc;
class SeriesCatyBloc;
class VideoCubit;
class WatchingCubit;
class FavoritesCubit;
class DownloadCubit;
class FavoriteLocale;
class WatchingLocale;
class DownloadLocale;

class MyApp : public QObject {
    Q_OBJECT
public:
    static MyApp& instance();
    ~MyApp() override;

    // Loads the root screen into the host's view and opens the initial route "/"; false when the
    // root cannot be loaded.
    bool start(QQuickView& view);

    // The state holders, each created once on first use and kept for the process.
    AuthBloc& authBloc();
    LiveCatyBloc& liveCatyBloc();
    ChannelsBloc& channelsBloc();
    MovieCatyBloc& movieCatyBloc();
    SeriesCatyBloc& seriesCatyBloc();
    // The three catalogue holders (live, movies, series), for those that follow all of them.
    std::array<CatalogueBlocBase*, 3> catalogueBlocs();
    VideoCubit& videoCubit();
    WatchingCubit& watchingCubit();
    FavoritesCubit& favoritesCubit();
    DownloadCubit& downloadCubit();

    FavoriteLocale& favoriteLocale() { return *favoriteLocale_; }
    WatchingLocale& watchingLocale() { return *watchingLocale_; }
    DownloadLocale& downloadLocale() { return *downloadLocale_; }

private:
    MyApp();
    std::unique_ptr<FavoriteLocale> favoriteLocale_;
    std::unique_ptr<WatchingLocale> watchingLocale_;
    std::unique_ptr<DownloadLocale> downloadLocale_;
    std::unique_ptr<AuthBloc> authBloc_;
    std::unique_ptr<LiveCatyBloc> liveCatyBloc_;
    std::unique_ptr<ChannelsBloc> channelsBloc_;
    std::unique_ptr<MovieCatyBloc> movieCatyBloc_;
    std::unique_ptr<SeriesCatyBloc> seriesCatyBloc_;
    std::unique_ptr<VideoCubit> videoCubit_;
    std::unique_ptr<WatchingCubit> watchingCubit_;
    std::unique_ptr<FavoritesCubit> favoritesCubit_;
    std::unique_ptr<DownloadCubit> downloadCubit_;
};

// Loads the bundled fonts and makes Roboto the default.
void loadFonts();

}  // namespace quorvel
