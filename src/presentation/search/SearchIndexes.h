#pragma once

// The name indexes of the three catalogue lists, for the process: built on a worker the first
// time a search needs them and again whenever a kind's list is replaced, so reopening the search
// costs nothing and typing never waits for an index on the interface thread.

#include "logic/search/CatalogueSearch.h"

#include <QObject>

#include <memory>

namespace quorvel {

class SearchIndexes : public QObject {
    Q_OBJECT
public:
    static SearchIndexes& instance();

    // The kind's index for its current list, or null: the list is not loaded yet, or its index
    // is being built (ready() follows).
    const IndexedList<LiveList>* live();
    const IndexedList<MovieList>* movies();
    const IndexedList<SerieList>* series();

signals:
    void ready();

private:
    SearchIndexes() = default;

    template <class Indexed>
    struct Slot {
        std::shared_ptr<const Indexed> index;
        quint64 version = ~quint64(0);  // the holder's version the index was built from
        quint64 building = ~quint64(0);
    };
    template <class Indexed, class Bloc, class Build>
    const Indexed* lookup(Slot<Indexed>& slot, const Bloc& bloc, Build build);

    Slot<IndexedList<LiveList>> live_;
    Slot<IndexedList<MovieList>> movies_;
    Slot<IndexedList<SerieList>> series_;
};

}  // namespace quorvel
