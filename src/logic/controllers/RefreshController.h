#pragma once

#include "logic/blocs/AuthBloc.h"
#include "logic/blocs/CatalogueBlocs.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace quorvel {

// The logic of the catalogue refresh screen: while open, cache reads are bypassed and the live,
// movie and series lists are reloaded from the network in that order; a host change signs in
// again and restarts the chain against the new host.
class RefreshController : public QObject {
    Q_OBJECT
public:
    static constexpr int kCloseDelayMs = 800;

    RefreshController(AuthBloc& auth, LiveCatyBloc& live, MovieCatyBloc& movies, SeriesCatyBloc& series, QObject* parent = nullptr);
    ~RefreshController() override;

    void open();
    void close();
    void changeHost(const QString& host);

    struct Row {
        bool loading = false;
        bool done = false;
    };
    Row liveRow() const;
    Row moviesRow() const;
    Row seriesRow() const;
    bool isOpen() const { return open_; }
    bool hostSwitching() const { return hostSwitching_; }
    QString chosenHost() const { return host_; }

signals:
    void changed();
    void libraryReloadRequested();
    void signInFailed();  // "sign_in_error" / "sign_in_error_hint"
    void finished();      // the screen closes itself

private:
    QCoro::Task<void> start();
    void restartChain();
    void advance(CatalogueStatus status, bool& categoriesArrived, bool& done, const std::function<void()>& loadAll,
                 const std::function<void()>& next);
    void onLive();
    void onMovies();
    void onSeries();
    void onAuth();
    void markDone();

    AuthBloc& auth_;
    LiveCatyBloc& live_;
    MovieCatyBloc& movies_;
    SeriesCatyBloc& series_;
    bool open_ = false;
    bool hostSwitching_ = false;
    QString host_ = QStringLiteral("auto");
    bool liveCategories_ = false, liveDone_ = false;
    bool movieCategories_ = false, moviesDone_ = false;
    bool seriesCategories_ = false, seriesDone_ = false;
    QTimer closeTimer_;
};

}  // namespace quorvel
