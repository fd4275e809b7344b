// Playlists as providers send them, messy ones included, and the archive addresses of their
// catch-up attributes.
#include "repository/playlist/CatchupAddress.h"
#include "repository/playlist/M3uPlaylist.h"
#include "support/DemoPanel.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#include <utility>

using namespace quorvel::playlist;

namespace {

// Failure messages are built with stream output, which std::string has and QString lacks.
std::string str(const QString& text) { return text.toStdString(); }

}  // namespace

// One playlist mixes the forms on purpose, so that a value leaking from one entry into the next
// would show. Attributes on the #EXTM3U line act as defaults: the first entry takes its catch-up
// mode, its two days and its shift of 1.5 from there, while the second has a shift of its own,
// which wins.
TEST(M3uPlaylist, AttributesTitlesGroupsNumbersAndKinds)
{
    // The text begins with a UTF-8 byte order mark and its lines end in CRLF. Neither may keep the
    // header from being recognised or end up inside a value.
    const QByteArray text =
        "\xEF\xBB\xBF#EXTM3U x-tvg-url=\"http://guide.example/a.xml.gz,http://guide.example/b.xml\" catchup=\"shift\" catchup-days=\"2\" tvg-shift=\"1,5\"\r\n"
        "#EXTINF:-1 tvg-id=\"news.uk\" tvg-name=\"News UK\" tvg-logo=\"http://logo.example/n.png\" tvg-chno=\"101\" group-title=\"News, World\",News UK, \"HD\"\r\n"
        "http://provider.example/live/u/p/11.ts\r\n"
        "\r\n"
        "# a comment line\r\n"
        "#EXTINF:0 tvg-id=sport.one tvg-shift=-2 group-title=Sport,Sport One\r\n"
        "#EXTVLCOPT:http-user-agent=Box/1.0\r\n"
        "#EXTVLCOPT:http-referrer=http://ref.example/\r\n"
        "http://provider.example/live/u/p/12.ts\r\n"
        "#EXTINF:-1,Music Box\r\n"
        "#EXTGRP:Music\r\n"
        "http://other.example/stream/music|User-Agent=Tuner%2F2&Referer=http://r.example/\r\n"
        "#EXTINF:-1 group-title=\"Films\",The Film (2020)\r\n"
        "http://provider.example/movie/u/p/501.mkv\r\n"
        "#EXTINF:-1 group-title=\"Shows\",Big Show S02 E05\r\n"
        "http://provider.example/series/u/p/901.mp4\r\n"
        "#EXTINF:-1 group-title=\"Shows\",Other.Show.s1e12.720p\r\n"
        "http://cdn.example/vod/other-show-1-12.mp4\r\n"
        "#EXTINF:-1 tvg-name=Radio\r\n"
        "relative/radio.aac\r\n";
    const Playlist list = parse(text, QUrl(QStringLiteral("http://provider.example/get.php?type=m3u")));
    ASSERT_TRUE(list.usable()) << str(list.error);
    // The one x-tvg-url attribute holds two addresses with a comma between them, which have to be
    // taken apart.
    EXPECT_EQ(list.guideAddresses, (QStringList{QStringLiteral("http://guide.example/a.xml.gz"), QStringLiteral("http://guide.example/b.xml")}));
    ASSERT_EQ(list.size(), 7u);

    const Entry news = list.entry(0);
    EXPECT_EQ(news.name, QStringLiteral("News UK, \"HD\""));  // commas and quotes in the title
    EXPECT_EQ(news.group, QStringLiteral("News, World"));
    EXPECT_EQ(news.guideId, QStringLiteral("news.uk"));
    EXPECT_EQ(news.guideName, QStringLiteral("News UK"));
    EXPECT_EQ(news.logo, QStringLiteral("http://logo.example/n.png"));
    EXPECT_EQ(news.number, 101);
    EXPECT_EQ(news.kind, EntryKind::Live);
    EXPECT_EQ(news.catchup.mode, QStringLiteral("shift"));  // from the header line
    EXPECT_EQ(news.catchup.days, 2);
    // 1.5 and -2 have exact binary forms, so comparing the floats with == doesn't depend on
    // rounding.
    EXPECT_EQ(news.guideShift, 1.5f);  // the header's shift, written with a decimal comma
    EXPECT_EQ(list.entry(1).guideShift, -2.0f);  // its own
    EXPECT_TRUE(news.headers.isEmpty());

    const Entry sport = list.entry(1);  // attributes without quotes, headers from #EXTVLCOPT
    EXPECT_EQ(sport.name, QStringLiteral("Sport One"));
    EXPECT_EQ(sport.group, QStringLiteral("Sport"));
    EXPECT_EQ(sport.guideId, QStringLiteral("sport.one"));
    EXPECT_EQ(sport.number, 2) << "no tvg-chno: its place among the live entries";
    // The player options http-user-agent and http-referrer are stored under the names of the HTTP
    // headers they stand for, the same names that the "|" form uses.
    EXPECT_EQ(sport.headers.value("User-Agent"), QByteArray("Box/1.0"));
    EXPECT_EQ(sport.headers.value("Referer"), QByteArray("http://ref.example/"));

    const Entry music = list.entry(2);  // #EXTGRP, headers after "|"
    EXPECT_EQ(music.group, QStringLiteral("Music"));
    EXPECT_EQ(music.address, QStringLiteral("http://other.example/stream/music"));
    // The part after "|" is read like a URL query: pairs joined by "&", with percent codes
    // decoded, so "Tuner%2F2" becomes "Tuner/2". It is also cut off the address.
    EXPECT_EQ(music.headers.value("User-Agent"), QByteArray("Tuner/2"));
    EXPECT_EQ(music.headers.value("Referer"), QByteArray("http://r.example/"));
    EXPECT_TRUE(list.entry(3).headers.isEmpty()) << "headers belong to their own entry";

    EXPECT_EQ(list.entry(3).kind, EntryKind::Movie);
    EXPECT_EQ(list.entry(3).name, QStringLiteral("The Film (2020)"));
    const Entry big = list.entry(4);
    EXPECT_EQ(big.kind, EntryKind::Episode);
    // The series name is the title up to the season mark, so "Big Show S02 E05" splits into "Big
    // Show", 2 and 5.
    EXPECT_EQ(big.series, QStringLiteral("Big Show"));
    EXPECT_EQ(big.season, 2);
    EXPECT_EQ(big.episode, 5);
    const Entry other = list.entry(5);  // a file extension, an "s1e12" name
    EXPECT_EQ(other.kind, EntryKind::Episode);
    // Dots in the title are read as blanks, and what follows the season mark, here "720p", is
    // dropped.
    EXPECT_EQ(other.series, QStringLiteral("Other Show"));
    EXPECT_EQ(other.season, 1);
    EXPECT_EQ(other.episode, 12);
    const Entry radio = list.entry(6);  // a relative address, named by tvg-name
    EXPECT_EQ(radio.address, QStringLiteral("http://provider.example/relative/radio.aac"));
    EXPECT_EQ(radio.name, QStringLiteral("Radio"));
    // Only live entries are counted for the number. News is the first even though it shows 101,
    // sport is 2 and music 3; the film and the two episodes are passed over, which makes the radio
    // 4.
    EXPECT_EQ(radio.number, 4);
}

// An id must not depend on what changes between two downloads. "One" differs in the password
// within its path and "Two" in its token, and both have moved, yet each keeps its id. The first
// playlist also holds "Two" twice: all three entries are kept, and one problem is noted.
TEST(M3uPlaylist, IdsStayStableAcrossReloadsAndDuplicatesStayApart)
{
    const QByteArray first = "#EXTM3U\n#EXTINF:-1,One\nhttp://p.example/live/user/old-pass/7.ts\n#EXTINF:-1 tvg-id=x,Two\nhttp://cdn.example/a?token=1\n"
                             "#EXTINF:-1 tvg-id=x,Two\nhttp://cdn.example/a?token=1\n";
    // The same playlist later: another password, other tokens, another order.
    const QByteArray later = "#EXTM3U\n#EXTINF:-1 tvg-id=x,Two\nhttp://cdn.example/a?token=2\n#EXTINF:-1,One\nhttp://p.example/live/user/new-pass/7.ts\n";
    const Playlist a = parse(first), b = parse(later);
    ASSERT_EQ(a.size(), 3u);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(a.entry(0).id, b.entry(1).id);
    EXPECT_EQ(a.entry(1).id, b.entry(0).id);
    EXPECT_NE(a.entry(1).id, a.entry(2).id) << "a duplicate gets an id of its own";
    EXPECT_EQ(a.problems.size(), 1);
}

// Entries are kept as places in the playlist's bytes: addresses in the plain form stay as they
// stand, every other form is read as a URL; ids find their entries again; broken UTF-8 is mended.
TEST(M3uPlaylist, AddressesIdsAndTextAsTheReadingKeepsThem)
{
    // The first two are in plain form. The rest each leave it in some way: capitals in scheme and
    // host, a blank, a percent code, a user and password, an IPv6 host, braces, and a port above
    // the limit of 65535.
    const char* addresses[] = {
        "http://p.example:8080/live/u/p/1.ts",
        "https://p.example/movie/u/p/2.mkv?token=a-b_c~d&x=1",
        "HTTP://P.Example/Live/3.ts",
        "http://p.example/my channel.ts",
        "http://p.example/a%20b/4.ts",
        "http://user:pw@p.example/5.ts",
        "http://[::1]:8000/6.ts",
        "http://p.example/{7}.ts",
        "http://p.example:99999/8.ts",
    };
    QByteArray text = "#EXTM3U\n";
    for (const char* address : addresses)
        text += QByteArray("#EXTINF:-1,") + address + "\n" + address + "\n";
    // Four fixed entries follow the addresses and are reached from `twice` below: two equal ones,
    // one with an empty title and one with broken UTF-8.
    text += "#EXTINF:-1 tvg-id=dup,Twice\nhttp://cdn.example/x\n#EXTINF:-1 tvg-id=dup,Twice\nhttp://cdn.example/x\n";
    text += "#EXTINF:-1,\nhttp://p.example/Folder/Named%20After%20Me.ts\n";
    // C3 opens a two-byte character, but 28 is a plain "(" and can't complete it, so C3 alone is
    // replaced and the "(" stays. E9 would need two more bytes, and the title ends there, so it is
    // replaced too.
    text += "#EXTINF:-1 group-title=\"Bad \xC3\x28 bytes\",Caf\xE9\nhttp://p.example/9.ts\n";
    const Playlist list = parse(text);
    ASSERT_TRUE(list.usable()) << str(list.error);
    // Counts the entries that were kept. It moves on just for addresses that have an entry, so it
    // can fall behind the loop over the addresses.
    size_t at = 0;
    for (const char* address : addresses) {
        // QUrl serves as the yardstick: an address it calls invalid or without a host must have no
        // entry, and the others must equal its fully encoded form. An address kept as plain bytes
        // is thus held to the same result as one read as a URL.
        const QUrl url = QUrl::fromEncoded(QByteArray(address), QUrl::TolerantMode);
        if (!url.isValid() || url.host().isEmpty())
            continue;  // left out, as a URL reading would
        // Has to come before entry(at), since a missing entry would make that index run past the
        // end.
        ASSERT_LT(at, list.size()) << address;
        EXPECT_EQ(str(list.entry(at).address), str(url.toString(QUrl::FullyEncoded))) << address;
        ++at;
    }
    const size_t twice = at;
    // The exact total shows that the addresses skipped above left nothing behind: the kept ones
    // plus the four fixed entries.
    ASSERT_EQ(list.size(), twice + 4);
    EXPECT_EQ(list.entry(twice).name, list.entry(twice + 1).name);
    EXPECT_TRUE(list.entry(twice + 1).id.endsWith(QStringLiteral("-2")));
    EXPECT_EQ(list.entry(twice + 2).name, QStringLiteral("Named After Me.ts")) << "named after the decoded path";
    EXPECT_EQ(list.entry(twice + 3).name, QStringLiteral("Caf\uFFFD"));
    EXPECT_EQ(list.entry(twice + 3).group, QStringLiteral("Bad \uFFFD( bytes"));

    // Goes from place to id and back for all entries. The equal pair matters most here, because
    // the id ending in "-2" must lead to the second of the two and not to the first.
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(list.indexOf(list.id(i)), std::optional<size_t>(i)) << str(list.id(i));
    const QString first = list.id(0);
    // Near misses of a real id must find nothing: a "-1" or "-2" suffix where there is no
    // duplicate, one letter too many, or a shortened id. The blank plus eleven characters makes
    // twelve, as long as the row of f, so that text can't be turned down for being shorter than
    // the row.
    for (const QString& unknown : {QString(), QStringLiteral("xyz"), first + QStringLiteral("-1"), first + QStringLiteral("-2"),
                                   first + QStringLiteral("x"), first.left(11), QStringLiteral("ffffffffffff"), QStringLiteral(" ") + first.left(11)})
        EXPECT_EQ(list.indexOf(unknown), std::nullopt) << str(unknown);
}

TEST(M3uPlaylist, BrokenAndHostileShapesEndInEntriesOrAClearMessage)
{
    // A row expects either entries with an empty error or no entry with a message.
    struct Case {
        const char* name;
        QByteArray text;
        size_t entries;
        const char* error;  // empty: usable
    };
    // Of the four entries with file, av, rtmp and https addresses, only the https one may stay.
    // The unclosed quote must not swallow the address on the next line. The PNG bytes are given
    // with their length of 16 because they contain zeros, at which a plain C string would end.
    const Case cases[] = {
        {"no #EXTM3U header", "#EXTINF:-1,A\nhttp://a.example/1.ts\n", 1, ""},
        {"an address without #EXTINF", "#EXTM3U\nhttp://a.example/live/1.ts\n", 1, ""},
        {"CR only and blank lines", "#EXTM3U\r\n\r\n#EXTINF:-1,A\r\nhttp://a.example/1.ts", 1, ""},
        {"an unclosed quote", "#EXTM3U\n#EXTINF:-1 tvg-name=\"open,A\nhttp://a.example/1.ts\n", 1, ""},
        {"local and other schemes left out", "#EXTM3U\n#EXTINF:-1,A\nfile:///etc/passwd\n#EXTINF:-1,B\nav://lavfi:sine\n#EXTINF:-1,C\nrtmp://a/b\n"
                                             "#EXTINF:-1,D\nhttps://a.example/ok.m3u8\n", 1, ""},
        {"an HTML page", "<!DOCTYPE html><html><body>Not found</body></html>", 0, "an HTML page came instead of the playlist"},
        {"not text", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 0, "this is not a text playlist"},
        {"empty", "", 0, "the playlist holds no entry that can be played"},
        {"only a header", "#EXTM3U\n", 0, "the playlist holds no entry that can be played"},
        {"a relative address without a base", "#EXTM3U\n#EXTINF:-1,A\nstream/1.ts\n", 0, "the playlist holds no entry that can be played"},
    };
    // Parsed without a base address, so the relative entry in the last row can't be resolved and
    // nothing playable remains.
    for (const Case& c : cases) {
        const Playlist list = parse(c.text);
        EXPECT_EQ(list.size(), c.entries) << c.name;
        EXPECT_EQ(str(list.error), std::string(c.error)) << c.name;
        EXPECT_LE(list.problems.size(), Playlist::kMaxProblems) << c.name;
    }
    // Many problems: the list of them stays short.
    QByteArray many = "#EXTM3U\n";
    // A thousand refused entries go well past the limit. The playable one after them must still be
    // found, so a full problem list ends the noting and not the reading.
    for (int i = 0; i < 1000; ++i)
        many += "#EXTINF:-1,x\nfile:///x\n";
    many += "#EXTINF:-1,ok\nhttp://a.example/1.ts\n";
    const Playlist bounded = parse(many);
    EXPECT_EQ(bounded.size(), 1u);
    EXPECT_EQ(bounded.problems.size(), Playlist::kMaxProblems);
}

// How the modes build an address: "append" adds the source to the live address; "shift" adds utc
// and lutc, with "&" if there is a query already and "?" if not. "flussonic" puts start and
// seconds into the file name, as in index-1767268800-1800.m3u8, keeping the query, but its MPEG-TS
// form carries the start alone. "xc" rebuilds the path from user, password, minutes, start time
// and id and ends it in .ts even if the live address had no extension; a path of another shape
// gives no address.
TEST(CatchupAddress, EachModeBuildsTheArchiveAddress)
{
    const qint64 start = 1767268800;  // 2026-01-01 12:00:00 UTC
    // Two hours after the start, and fixed like it, so that the expected addresses can be
    // constants: now is 1767276000.
    const qint64 now = start + 7200;
    // The braces fill mode, days and source in that order, which is not the order of the
    // parameters. Three days by default keep a start two hours back within the archive.
    auto entry = [](const char* address, const char* mode, const char* source = "", int days = 3) {
        Entry e;
        e.address = QString::fromLatin1(address);
        e.catchup = {QString::fromLatin1(mode), days, QString::fromLatin1(source)};
        return e;
    };
    struct Case {
        const char* name;
        Entry entry;
        int minutes;
        const char* expected;  // empty: none
    };
    // The placeholders in numbers: a 30-minute programme ends at 1767268800 + 1800 = 1767270600,
    // which is {utcend}. ${duration} is in seconds, so 60 minutes give 3600, while {duration:60}
    // divides by 60, so 45 minutes (2700 seconds) give 45. ${offset} is now minus start, 7200.
    const Case cases[] = {
        {"default", entry("http://a.example/live/1.m3u8", "default", "http://a.example/archive/1/{utc}/{utcend}/{Y}{m}{d}-{H}{M}{S}.ts"), 30,
         "http://a.example/archive/1/1767268800/1767270600/20260101-120000.ts"},
        {"default, $-forms", entry("http://a.example/1", "default", "http://a.example/tv?start=${start}&d=${duration}&o=${offset}&n=${now}"), 60,
         "http://a.example/tv?start=1767268800&d=3600&o=7200&n=1767276000"},
        {"append", entry("http://a.example/live/1.m3u8?tok=x", "append", "&utc={utc}&lutc={lutc}&dur={duration:60}"), 45,
         "http://a.example/live/1.m3u8?tok=x&utc=1767268800&lutc=1767276000&dur=45"},
        {"shift", entry("http://a.example/live/1.ts", "shift"), 10, "http://a.example/live/1.ts?utc=1767268800&lutc=1767276000"},
        {"shift with a query", entry("http://a.example/live/1.ts?t=1", "shift"), 10, "http://a.example/live/1.ts?t=1&utc=1767268800&lutc=1767276000"},
        {"flussonic HLS", entry("http://fl.example/ch1/index.m3u8?token=abc", "flussonic"), 30,
         "http://fl.example/ch1/index-1767268800-1800.m3u8?token=abc"},
        {"flussonic video HLS", entry("https://fl.example/ch1/video.m3u8", "flussonic"), 30, "https://fl.example/ch1/video-1767268800-1800.m3u8"},
        {"flussonic MPEG-TS", entry("http://fl.example/ch1/mpegts?token=abc", "flussonic"), 30, "http://fl.example/ch1/timeshift_abs-1767268800.ts?token=abc"},
        {"xc", entry("http://xc.example:8080/live/user/pass/42.ts", "xc"), 90, "http://xc.example:8080/timeshift/user/pass/90/2026-01-01:12-00/42.ts"},
        {"xc without /live", entry("http://xc.example/user/pass/42", "xc"), 60, "http://xc.example/timeshift/user/pass/60/2026-01-01:12-00/42.ts"},
        {"xc on another form", entry("http://xc.example/stream/abc.m3u8", "xc"), 60, ""},
        {"no catch-up", entry("http://a.example/1.ts", ""), 30, ""},
        {"default without a source", entry("http://a.example/1.ts", "default"), 30, ""},
        {"older than its days", entry("http://a.example/1.ts", "shift", "", 0), 30, "http://a.example/1.ts?utc=1767268800&lutc=1767276000"},
    };
    for (const Case& c : cases) {
        const auto address = archiveAddress(c.entry, start, c.minutes, now);
        // A missing address becomes an empty text here, to match the rows that expect none. The
        // row with 0 days does expect an address, so 0 does not mean an archive of no length.
        EXPECT_EQ(address.value_or(QString()), QString::fromLatin1(c.expected)) << c.name;
    }
    // Outside the archive's days, or not yet begun: none.
    EXPECT_FALSE(archiveAddress(entry("http://a.example/1.ts", "shift", "", 1), start, 30, start + 2 * 86400));
    // This start lies 60 seconds after now. The line above asks two days later for a channel that
    // keeps one day.
    EXPECT_FALSE(archiveAddress(entry("http://a.example/1.ts", "shift"), now + 60, 30, now));
}

// The demo panel hands its catalogue out as an M3U playlist, as real panels do; the command line
// reads it as the program does.
TEST(M3uPlaylist, TheDemoPanelsPlaylistReadsAsItsCatalogue)
{
    // Has to outlive the checks below, because the program and httpGet both fetch from its
    // address.
    quorvel::test::DemoPanel panel;
    // Runs the program to its end, for a minute at most, and returns its exit code and standard
    // output. Standard error isn't read, so the refused login at the end also shows that the
    // playlist command prints its error on standard output, unlike parse.
    auto cli = [](const QStringList& arguments) {
        QProcess process;
        process.start(QStringLiteral(QUORVEL_BIN_DIR "/quorvel-cli"), arguments);
        process.waitForFinished(60000);
        return std::pair{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
    };
    const QString address = panel.base() + QStringLiteral("/get.php?username=demo&password=demo&type=m3u_plus");
    // Asks for the archive of a programme that began an hour ago and lasted 30 minutes. The start
    // is taken from the clock so that it stays within the channels' archive days whenever the test
    // runs.
    const auto [code, out] = cli({QStringLiteral("playlist"), address, QStringLiteral("--entries"), QStringLiteral("--archive"),
                                  QString::number(QDateTime::currentSecsSinceEpoch() - 3600), QStringLiteral("30")});
    ASSERT_EQ(code, 0) << str(out);
    EXPECT_TRUE(out.startsWith(QStringLiteral("entries: "))) << str(out.left(200));
    EXPECT_TRUE(out.contains(QStringLiteral("(live 400, movies 300, episodes "))) << str(out.left(200));
    EXPECT_TRUE(out.contains(QStringLiteral(" in 40 series)"))) << str(out.left(200));
    EXPECT_TRUE(out.contains(QStringLiteral("guide: ") + panel.base() + QStringLiteral("/xmltv.php?username=demo&password=demo")));
    int withHeaders = 0, archived = 0;
    for (const QString& line : out.split(QLatin1Char('\n'))) {
        // Summary lines and JSON lines come mixed in the output. A summary line is no JSON and
        // yields an empty object, so it is skipped.
        const QJsonObject entry = QJsonDocument::fromJson(line.toUtf8()).object();
        if (entry.isEmpty())
            continue;
        if (entry[QStringLiteral("headers")].toObject()[QStringLiteral("User-Agent")].toString() == QLatin1String("DemoBox")) {
            ++withHeaders;
            // The stream itself refuses a request without the entry's header.
            EXPECT_TRUE(quorvel::test::httpGet(entry[QStringLiteral("address")].toString()).startsWith("this provider serves its own players only"));
        }
        // isString gives a bool, so this adds 1 for an entry with an archive address and 0 for one
        // without.
        archived += entry[QStringLiteral("archive")].isString();
    }
    // The panel has 400 live channels, and a tenth of them is 40.
    EXPECT_EQ(withHeaders, 40) << "every tenth channel";
    EXPECT_GT(archived, 0);

    // The same request with a wrong password: the refused download must end in exit code 1 and a
    // message, not in an empty playlist.
    const auto refused = cli({QStringLiteral("playlist"), panel.base() + QStringLiteral("/get.php?username=demo&password=wrong")});
    EXPECT_EQ(refused.first, 1);
    EXPECT_TRUE(refused.second.startsWith(QStringLiteral("error: the playlist could not be fetched"))) << str(refused.second);
}
