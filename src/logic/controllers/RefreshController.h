#pragma once

#include "logic/blocs/AuthBloc.h"
#include "logic/blocs/CatalogueBlocs.h"
#include "helpers/Timers.h"

#include <QObject>
#include <QPointer>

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

    enum class Kind { Live, Movies, Series };
    // Loads one kind again after it failed; the other kinds are left as they are.
    void retry(Kind kind);

    struct Row {
        bool loading = false;
        bool done = false;
        bool failed = false;  // a load of this kind failed in this run: its old lists were kept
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
    void finished();      // the screen closes itself (only when every kind loaded)

private:
    // One kind's progress in the current run.
    struct Run {
        bool categoriesArrived = false;
        bool done = false;
        bool failed = false;
        bool retrying = false;  // a retry loads this kind alone, without going on to the next
    };

    QCoro::Task<void> start();
    void restartChain();
    template <class Bloc>
    void advance(const Bloc& bloc, Run& run, const std::function<void()>& loadAll, const std::function<void()>& next);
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
    Run liveRun_, moviesRun_, seriesRun_;
    OneShot closeTimer_;
};

}  // namespace quorvel
