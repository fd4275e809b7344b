#pragma once

// The three catalogue holders (live, movies, series): categories and the full stream list of one
// kind, loaded through IpTvApi and kept for the process.

#include "logic/EventQueue.h"
#include "helpers/DebugLog.h"
#include "repository/models/CatalogueRecords.h"

#include <QObject>

namespace quorvel {

enum class CatalogueStatus { Initial, Loading, Success };

template <class List>
struct CatalogueState {
    CatalogueStatus status = CatalogueStatus::Initial;
    CategoryList categories;
    List channels;
};

class CatalogueBlocBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void stateChanged();
};

template <class List>
class CatalogueBloc : public CatalogueBlocBase {
public:
    using State = CatalogueState<List>;
    using CatalogueBlocBase::CatalogueBlocBase;

    const State& state() const { return state_; }

    // Get...Categories: emits Loading, then Success with the new categories and the held streams.
    void getCategories()
    {
        events_.post([this]() -> QCoro::Task<void> {
            List channels = state_.status == CatalogueStatus::Success ? state_.channels : List();
            emitState({CatalogueStatus::Loading, {}, {}});
            CategoryList categories = co_await fetchCategories();
            if (logCounts())
                debugLine(lcLogic(), QStringLiteral("categories: %1").arg(categories.size()));
            emitState({CatalogueStatus::Success, std::move(categories), std::move(channels)});
        });
    }

    // GetAll...Channels: no loading state; Success with the held categories and the new streams.
    void getAllChannels()
    {
        events_.post([this]() -> QCoro::Task<void> {
            CategoryList categories = state_.status == CatalogueStatus::Success ? state_.categories : CategoryList();
            if (logCounts())
                debugLine(lcLogic(), QStringLiteral("categories: %1").arg(categories.size()));
            List channels = co_await fetchChannels();
            emitState({CatalogueStatus::Success, std::move(categories), std::move(channels)});
        });
    }

protected:
    virtual QCoro::Task<CategoryList> fetchCategories() = 0;
    virtual QCoro::Task<List> fetchChannels() = 0;
    virtual bool logCounts() const { return false; }

private:
    void emitState(State state)
    {
        state_ = std::move(state);
        emit stateChanged();
    }

    State state_;
    EventQueue events_;
};

class LiveCatyBloc : public CatalogueBloc<LiveList> {
public:
    using CatalogueBloc::CatalogueBloc;
protected:
    QCoro::Task<CategoryList> fetchCategories() override;
    QCoro::Task<LiveList> fetchChannels() override;
    bool logCounts() const override { return true; }
};

class MovieCatyBloc : public CatalogueBloc<MovieList> {
public:
    using CatalogueBloc::CatalogueBloc;
protected:
    QCoro::Task<CategoryList> fetchCategories() override;
    QCoro::Task<MovieList> fetchChannels() override;
};

class SeriesCatyBloc : public CatalogueBloc<SerieList> {
public:
    using CatalogueBloc::CatalogueBloc;
protected:
    QCoro::Task<CategoryList> fetchCategories() override;
    QCoro::Task<SerieList> fetchChannels() override;
};

}  // namespace quorvel
