#pragma once

// The three catalogue holders (live, movies, series): categories and the full stream list of one
// kind, loaded through IpTvApi and kept for the process.

#include "logic/EventQueue.h"
#include "helpers/DebugLog.h"
#include "repository/models/CatalogueRecords.h"

#include <QObject>

#include <optional>

namespace quorvel {

enum class CatalogueStatus { Initial, Loading, Success };

template <class List>
struct CatalogueState {
    CatalogueStatus status = CatalogueStatus::Initial;
    CategoryList categories;
    List channels;
    // The last load of this kind failed (network, HTML, broken answer): the lists are the ones
    // held before it, not emptied.
    bool failed = false;
};

class CatalogueBlocBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void stateChanged();

protected:
    // Unique over the process (holders made anew, as tests do, never repeat an earlier number).
    static quint64 nextVersion();
};

template <class List>
class CatalogueBloc : public CatalogueBlocBase {
public:
    using State = CatalogueState<List>;
    using CatalogueBlocBase::CatalogueBlocBase;

    const State& state() const { return state_; }
    // Changes with every emitted state: what is derived from a state can tell whether it is stale.
    quint64 version() const { return version_; }

    // Get...Categories: emits Loading, then Success with the new categories and the held streams.
    // A failed load keeps the held categories and marks the state failed.
    void getCategories()
    {
        events_.post([this]() -> QCoro::Task<void> {
            const bool held = state_.status == CatalogueStatus::Success;
            List channels = held ? state_.channels : List();
            CategoryList previous = held ? state_.categories : CategoryList();
            emitState({CatalogueStatus::Loading, {}, {}});
            std::optional<CategoryList> categories = co_await fetchCategories();
            const bool failed = !categories;
            if (logCounts())
                debugLine(lcLogic(), QStringLiteral("categories: %1").arg(categories ? categories->size() : previous.size()));
            emitState({CatalogueStatus::Success, failed ? std::move(previous) : std::move(*categories), std::move(channels), failed});
        });
    }

    // GetAll...Channels: no loading state; Success with the held categories and the new streams.
    // A failed load keeps the held streams and marks the state failed.
    void getAllChannels()
    {
        events_.post([this]() -> QCoro::Task<void> {
            const bool held = state_.status == CatalogueStatus::Success;
            CategoryList categories = held ? state_.categories : CategoryList();
            if (logCounts())
                debugLine(lcLogic(), QStringLiteral("categories: %1").arg(categories.size()));
            std::optional<List> channels = co_await fetchChannels();
            if (channels) {
                emitState({CatalogueStatus::Success, std::move(categories), std::move(*channels), false});
            } else {
                // Events run one at a time, so the held streams are still the ones from before.
                List kept = state_.status == CatalogueStatus::Success ? state_.channels : List();
                emitState({CatalogueStatus::Success, std::move(categories), std::move(kept), true});
            }
        });
    }

protected:
    virtual QCoro::Task<std::optional<CategoryList>> fetchCategories() = 0;
    virtual QCoro::Task<std::optional<List>> fetchChannels() = 0;
    virtual bool logCounts() const { return false; }

private:
    void emitState(State state)
    {
        state_ = std::move(state);
        version_ = nextVersion();
        emit stateChanged();
    }

    State state_;
    quint64 version_ = 0;
    EventQueue events_;
};

class LiveCatyBloc : public CatalogueBloc<LiveList> {
public:
    using CatalogueBloc::CatalogueBloc;
protected:
    QCoro::Task<std::optional<CategoryList>> fetchCategories() override;
    QCoro::Task<std::optional<LiveList>> fetchChannels() override;
    bool logCounts() const override { return true; }
};

class MovieCatyBloc : public CatalogueBloc<MovieList> {
public:
    using CatalogueBloc::CatalogueBloc;
protected:
    QCoro::Task<std::optional<CategoryList>> fetchCategories() override;
    QCoro::Task<std::optional<MovieList>> fetchChannels() override;
};

class SeriesCatyBloc : public CatalogueBloc<SerieList> {
public:
    using CatalogueBloc::CatalogueBloc;
protected:
    QCoro::Task<std::optional<CategoryList>> fetchCategories() override;
    QCoro::Task<std::optional<SerieList>> fetchChannels() override;
};

}  // namespace quorvel
