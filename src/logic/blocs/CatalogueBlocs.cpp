/*
 * Supplies the parts of the catalogue holders that differ by kind: which category action is sent
 * and which full list is loaded through IpTvApi. The event bodies of CatalogueBloc await these
 * fetches and read an empty optional as a failed load, which keeps the lists held before.
 */
#include "logic/blocs/CatalogueBlocs.h"

#include "repository/api/IpTvApi.h"

#include <atomic>

namespace quorvel {

quint64 CatalogueBlocBase::nextVersion()
{
    // Atomic, so holders on different threads still draw distinct numbers. The first one given is
    // 1, which leaves 0 for a holder that has emitted nothing.
    static std::atomic<quint64> counter{0};
    return ++counter;
}

QCoro::Task<std::optional<CategoryList>> LiveCatyBloc::fetchCategories()
{
    QString action = QStringLiteral("get_live_categories");
    co_return co_await IpTvApi::instance().loadCategories(std::move(action));
}
QCoro::Task<std::optional<LiveList>> LiveCatyBloc::fetchChannels() { co_return co_await IpTvApi::instance().loadAllLiveChannels(); }

QCoro::Task<std::optional<CategoryList>> MovieCatyBloc::fetchCategories()
{
    QString action = QStringLiteral("get_vod_categories");
    co_return co_await IpTvApi::instance().loadCategories(std::move(action));
}
QCoro::Task<std::optional<MovieList>> MovieCatyBloc::fetchChannels() { co_return co_await IpTvApi::instance().loadAllMovieChannels(); }

QCoro::Task<std::optional<CategoryList>> SeriesCatyBloc::fetchCategories()
{
    QString action = QStringLiteral("get_series_categories");
    co_return co_await IpTvApi::instance().loadCategories(std::move(action));
}
QCoro::Task<std::optional<SerieList>> SeriesCatyBloc::fetchChannels() { co_return co_await IpTvApi::instance().loadAllSeriesChannels(); }

}  // namespace quorvel
