// Decoding the 100,000-movie get_vod_streams answer into records, against Debian's python3
// json.load of the same file timed inside python; the memory the decoded list holds; and
// filtering the 100,000 names by typed queries.

#include "BenchSupport.h"
#include "core/ErrorZone.h"

#include "helpers/NameIndex.h"
#include "repository/api/IpTvApi.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace quorvel;

int main(int argc, char** argv)
{
    quorvel::GuardedCoreApplication app(argc, argv);
    QByteArray answer;
    {
        // The panel lives only in this block. Its destructor kills the child before any timing
        // starts, so the server takes no processor time or memory from the measurements.
        bench::LargePanel panel;
        answer = bench::fetch(panel.base() + QStringLiteral("/player_api.php?username=demo&password=demo&action=get_vod_streams"));
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("get_vod_streams.json"));
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(answer);
    out.close();
    std::printf("answer: %.1f MB\n", answer.size() / 1e6);

    // python: json.load of the file, timed inside the interpreter, median of 5.
    QProcess python;
    // The script sorts its five times and prints the middle one, ts[2], in milliseconds.
    // Interpreter start-up and opening the file stay outside its clock.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QStringLiteral("import json,sys,time\n"
                                                       "ts=[]\n"
                                                       "for i in range(5):\n"
                                                       "    f=open(sys.argv[1],'rb'); t=time.perf_counter(); json.load(f); ts.append(time.perf_counter()-t); f.close()\n"
                                                       "ts.sort(); print(ts[2]*1000)\n"),
                  path});
    python.waitForFinished(600000);
    // Output that is not a number becomes 0, which shows up as a ratio of 0.00x.
    const double pythonMs = python.readAllStandardOutput().trimmed().toDouble();

    // ours: the very decode IpTvApi runs on its worker, on a body laid out as the client hands it.
    QByteArray body;
    // Reserving first gives body its own buffer, with at least 128 bytes of room left after the
    // answer is appended.
    body.reserve(answer.size() + 128);
    body.append(answer);
    std::vector<double> times;
    size_t records = 0;
    for (int i = 0; i < 9; ++i) {
        QElapsedTimer timer;
        timer.start();
        const MovieList list = IpTvApi::decodeMovies(body);
        // The clock is read while the list is still alive, so freeing it is not part of the decode
        // time.
        times.push_back(timer.nsecsElapsed() / 1e6);
        records = list.size();
    }
    const double oursMs = bench::median(times);
    std::printf("decode %zu movies: %.1f ms (median of 9); python json.load: %.1f ms; ratio %.2fx (goal >= 5x)\n", records, oursMs,
                pythonMs, pythonMs / oursMs);

    // The earlier rounds have already freed their lists, and the allocator may reuse that memory
    // here. Resident growth can therefore be smaller than what the list holds, which is why the
    // held size is computed separately.
    const long long before = bench::residentBytes();
    const MovieList list = IpTvApi::decodeMovies(body);
    const long long after = bench::residentBytes();
    // Capacity rather than size is counted, so spare record slots left by growth are charged to
    // the list too.
    const double held = double(list.records().capacity() * sizeof(ChannelMovie) + list.arenaBytes());
    std::printf("decoded list holds %.1f MB (records %.1f MB + texts %.1f MB) = %.2fx the answer (goal <= 2x); RSS grew %.1f MB\n",
                held / 1e6, list.records().capacity() * sizeof(ChannelMovie) / 1e6, list.arenaBytes() / 1e6, held / answer.size(),
                (after - before) / 1e6);

    QElapsedTimer buildTimer;
    buildTimer.start();
    // A movie without a name is given to the index as an empty text.
    const NameIndex index = NameIndex::build(list, [](const ChannelMovie& m) { return m.name().value_or(std::string_view()); });
    std::printf("name index for %zu names built in %.1f ms\n", index.size(), buildTimer.nsecsElapsed() / 1e6);
    // The first four queries lengthen one word as a user would type it. The rest cover accented
    // and Cyrillic letters, digits inside names, and a text meant to match nothing.
    for (const char* query : {"s", "si", "sil", "silent", "été", "ночь", "öykü", "4242", "99999", "zzzz-no-match"}) {
        std::vector<double> perKey;
        size_t hits = 0;
        for (int i = 0; i < 9; ++i) {
            QElapsedTimer timer;
            timer.start();
            // Converting the query from UTF-8 is inside the timed span along with the search.
            hits = index.matches(QString::fromUtf8(query)).size();
            perKey.push_back(timer.nsecsElapsed() / 1e6);
        }
        std::printf("filter \"%s\": %zu matches in %.2f ms (goal <= 5 ms)\n", query, hits, bench::median(perKey));
    }
    return 0;
}
