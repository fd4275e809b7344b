/*
 * Keeps one name index per catalogue kind and never makes the caller wait for it. A lookup returns
 * the index when its version matches the list's; otherwise it starts a build on a pool thread and
 * returns null. When the build ends the slot is filled and ready() tells callers to ask again.
 */
#include "presentation/search/SearchIndexes.h"

#include "logic/blocs/CatalogueBlocs.h"
#include "main/MyApp.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace quorvel {

SearchIndexes& SearchIndexes::instance()
{
    static SearchIndexes indexes;
    return indexes;
}

template <class Indexed, class Bloc, class Build>
const Indexed* SearchIndexes::lookup(Slot<Indexed>& slot, const Bloc& bloc, Build build)
{
    if (bloc.state().status != CatalogueStatus::Success)
        return nullptr;
    const quint64 version = bloc.version();
    // The pointer is borrowed from the slot. A build for a newer list replaces the index, so look
    // it up again rather than keep it.
    if (slot.version == version)
        return slot.index.get();
    // Marks the version under way, so ten lookups while it builds still start one build.
    if (slot.building != version) {
        slot.building = version;
        auto* watcher = new QFutureWatcher<std::shared_ptr<const Indexed>>(this);
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, &slot, version] {
            watcher->deleteLater();
            // A newer list may have arrived meanwhile: its own build replaces this one.
            if (slot.building != version)
                return;
            slot.index = watcher->result();
            slot.version = version;
            emit ready();
        });
        // The records share their text, so the copy handed to the worker is cheap.
        watcher->setFuture(QtConcurrent::run([list = bloc.state().channels, build]() mutable {
            return std::shared_ptr<const Indexed>(std::make_shared<Indexed>(build(std::move(list))));
        }));
    }
    return nullptr;
}

const IndexedList<LiveList>* SearchIndexes::live() { return lookup(live_, MyApp::instance().liveCatyBloc(), &search::indexLive); }
const IndexedList<MovieList>* SearchIndexes::movies() { return lookup(movies_, MyApp::instance().movieCatyBloc(), &search::indexMovies); }
const IndexedList<SerieList>* SearchIndexes::series() { return lookup(series_, MyApp::instance().seriesCatyBloc(), &search::indexSeries); }

}  // namespace quorvel
