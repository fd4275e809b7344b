#include "logic/blocs/CatalogueBlocs.h"

#include "repository/api/IpTvApi.h"

namespace quorvel {

QCoro::Task<CategoryList> LiveCatyBloc::fetchCategories()
{
    co_return co_await IpTvApi::instance().getCategories(QStringLiteral("get_live_categories"));
}
QCoro::Task<LiveList> LiveCatyBloc::fetchChannels() { co_return co_await IpTvApi::instance().getAllLiveChannels(); }

QCoro::Task<CategoryList> MovieCatyBloc::fetchCategories()
{
    co_return co_await IpTvApi::instance().getCategories(QStringLiteral("get_vod_categories"));
}
QCoro::Task<MovieList> MovieCatyBloc::fetchChannels() { co_return co_await IpTvApi::instance().getAllMovieChannels(); }

QCoro::Task<CategoryList> SeriesCatyBloc::fetchCategories()
{
    co_return co_await IpTvApi::instance().getCategories(QStringLiteral("get_series_categories"));
}
QCoro::Task<SerieList> SeriesCatyBloc::fetchChannels() { co_return co_await IpTvApi::instance().getAllSeriesChannels(); }

}  // namespace quorvel
