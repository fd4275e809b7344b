// playlist-bench: reading an M3U playlist of 500,000 entries (about 150 MB, as large providers
// send), against the floor measured in the same run (reading the file and splitting its lines,
// nothing else), and the resident memory at its peak against the file's size. Then the catalogue
// made of it: its categories and series, and each list answer the screens ask for.
#include "repository/playlist/M3uPlaylist.h"
#include "repository/playlist/PlaylistCatalogue.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

using namespace quorvel;

namespace {

// Written in pieces, so that making it does not raise the peak memory measured afterwards.
bool writePlaylist(QFile& out, int entries)
{
    // The buffer starts with the playlist's header line, so the header goes out with the first
    // piece.
    QByteArray text = "#EXTM3U x-tvg-url=\"http://guide.example/epg.xml.gz\"\n";
    for (int i = 0; i < entries; ++i) {
        // The size is looked at before each entry, so a piece passes 1 MiB by at most one entry. A
        // short write ends the whole playlist with false.
        if (text.size() > 1024 * 1024) {
            if (out.write(text) != text.size())
                return false;
            text.clear();
        }
        const QByteArray n = QByteArray::number(i);
        // The remainder by five picks the kind: 0, 1 and 2 are live, 3 a film, 4 an episode. Entry
        // 8 is a film and entry 9 an episode; 500,000 entries give 300,000 live, 100,000 films and
        // 100,000 episodes.
        const bool film = i % 5 == 3, episode = i % 5 == 4;
        // 300 is a multiple of five, so a group never mixes kinds: 180 groups hold live channels,
        // 60 films and 60 episodes. A group count that five does not divide would spread the kinds
        // over shared groups.
        text += "#EXTINF:-1 tvg-id=\"channel" + n + ".example\" tvg-name=\"Channel " + n + " HD\" tvg-logo=\"http://logos.example.com/images/" + n +
                ".png\" group-title=\"Group " + QByteArray::number(i % 300) + " | Country\" catchup=\"xc\" catchup-days=\"3\",";
        // An episode's series, season and number come from separate remainders. Entry 1004 becomes
        // "Series 7 S06 E15": 1004 % 997 is 7, 1004 % 9 + 1 is 6, and 1004 % 30 + 1 is 15.
        if (film)
            text += "Film number " + n + " (2021)\nhttp://provider.example.com:8080/movie/subscriber/secretpw/" + n + ".mkv\n";
        else if (episode)
            text += "Series " + QByteArray::number(i % 997) + " S0" + QByteArray::number(i % 9 + 1) + " E" + QByteArray::number(i % 30 + 1) +
                    "\nhttp://provider.example.com:8080/series/subscriber/secretpw/" + n + ".mp4\n";
        else
            text += "Channel " + n + " HD\nhttp://provider.example.com:8080/live/subscriber/secretpw/" + n + ".ts\n";
    }
    return out.write(text) == text.size();
}

// The kernel keeps this as a high-water mark for the whole life of the process, so it does not
// fall when buffers are freed. A later reading therefore covers every earlier phase too. Linux
// gives it in kilobytes, hence the factors of 1024 where it is printed.
long peakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.m3u"));
    {
        // The inner block closes the file, which flushes what QFile still buffers, before its size
        // is read below.
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || !writePlaylist(out, 500000))
            return 1;
    }
    const long before = peakRssKb();
    const qint64 size = QFileInfo(path).size();

    // The floor: read the file, split its lines.
    QElapsedTimer clock;
    clock.start();
    qsizetype lines = 0;
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        // Empty lines are skipped and a last line without a newline still counts. For "a\n\nb" the
        // passes give end 1, 2 and 4, so two lines are counted, and the start moves to 5, past the
        // end.
        for (qsizetype at = 0; at < bytes.size();) {
            qsizetype end = bytes.indexOf('\n', at);
            if (end < 0)
                end = bytes.size();
            lines += end > at;
            at = end + 1;
        }
    }
    // Taken after the block, so freeing the bytes is part of the floor.
    const qint64 floorMs = clock.elapsed();

    clock.restart();
    // Declared outside the block because the list answers further down are made from it.
    std::shared_ptr<const PlaylistAnswers> answers;
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        // Reading the file is inside this timing as it is in the floor's, so the ratio compares
        // like with like.
        playlist::Playlist list = playlist::parse(file.readAll());
        const qint64 parseMs = clock.elapsed();
        const long peak = peakRssKb();
        std::printf("file %.1f MB, %lld lines, %zu entries\n", double(size) / 1e6, static_cast<long long>(lines), list.size());
        std::printf("floor (read + split lines) %lld ms; parse %lld ms; ratio %.2f (goal <= 3)\n", static_cast<long long>(floorMs),
                    static_cast<long long>(parseMs), floorMs > 0 ? double(parseMs) / double(floorMs) : 0.0);
        std::printf("peak resident memory after parsing %.1f MB (before reading: %.1f MB); ratio to the file %.2f (goal <= 2)\n",
                    double(peak) / 1024, double(before) / 1024, double(peak) * 1024 / double(size));
        clock.restart();
        // The list is given up here, so its entry count has to be printed before this.
        answers = PlaylistCatalogue::build(std::move(list));
        std::printf("catalogue (categories, series) %lld ms: %zu live, %zu film, %zu series categories; %lld series\n",
                    static_cast<long long>(clock.elapsed()), answers->liveCategories.size(), answers->movieCategories.size(),
                    answers->seriesCategories.size(), static_cast<long long>(answers->seriesOrder.size()));
    }
    // Each answer is released at the end of its pass, so two of them are not held at once.
    for (const char* action : {"get_live_categories", "get_live_streams", "get_vod_streams", "get_series"}) {
        clock.restart();
        const QByteArray list = answers->list(QString::fromLatin1(action));
        std::printf("%s: %.1f MB in %lld ms\n", action, double(list.size()) / 1e6, static_cast<long long>(clock.elapsed()));
    }
    std::printf("peak resident memory with the catalogue and a list answer %.1f MB; ratio to the file %.2f\n", double(peakRssKb()) / 1024,
                double(peakRssKb()) * 1024 / double(size));
    return 0;
}
