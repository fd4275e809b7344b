#pragma once

#include "logic/EventQueue.h"
#include "repository/locale/LibraryLocale.h"

#include <QObject>

namespace quorvel {

struct FavoritesState {
    std::vector<ChannelMovie> movies;
    std::vector<ChannelSerie> series;
    std::vector<ChannelLive> lives;
};

// The current profile's favourites: newest first, rewritten whole on every change.
class FavoritesCubit : public QObject {
    Q_OBJECT
public:
    explicit FavoritesCubit(FavoriteLocale& locale, QObject* parent = nullptr);
    const FavoritesState& state() const { return state_; }

    QCoro::Task<void> initialData();
    // add: insert at the front (callers only add what is not a favourite yet); remove: drop every
    // element with the item's identity ("stream_id", or "series_id" for series).
    QCoro::Task<void> addLive(ChannelLive channel, bool add);
    QCoro::Task<void> addMovie(ChannelMovie movie, bool add);
    QCoro::Task<void> addSerie(ChannelSerie serie, bool add);

signals:
    void stateChanged();

private:
    FavoriteLocale& locale_;
    FavoritesState state_;
};

struct WatchingState {
    std::vector<WatchingModel> movies;
    std::vector<WatchingModel> series;
};

// The current profile's continue-watching lists: an entry moves to the front with its new position.
class WatchingCubit : public QObject {
    Q_OBJECT
public:
    explicit WatchingCubit(WatchingLocale& locale, QObject* parent = nullptr);
    const WatchingState& state() const { return state_; }

    QCoro::Task<void> initialData();
    QCoro::Task<void> addMovie(WatchingModel entry);
    QCoro::Task<void> addSerie(WatchingModel entry);

signals:
    void stateChanged();

private:
    WatchingLocale& locale_;
    WatchingState state_;
};

}  // namespace quorvel
