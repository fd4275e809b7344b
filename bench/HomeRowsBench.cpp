// The home screen's rows from the large catalogue (100,000 movies, 20,000 channels, 10,000
// series): what the interface thread pays (copying the three lists for the worker) and what the
// worker pays (building every row), each the best of five runs.

#include "logic/home/HomeRows.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <string>

using namespace quorvel;

namespace {

// Builds the catalogue as JSON text so that the lists come out of the same parser as a panel's
// answer. The content depends only on count and now, and a count of 0 gives an empty array.
std::string movies(int count, std::int64_t now)
{
    std::string json = "[";
    for (int i = 0; i < count; ++i) {
        if (i)
            json += ',';
        // Dates spread over 400 days, and the extra i seconds separate movies that share a day
        // offset. Movie 401 is one day and 401 seconds old, or 86,801 seconds.
        const std::int64_t added = now - std::int64_t(i % 400) * 86400 - i;
        // The rating joins the tens and units digits of i: movie 4287 gets "8.7", and the range is
        // 0.0 to 9.9. Ids start at 1 while num starts at 0.
        json += R"({"num":)" + std::to_string(i) + R"(,"name":"Movie )" + std::to_string(i) + R"(","stream_type":"movie","stream_id":)" +
                std::to_string(i + 1) + R"(,"stream_icon":"http://img.example/p.jpg","rating":")" + std::to_string(i % 100 / 10) + "." +
                std::to_string(i % 10) + R"(","added":")" + std::to_string(added) + R"(","is_adult":"0","category_id":")" +
                std::to_string(i % 50) + R"(","container_extension":"mp4"})";
    }
    return json + "]";
}

std::string live(int count)
{
    std::string json = "[";
    for (int i = 0; i < count; ++i) {
        if (i)
            json += ',';
        json += R"({"num":)" + std::to_string(i) + R"(,"name":"Channel )" + std::to_string(i) + R"(","stream_id":)" + std::to_string(i + 1) +
                R"(,"stream_icon":"http://img.example/l.png","category_id":"1"})";
    }
    return json + "]";
}

std::string series(int count)
{
    std::string json = "[";
    for (int i = 0; i < count; ++i) {
        if (i)
            json += ',';
        // Ratings take only ten values, 0.5 to 9.5, so 10,000 series leave 1000 sharing each one
        // and the top row has many ties to settle.
        json += R"({"num":)" + std::to_string(i) + R"(,"name":"Series )" + std::to_string(i) + R"(","series_id":)" + std::to_string(i + 1) +
                R"(,"cover":"http://img.example/c.jpg","rating":")" + std::to_string(i % 10) + R"(.5","category_id":"2"})";
    }
    return json + "]";
}

// Returns the fastest of five runs in milliseconds, which leaves out runs slowed by other work on
// the machine. The callable runs all five times, so anything it adds up grows fivefold.
template <class F>
double bestOfFive(F f)
{
    double best = 1e18;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        f();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

}  // namespace

int main()
{
    // A fixed time gives the same dates, and so the same rows, on each start of the benchmark.
    const std::int64_t now = 1'800'000'000;
    const MovieList movieList = MovieList::parse(movies(100000, now));
    const LiveList liveList = LiveList::parse(live(20000));
    const SerieList serieList = SerieList::parse(series(10000));

    // Both measurements add to sink and it is printed at the end, so their results are used and
    // the work cannot be optimised away. With every record parsed, the copies alone add 5 times
    // 130,000, or 650,000.
    size_t sink = 0;
    // The copies are destroyed when the lambda returns, so their release is timed along with the
    // copying.
    const double copyMs = bestOfFive([&] {
        MovieList m = movieList;
        LiveList l = liveList;
        SerieList s = serieList;
        sink += m.size() + l.size() + s.size();
    });
    // The five rows are built one after another on this thread, so the figure is their sum.
    const double buildMs = bestOfFive([&] {
        sink += home::topRated(movieList).cards.size() + home::newThisWeek(movieList, now).cards.size() +
                home::newArrivals(movieList).cards.size() + home::topSeries(serieList).cards.size() +
                home::liveChannels(liveList).cards.size();
    });
    std::printf("home rows from %zu movies, %zu channels, %zu series: interface thread (copying the lists) %.1f ms (goal <= 50 ms "
                "in all); worker (every row) %.1f ms [%zu]\n",
                movieList.size(), liveList.size(), serieList.size(), copyMs, buildMs, sink);
    return 0;
}
