// The full programme guide from XMLTV: its times and the matching of its channels as tables, the
// reader over the shapes real guides come in (fed whole and a byte at a time), imports from the
// demo panel's guide (plain and compressed) into the SQLite store, and every kind of bad guide
// ending with a reason while the guide before stays whole.
#include "logic/guide/GuideAddress.h"
#include "logic/guide/GuideImport.h"
#include "repository/guide/GuideMatch.h"
#include "repository/guide/GuideStore.h"
#include "repository/guide/XmltvReader.h"
#include "repository/guide/XmltvTime.h"
#include "repository/api/HttpClient.h"
#include "support/DemoPanel.h"
#include "support/TempDataDir.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace quorvel;
using namespace quorvel::guide;

namespace {

// The texts in the table end in Z, so Qt reads them as UTC and the results do not depend on the
// time zone of the machine.
qint64 utc(const char* iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toSecsSinceEpoch(); }

TEST(XmltvTimes, FormsZonesAndShifts)
{
    struct Case {
        const char* text;
        std::optional<qint64> expected;
    };
    // An offset is taken away to reach UTC: 12:30 at +0100 is 11:30, and at -0530 it is 18:00.
    // Missing minutes and seconds count as zero, so 12, 10 and 8 digits are complete forms, while
    // 9 digits end in the middle of the hour and are refused.
    const Case cases[] = {
        {"20240301123000 +0000", utc("2024-03-01T12:30:00Z")},
        {"20240301123000 +0100", utc("2024-03-01T11:30:00Z")},
        {"20240301123000 -0530", utc("2024-03-01T18:00:00Z")},
        {"20240301123000+0200", utc("2024-03-01T10:30:00Z")},
        {"20240301123000 +02:00", utc("2024-03-01T10:30:00Z")},
        {"20240301123000", utc("2024-03-01T12:30:00Z")},  // no zone: UTC
        {"202403011230", utc("2024-03-01T12:30:00Z")},
        {"2024030112", utc("2024-03-01T12:00:00Z")},
        {"20240301", utc("2024-03-01T00:00:00Z")},
        {"  20240229235959 Z ", utc("2024-02-29T23:59:59Z")},
        {"20230229000000 +0000", std::nullopt},  // no 29 February that year
        {"20240301123000 EST", std::nullopt},    // a zone name: offset unknown
        {"20240301123000 +2500", std::nullopt},
        {"2024-03-01 12:30", std::nullopt},
        {"", std::nullopt},
        {"202403011", std::nullopt},
    };
    // Optionals are compared, so a refused text has to give no value at all. A zero would be a
    // real moment in 1970.
    for (const Case& c : cases)
        EXPECT_EQ(parseXmltvTime(c.text), c.expected) << c.text;

    // Hours become seconds, with a point or a comma as the decimal sign: -1.5 gives -5400 and
    // "0,5" gives 1800. Text that is no number gives nothing and not 0, so a caller can tell it
    // from a shift of zero.
    EXPECT_EQ(parseShiftHours("2"), 7200);
    EXPECT_EQ(parseShiftHours("-1.5"), -5400);
    EXPECT_EQ(parseShiftHours("+3"), 10800);
    EXPECT_EQ(parseShiftHours("0,5"), 1800);
    EXPECT_EQ(parseShiftHours("abc"), std::nullopt);
    EXPECT_EQ(parseShiftHours(""), std::nullopt);
}

TEST(GuideMatching, IdThenTvgNameThenNameIgnoringCaseAndSpaces)
{
    // The catalogue goes in first. A row holds the stream id, the guide id, the tvg-name and the
    // name, and the later fields matter when the earlier ones find nothing: "a" is found by its id
    // although no guide channel is called "Anything", while the id of "c" is not in the guide and
    // its tvg-name decides.
    GuideMatch match({
        {QStringLiteral("a"), QStringLiteral("bbc.one.uk"), QString(), QStringLiteral("Anything")},   // id
        {QStringLiteral("b"), QStringLiteral("  BBC.One.UK "), QString(), QString()},                 // id, case and spaces
        {QStringLiteral("c"), QStringLiteral("missing.id"), QStringLiteral("Sky_News  HD"), QString()},  // tvg-name, "_" as space
        {QStringLiteral("d"), QString(), QString(), QStringLiteral("  das erste ")},                  // name
        {QStringLiteral("e"), QString(), QStringLiteral("Nothing Like It"), QStringLiteral("Nowhere")},  // none
        {QStringLiteral("f"), QStringLiteral("id with spaces"), QString(), QString()},                // an id with spaces
        {QStringLiteral("g"), QString(), QString(), QStringLiteral("ZDF")},                           // the second display name
    });
    match.addGuideChannel(QStringLiteral("bbc.one.uk"), {QStringLiteral("BBC One")});
    match.addGuideChannel(QStringLiteral("sky"), {QStringLiteral("Sky News HD")});
    match.addGuideChannel(QStringLiteral("ard"), {QStringLiteral("Das Erste")});
    // Without a display name this guide channel can be found by its id alone, so the spaces inside
    // the id have to be kept.
    match.addGuideChannel(QStringLiteral("id with spaces"), {});
    match.addGuideChannel(QStringLiteral("zdf.de"), {QStringLiteral("Zweites Deutsches Fernsehen"), QStringLiteral("zdf")});
    // Called after the last guide channel: that "missing.id" is absent, and so that "c" has to
    // fall back to its tvg-name, is known only once the whole list has been seen.
    match.resolve();
    // Joins the stream ids in the order in which they are returned, so "a,b" also fixes that order
    // as the catalogue's.
    const auto ids = [&](const char* guideId) {
        QStringList out;
        for (const MatchedChannel& m : match.matchesOf(QString::fromLatin1(guideId)))
            out << m.streamId;
        return out.join(QLatin1Char(','));
    };
    EXPECT_EQ(ids("bbc.one.uk"), QStringLiteral("a,b"));  // several catalogue channels share one
    EXPECT_EQ(ids("sky"), QStringLiteral("c"));
    EXPECT_EQ(ids("ard"), QStringLiteral("d"));
    EXPECT_EQ(ids("id with spaces"), QStringLiteral("f"));
    EXPECT_EQ(ids("zdf.de"), QStringLiteral("g"));
    // Six of the seven rows: "e" has names the guide does not know and stays without a match.
    EXPECT_EQ(match.matchedCount(), 6);
}

TEST(GuideAddresses, TypedAddressesAndHowTheyAreShown)
{
    struct Case {
        const char* typed;
        QStringList expected;  // empty: refused
        const char* bad;
    };
    // Commas, spaces and line breaks all separate addresses, and a repeated one is kept once. One
    // bad entry refuses the whole list, even after a good one, and is handed back as the culprit.
    // A list of separators alone is refused too, with nothing to blame.
    const Case cases[] = {
        {"http://epg.example/guide.xml.gz", {QStringLiteral("http://epg.example/guide.xml.gz")}, ""},
        {" https://a.example/x.xml , http://b.example/y.xml\n/home/me/epg.xml ",
         {QStringLiteral("https://a.example/x.xml"), QStringLiteral("http://b.example/y.xml"), QStringLiteral("/home/me/epg.xml")}, ""},
        {"http://a.example/x.xml,http://a.example/x.xml", {QStringLiteral("http://a.example/x.xml")}, ""},  // once
        {"ftp://epg.example/guide.xml", {}, "ftp://epg.example/guide.xml"},
        {"http://a.example/x.xml epg.xml", {}, "epg.xml"},  // a relative file
        {"http:///nohost.xml", {}, "http:///nohost.xml"},
        {"file:///home/me/epg.xml", {QStringLiteral("/home/me/epg.xml")}, ""},
        {"  ,  ", {}, ""},
    };
    for (const Case& c : cases) {
        QString bad;
        const auto parsed = guide::parseGuideAddresses(QString::fromUtf8(c.typed), &bad);
        // An empty expectation stands for a refusal, which is an empty optional and not an empty
        // list.
        if (c.expected.isEmpty()) {
            EXPECT_FALSE(parsed) << c.typed;
            EXPECT_EQ(bad, QString::fromUtf8(c.bad)) << c.typed;
        } else {
            ASSERT_TRUE(parsed) << c.typed;
            EXPECT_EQ(*parsed, c.expected) << c.typed;
        }
    }
    // Shown without an account, a password or a query.
    EXPECT_EQ(guide::shownGuideAddress(QStringLiteral("http://panel.tv:8080/xmltv.php?username=u&password=secret")), QStringLiteral("http://panel.tv:8080/xmltv.php"));
    // With more than one folder the middle of the path gives way to an ellipsis, and the host and
    // the file name stay. The path of one part in the case above is shown whole, with its port. A
    // local file is shown by its name, so the user's folders do not appear.
    EXPECT_EQ(guide::shownGuideAddress(QStringLiteral("https://user:pw@epg.example/a/b/guide.xml.gz?token=t")), QStringLiteral("https://epg.example/…/guide.xml.gz"));
    EXPECT_EQ(guide::shownGuideAddress(QStringLiteral("/home/me/guides/epg.xml")), QStringLiteral("epg.xml"));
}

TEST(EpisodeNumbers, BothSystems)
{
    // The xmltv_ns system counts from zero and the result from one, so "1.4." is season 2, episode
    // 5.
    EXPECT_EQ(parseEpisodeNumber(QStringLiteral("xmltv_ns"), QStringLiteral("1.4.")), std::make_pair(2, 5));
    // The number after a slash is a total and is left out: "9/12" is read as 9 and gives episode
    // 10. Spaces around the parts do not matter.
    EXPECT_EQ(parseEpisodeNumber(QStringLiteral("xmltv_ns"), QStringLiteral(" 0 . 9/12 . 0/1")), std::make_pair(1, 10));
    // An empty part gives 0, which is free to mean "not known" because real numbers start at one.
    EXPECT_EQ(parseEpisodeNumber(QStringLiteral("xmltv_ns"), QStringLiteral(".3.")), std::make_pair(0, 4));
    EXPECT_EQ(parseEpisodeNumber(QStringLiteral("onscreen"), QStringLiteral("S02E07")), std::make_pair(2, 7));
    EXPECT_EQ(parseEpisodeNumber(QStringLiteral("onscreen"), QStringLiteral("s1 e12")), std::make_pair(1, 12));
    EXPECT_EQ(parseEpisodeNumber(QStringLiteral("onscreen"), QStringLiteral("E5")), std::make_pair(0, 5));
    // A system that is not understood gives no numbers, even though digits could be picked out of
    // its text.
    EXPECT_EQ(parseEpisodeNumber(QStringLiteral("dd_progid"), QStringLiteral("EP012345.0001")), std::make_pair(0, 0));
}

// A guide in the shapes real ones come in.
const QByteArray kShapes =
    "<tv generator-info-name='x'>\r\n"
    "<channel id='one'><display-name lang='en'>One</display-name><display-name>1</display-name></channel>\r\n"
    "<channel id=\"two words\"><display-name>Two &amp; Co</display-name><icon src=\"http://x/2.png\"/></channel>\r\n"
    "<programme start='20240301100000 +0100' stop='20240301110000 +0100' channel='one'>\r\n"
    "  <title lang='en'>Morning</title><title lang='de'>Morgen</title>\r\n"
    "  <sub-title lang='de'>Teil 1</sub-title><desc>Caf&eacute; &amp; more&nbsp;here</desc>\r\n"
    "  <category lang='en'>News</category><episode-num system='onscreen'>S01E02</episode-num>\r\n"
    "</programme>\r\n"
    "<programme start=\"20240301110000 +0100\" channel=\"one\"><title>No stop</title></programme>\r\n"
    "<programme start=\"20240301120000 +0100\" stop=\"20240301130000 +0100\" channel=\"one\"><title>Noon</title></programme>\r\n"
    "<programme start=\"20240301100000\" stop=\"20240301090000\" channel=\"two words\"><title>Reversed</title></programme>\r\n"
    "<programme start=\"20240301100000 CET\" stop=\"20240301110000 CET\" channel=\"two words\"><title>Named zone</title></programme>\r\n"
    "<programme start=\"20240301100000\" stop=\"20240301110000\" channel=\"two words\"><title>Fine</title></programme>\r\n"
    "<programme start=\"20240301100000\" stop=\"20240301110000\" channel=\"nobody\"><title>Unlisted</title></programme>\r\n"
    "</tv>\r\n";

// What one pass of the reader delivered. It counts as read only if "ok" is set; after a failure
// the lists may hold what came before the fault.
struct ReadGuide {
    std::vector<GuideChannelEntry> channels;
    std::vector<GuideProgramme> programmes;
    bool ok = false;
    QString error;
};

// Feeds the bytes in pieces of the given size, as a network would deliver them, and collects the
// result. The default language is German because the sample guide has titles in English and
// German, so a reader that just takes the first title is found out.
ReadGuide readAll(const QByteArray& bytes, int chunk, const QString& language = QStringLiteral("de"))
{
    ReadGuide out;
    XmltvReader reader(language);
    // Both handlers are set before the first feed(), since entries are handed over while bytes are
    // still coming in. They move each entry into "out", which outlives the reader.
    reader.onChannel = [&](GuideChannelEntry c) { out.channels.push_back(std::move(c)); };
    reader.onProgramme = [&](GuideProgramme p) { out.programmes.push_back(std::move(p)); };
    bool fed = true;
    // Stops at the first refused piece. The last piece is cut to what is left: 10 bytes in chunks
    // of 7 go in as 7 and 3.
    for (qsizetype at = 0; at < bytes.size() && fed; at += chunk)
        fed = reader.feed(QByteArrayView(bytes).sliced(at, std::min<qsizetype>(chunk, bytes.size() - at)));
    // finish() is called only if all pieces were taken, and it is needed for success: a guide that
    // stops in the middle has no wrong byte in it, so only the end of the input shows that it is
    // cut short.
    out.ok = fed && reader.finish();
    out.error = reader.error();
    return out;
}

// Uses the gzip program, which has to be installed where the tests run, so the reader meets the
// output of a separate implementation. With -c the result goes to standard output and no second
// file is written.
QByteArray gzipped(const QByteArray& plain)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("g"));
    test::writeFile(path, plain);
    QProcess gzip;
    gzip.start(QStringLiteral("gzip"), {QStringLiteral("-c"), path});
    gzip.waitForFinished();
    return gzip.readAllStandardOutput();
}

TEST(XmltvReading, RealShapesWholeOrAByteAtATimePlainOrCompressed)
{
    // Fed one byte at a time, the guide is split inside tags, entities and line ends, so any state
    // the reader fails to carry over shows up. The last pair joins two gzip members, which the
    // format allows: reading has to go on after the first, and the comment in the second is valid
    // XML after the root element.
    for (const auto& [bytes, chunk] : {std::pair{kShapes, int(kShapes.size())}, std::pair{kShapes, 1}, std::pair{gzipped(kShapes), 7},
                                        std::pair{gzipped(kShapes) + gzipped("<!-- a second member -->"), 1000}}) {
        const ReadGuide guide = readAll(bytes, chunk);
        ASSERT_TRUE(guide.ok) << guide.error.toStdString() << " chunk " << chunk;
        ASSERT_EQ(guide.channels.size(), 2u);
        EXPECT_EQ(guide.channels[0].displayNames, (QStringList{QStringLiteral("One"), QStringLiteral("1")}));
        EXPECT_EQ(guide.channels[1].id, QStringLiteral("two words"));
        EXPECT_EQ(guide.channels[1].displayNames, QStringList{QStringLiteral("Two & Co")});
        EXPECT_EQ(guide.channels[1].icon, QStringLiteral("http://x/2.png"));
        // The reader passes on all seven programmes, also the one that ends before it starts and
        // the one with a named zone. Dropping those is left to the import, which counts them with
        // a reason.
        ASSERT_EQ(guide.programmes.size(), 7u);
        const GuideProgramme& first = guide.programmes[0];
        EXPECT_EQ(first.title, QStringLiteral("Morgen"));  // the language asked for
        EXPECT_EQ(first.subTitle, QStringLiteral("Teil 1"));
        // &eacute; and &nbsp; are HTML names that XML itself does not define, yet guides contain
        // them. A strict parser would stop here.
        EXPECT_EQ(first.description, QString::fromUtf8("Caf\u00e9 & more here"));
        // The category is given in English alone, so it is used although German was asked for: a
        // text in another language is better than none.
        EXPECT_EQ(first.category, QStringLiteral("News"));
        EXPECT_EQ(first.season, 1);
        EXPECT_EQ(first.episode, 2);
        // A missing stop is left empty here. The end can be worked out from the next programme of
        // the channel, which the import does.
        EXPECT_TRUE(guide.programmes[1].stop.isEmpty());
    }
    // Another language: the first of each text.
    EXPECT_EQ(readAll(kShapes, 64, QStringLiteral("fr")).programmes[0].title, QStringLiteral("Morning"));
    // No declaration, no root attributes, one line.
    EXPECT_TRUE(readAll("<tv><channel id=\"a\"><display-name>A</display-name></channel></tv>", 3).ok);
}

TEST(XmltvReading, WhatIsNoGuideSaysWhy)
{
    struct Case {
        QByteArray bytes;
        const char* says;
    };
    const QByteArray plain = kShapes;
    const QByteArray compressed = gzipped(kShapes);
    // The first group of guides is wrong from the start, the others break off or go bad on the
    // way. Half a guide is "cut short", but half a guide followed by "<<" is "broken", because
    // that cannot be continued. Taking 12 bytes off the compressed guide removes the 8-byte gzip
    // trailer and the end of the data; keeping 20 bytes leaves the header whole, so the damage
    // lies in the data.
    const Case cases[] = {
        {"<!DOCTYPE html><html><body>Not found</body></html>", "not an XMLTV guide"},
        {"<html><head><title>404</title></head></html>", "not an XMLTV guide (it starts with <html>)"},
        {plain.left(plain.size() / 2), "cut short"},
        {plain.left(plain.size() / 2) + "<</tv>", "broken at line"},
        {compressed.left(compressed.size() - 12), "cut short"},
        {compressed.left(20) + QByteArray(50, 'x'), "damaged"},
        {"", "empty"},
        {"{\"epg_listings\":[]}", "not an XMLTV guide"},
    };
    for (const Case& c : cases) {
        // Pieces of 100 bytes let some guides fail while being fed and others in finish(). The
        // empty one is never fed at all, so its message has to come from finish().
        const ReadGuide guide = readAll(c.bytes, 100);
        EXPECT_FALSE(guide.ok) << c.says;
        EXPECT_TRUE(guide.error.contains(QLatin1String(c.says))) << guide.error.toStdString() << " / " << c.says;
    }
    // One element larger than the bound.
    XmltvReader reader(QStringLiteral("en"));
    // The description is left open, so all the filler below belongs to one element that never
    // ends.
    ASSERT_TRUE(reader.feed("<tv><programme channel=\"a\" start=\"20240101000000\"><desc>"));
    const QByteArray filler(1024 * 1024, 'a');
    bool fed = true;
    // Offers up to 20 MiB and stops at the first refusal. The reader has to give up within that
    // amount instead of collecting text until memory runs out.
    for (int i = 0; i < 20 && fed; ++i)
        fed = reader.feed(filler);
    EXPECT_FALSE(fed);
    EXPECT_TRUE(reader.error().contains(QLatin1String("larger than"))) << reader.error().toStdString();
}

// Gives each test its own panel and storage directory. A test imports through import() and then
// opens the store at the same path to see what an import really left there.
class GuideImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        data_.openContainers();
        // Just the path is chosen here. No guide exists until an import succeeds, and the test of
        // cancelling relies on that.
        store_ = QDir(data_.path()).filePath(QStringLiteral("guide.sqlite"));
    }
    // The question mark and the account are already in place, so further parameters have to begin
    // with "&".
    QString panelGuide(const QString& path, const QString& extra = {}) const
    {
        return panel_.base() + path + QStringLiteral("?username=demo&password=demo") + extra;
    }
    // Runs an import to its end and returns its report. The path is copied first because the call
    // takes its arguments by move and store_ is needed again afterwards. While it waits an event
    // loop runs, so timers set before the call can fire during the import.
    GuideImportReport import(QStringList sources, GuideImporter::Options options = {}, GuideSourceLimits limits = {})
    {
        QString path = store_;
        return QCoro::waitFor(importGuides(std::move(sources), std::move(path), std::move(options), limits));
    }
    test::TempDataDir data_;
    test::DemoPanel panel_;
    QString store_;
};

TEST_F(GuideImport, TheDemoPanelsGuidePlainAndCompressedWithAndWithoutACatalogue)
{
    // Without a catalogue every guide channel is kept; two days back, one ahead, half-hours.
    const GuideImportReport plain = import({panelGuide(QStringLiteral("/xmltv.php"), QStringLiteral("&days_back=2&days_ahead=1"))});
    ASSERT_TRUE(plain.ok) << plain.error.toStdString();
    EXPECT_EQ(plain.guideChannels, 400);
    EXPECT_EQ(plain.keptChannels, 400);
    // Two days back and one ahead make 3 days of 48 half-hours, that is 144 programmes a channel
    // and 57600 for 400 channels.
    EXPECT_EQ(plain.programmesKept, 400 * 3 * 48);
    EXPECT_TRUE(plain.dropped.isEmpty());
    GuideStore store(store_);
    EXPECT_EQ(store.programmeCount(), 400 * 3 * 48);
    const auto programmes = store.guideChannelProgrammes(QStringLiteral("ch1.demo"));
    ASSERT_EQ(programmes.size(), 3u * 48);
    // Starts at 1 to compare each programme with the one before it: the day has neither gaps nor
    // overlaps.
    for (size_t i = 1; i < programmes.size(); ++i)
        EXPECT_EQ(programmes[i].start, programmes[i - 1].stop);
    EXPECT_FALSE(programmes[0].title.isEmpty());
    EXPECT_EQ(programmes[0].stop - programmes[0].start, 1800);

    // The compressed guide against the catalogue of a playlist-like list: matched by id, by
    // tvg-name and by name, shifted where asked, and the past beyond the archive window dropped.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    GuideImporter::Options options;
    options.language = QStringLiteral("de");
    // One day is kept while the guide asked for below goes back three, so there is certain to be
    // something older to drop.
    options.keepFrom = now - 86400;
    // The rows cover the ways to match: by id, by id in another case with a shift of one hour, by
    // tvg-name after an unknown id, by name alone, and not at all. Rows 2 and 3 are completed
    // below by their index, so their places in the list matter.
    options.catalogue = {
        {QStringLiteral("1"), QStringLiteral("ch1.demo"), QString(), QString()},
        {QStringLiteral("1-shifted"), QStringLiteral("CH1.DEMO"), QString(), QString(), 3600},
        {QStringLiteral("3"), QStringLiteral("unknown"), QStringLiteral("999"), QString()},
        {QStringLiteral("5"), QString(), QString(), QString()},
        {QStringLiteral("6"), QStringLiteral("gone"), QString(), QStringLiteral("no such channel")},
    };
    // Channel 5 has no guide id in the panel: the guide lists it by its name.
    QUrl streamsAddress(panel_.base() + QStringLiteral("/player_api.php?username=demo&password=demo&action=get_live_streams"));
    // The name of channel 5 is asked from the panel itself, so the test does not depend on how the
    // panel names its channels.
    const HttpResponse streams = QCoro::waitFor(HttpClient::instance().get(std::move(streamsAddress), true));
    const QJsonArray list = QJsonDocument::fromJson(streams.body).array();
    // The stream id is turned to text through a variant, so a number and a string both compare
    // equal to "5". The name is put in capitals to show that case does not count.
    for (const QJsonValue& c : list)
        if (c[QStringLiteral("stream_id")].toVariant().toString() == QLatin1String("5"))
            options.catalogue[3].name = c[QStringLiteral("name")].toString().toUpper();
    // Channel 3's tvg-name is the second display name the guide gives channels with ids divisible by 7: use channel 7.
    options.catalogue[2].tvgName = QStringLiteral("7");
    const GuideImportReport compressed =
        import({panelGuide(QStringLiteral("/xmltv.xml.gz"), QStringLiteral("&days_back=3&days_ahead=1"))}, options);
    ASSERT_TRUE(compressed.ok) << compressed.error.toStdString();
    // Four rows match but three guide channels are kept, because "1" and "1-shifted" share the
    // same one. The programmes are not doubled for it; the shift belongs to the catalogue channel.
    EXPECT_EQ(compressed.matchedCatalogueChannels, 4);
    EXPECT_EQ(compressed.keptChannels, 3);  // ch1, ch7 (by its second display name), name-5
    EXPECT_GT(compressed.dropped.value(QStringLiteral("its channel matches no catalogue channel")), 0);
    EXPECT_GT(compressed.dropped.value(QStringLiteral("older than the archive window")), 0);
    // The store was opened on the guide of the first import, so it has to be opened again to read
    // the new one.
    store.reopen();
    EXPECT_TRUE(store.describes(QStringLiteral("5")));
    EXPECT_FALSE(store.describes(QStringLiteral("6")));
    const auto window = store.programmes(QStringLiteral("1"), now, now + 3 * 3600);
    const auto shifted = store.programmes(QStringLiteral("1-shifted"), now, now + 3 * 3600);
    ASSERT_FALSE(window.empty());
    // A window also returns the programme that is already running when it opens, so the first one
    // starts at or before "now" and ends after it.
    EXPECT_LE(window.front().start, now);
    EXPECT_GT(window.front().stop, now);
    ASSERT_FALSE(shifted.empty());
    // The shift moves every programme an hour later.
    const auto unshifted = store.programmes(QStringLiteral("1"), shifted.front().start - 3600, shifted.front().start - 3600 + 1);
    // A moment shown at 13:00 on the shifted channel is 12:00 on the plain one, so the lookup goes
    // back 3600 seconds. The window is one second wide to catch just the programme that starts
    // then, and the titles have to agree.
    ASSERT_FALSE(unshifted.empty());
    EXPECT_EQ(unshifted.front().title, shifted.front().title);
    // The end is compared and not the start: a programme that began before the limit but was still
    // running then belongs to the kept part.
    EXPECT_GE(store.guideChannelProgrammes(QStringLiteral("ch1.demo")).front().stop, options.keepFrom);
}

TEST_F(GuideImport, BadGuidesEndWithAReasonAndKeepTheGuideBefore)
{
    const GuideImportReport first = import({panelGuide(QStringLiteral("/xmltv.php"), QStringLiteral("&days_back=0&days_ahead=1&channels=20"))});
    ASSERT_TRUE(first.ok) << first.error.toStdString();
    // The store is a temporary that is closed at the end of this line, so the test does not hold
    // the file open while later imports try to replace it.
    const qint64 kept = GuideStore(store_).programmeCount();
    ASSERT_EQ(kept, 20 * 48);

    QTemporaryDir files;
    const QString broken = files.filePath(QStringLiteral("broken.xml"));
    // The fault is put after the first 700 bytes, so the reader has already delivered valid
    // entries when it meets it. Those must not reach the stored guide.
    test::writeFile(broken, kShapes.left(700) + "<programme <<<" + kShapes.mid(700));
    // Tight limits for the guides that never end or never come, so that these cases fail in
    // seconds. The others run with the defaults.
    GuideSourceLimits small;
    small.maxBodyBytes = 4 * 1024 * 1024;
    small.silenceMs = 3000;
    // "says" is used as a regular expression, which lets one case accept either of two messages
    // with "|".
    struct Case {
        QStringList sources;
        const char* says;
        GuideSourceLimits limits;
    };
    const Case cases[] = {
        {{panel_.base() + QStringLiteral("/fault/html/xmltv.php?username=demo&password=demo")}, "not an XMLTV guide", {}},
        {{panel_.base() + QStringLiteral("/fault/status=404/xmltv.php?username=demo&password=demo")}, "status 404", {}},
        {{panelGuide(QStringLiteral("/xmltv.php")).replace(QStringLiteral("password=demo"), QStringLiteral("password=wrong"))}, "status 401", {}},
        {{panel_.base() + QStringLiteral("/fault/drop=30000/xmltv.xml.gz?username=demo&password=demo")}, "cut short", {}},
        {{panel_.base() + QStringLiteral("/fault/drop=300000/xmltv.php?username=demo&password=demo")}, "cut short", {}},
        {{broken}, "broken at line", {}},
        {{panel_.base() + QStringLiteral("/blob/2147483648.bin")}, "larger than", {}},
        {{panelGuide(QStringLiteral("/xmltv.php"), QStringLiteral("&endless=1"))}, "larger than", small},
        {{panel_.base() + QStringLiteral("/fault/stall=10/xmltv.php?username=demo&password=demo")}, "too slowly|no answer within", small},  // which comes first depends on timing
        {{files.filePath(QStringLiteral("missing.xml"))}, "cannot be read", {}},
        {{QStringLiteral("ftp://127.0.0.1/guide.xml")}, "must be http, https or a file", {}},
        // One good source and one bad: nothing of either is kept.
        {{panelGuide(QStringLiteral("/xmltv.php"), QStringLiteral("&days_ahead=1&channels=5")), panel_.base() + QStringLiteral("/fault/status=500/xmltv.php")},
         "status 500", {}},
    };
    // The cases run one after another on the same stored guide, so the count also shows that a
    // series of failures does not wear it down.
    for (const Case& c : cases) {
        const GuideImportReport report = import(c.sources, {}, c.limits);
        EXPECT_FALSE(report.ok) << c.says;
        EXPECT_TRUE(report.error.contains(QRegularExpression(QString::fromUtf8(c.says)))) << report.error.toStdString() << " / " << c.says;
        EXPECT_FALSE(report.error.contains(QLatin1String("password=demo"))) << "no password in a message";
        // Opened anew in each round, to read what is on disk after the failure.
        GuideStore store(store_);
        EXPECT_EQ(store.programmeCount(), kept) << c.says;
        // The import works in a side file next to the store. It has to be gone after a failure
        // too, or the remains would pile up beside the guide.
        EXPECT_FALSE(QFile::exists(store_ + QStringLiteral(".importing"))) << c.says;
    }

    // Programmes that cannot be placed are dropped with their reason; the rest are kept.
    const QString shapes = files.filePath(QStringLiteral("shapes.xml"));
    test::writeFile(shapes, kShapes);
    const GuideImportReport report = import({shapes});
    ASSERT_TRUE(report.ok) << report.error.toStdString();
    EXPECT_EQ(report.dropped.value(QStringLiteral("stop before start")), 1);
    EXPECT_EQ(report.dropped.value(QStringLiteral("unreadable start time")), 1);
    // Seven programmes are read and two dropped, one reversed and one with a named zone, which
    // leaves five.
    EXPECT_EQ(report.programmesKept, 5);  // the one without a stop ends where the next begins
    GuideStore store(store_);
    const auto one = store.guideChannelProgrammes(QStringLiteral("one"));
    ASSERT_EQ(one.size(), 3u);
    EXPECT_EQ(one[1].title, QStringLiteral("No stop"));
    // "No stop" begins at 11:00 and is given the start of "Noon", 12:00, as its end.
    EXPECT_EQ(one[1].stop, one[2].start);
    EXPECT_EQ(store.guideChannelProgrammes(QStringLiteral("nobody")).size(), 1u);  // no catalogue: kept under its id
}

// A cancel ends an import soon, whether bytes flow (an endless guide) or none come (a stalled
// server), and keeps the guide before.
TEST_F(GuideImport, ACancelEndsTheImportAtOnce)
{
    // The two sources test different waits: in the first the flag has to be noticed between pieces
    // of data, in the second while nothing arrives that could prompt a look at it.
    for (const QString& source : {panelGuide(QStringLiteral("/xmltv.php"), QStringLiteral("&endless=1")),
                                  panel_.base() + QStringLiteral("/fault/stall=30/xmltv.php?username=demo&password=demo")}) {
        GuideImporter::Options options;
        // Shared and atomic, because the timer sets it while the import reads it, and neither has
        // to know how long the other lives.
        options.cancelled = std::make_shared<std::atomic<bool>>(false);
        // The timer keeps its own copy of the pointer, since the options are moved into the import
        // below. It fires in the event loop that import() runs while waiting.
        QTimer::singleShot(500, [flag = options.cancelled] { *flag = true; });
        QElapsedTimer clock;
        clock.start();
        const GuideImportReport report = import({source}, std::move(options));
        EXPECT_FALSE(report.ok);
        EXPECT_TRUE(report.error.contains(QLatin1String("cancelled"))) << report.error.toStdString();
        EXPECT_LT(clock.elapsed(), 10000) << "well before any time-out";
        EXPECT_FALSE(QFile::exists(store_)) << "nothing was there before, nothing is now";
    }
}

// The command line imports the demo panel's guide against its playlist, as the program does, and
// lists one guide channel's programmes in time order.
TEST_F(GuideImport, TheCommandLineCountsAndListsAChannel)
{
    // Runs the command line with the environment of this process and returns its exit code and
    // standard output. It may take up to two minutes, as a run loads a whole guide.
    auto cli = [](const QStringList& arguments) {
        QProcess process;
        process.start(QStringLiteral(QUORVEL_BIN_DIR "/quorvel-cli"), arguments);
        process.waitForFinished(120000);
        return std::pair{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
    };
    const QString guide = panelGuide(QStringLiteral("/xmltv.xml.gz"), QStringLiteral("&days_back=1&days_ahead=1"));
    const QString playlist = panel_.base() + QStringLiteral("/get.php?username=demo&password=demo&type=m3u_plus");
    // The guide goes back one day but none is to be kept, so there are past programmes to drop and
    // the last line checked below has to appear.
    const auto [code, out] = cli({QStringLiteral("guide"), guide, QStringLiteral("--playlist"), playlist, QStringLiteral("--days-back"), QStringLiteral("0")});
    ASSERT_EQ(code, 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("guide channels: 400\n"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("channels kept: 400\n"))) << out.toStdString();  // by id, and by name where the panel has no id
    EXPECT_TRUE(out.contains(QStringLiteral("catalogue channels matched: 400 of 400\n"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("dropped, older than the archive window: "))) << out.toStdString();

    // Without a playlist no catalogue narrows the guide, and a channel is asked for by its guide
    // id. The output is one JSON object on each line.
    const auto [listed, lines] = cli({QStringLiteral("guide"), guide, QStringLiteral("--channel"), QStringLiteral("ch2.demo")});
    ASSERT_EQ(listed, 0) << lines.toStdString();
    qint64 last = 0;
    int count = 0;
    // The output ends in a line break, which would leave an empty last piece. It is skipped, as it
    // would fail the check for an empty object below.
    for (const QString& line : lines.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QJsonObject p = QJsonDocument::fromJson(line.toUtf8()).object();
        ASSERT_FALSE(p.isEmpty()) << line.toStdString();
        // "last" starts at 0 and follows the start of the line before, so a programme out of order
        // fails here.
        EXPECT_GE(p[QStringLiteral("start")].toInteger(), last);
        EXPECT_EQ(p[QStringLiteral("stop")].toInteger() - p[QStringLiteral("start")].toInteger(), 1800);
        EXPECT_FALSE(p[QStringLiteral("title")].toString().isEmpty());
        EXPECT_GT(p[QStringLiteral("season")].toInt(), 0) << "channel 2 numbers its episodes on screen";
        last = p[QStringLiteral("start")].toInteger();
        ++count;
    }
    // One day back and one ahead make 96 half-hours. The count also fails if nothing was listed,
    // in which case the loop would have checked nothing.
    EXPECT_EQ(count, 2 * 48);

    const auto refused = cli({QStringLiteral("guide"), panel_.base() + QStringLiteral("/fault/html/xmltv.php")});
    // A bad guide ends with exit code 1 and a reason on standard output, so a script can tell it
    // from an empty listing.
    EXPECT_EQ(refused.first, 1);
    EXPECT_TRUE(refused.second.startsWith(QStringLiteral("error: "))) << refused.second.toStdString();
}

}  // namespace
