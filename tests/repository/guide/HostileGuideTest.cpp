// Guides and playlists shaped by someone who wants harm: addresses that point at this machine's
// files or at a share, nesting and names without end, channels interleaved with programmes so that
// matching them again and again would take hours, and more sources and bytes than any real guide.
#include "logic/guide/GuideImport.h"
#include "repository/guide/GuideStore.h"
#include "repository/guide/XmltvReader.h"
#include "repository/locale/DataDirectory.h"
#include "repository/playlist/M3uPlaylist.h"
#include "support/TempDataDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace quorvel;
using namespace quorvel::guide;

namespace {

GuideImportReport importInto(const QString& store, QStringList sources, GuideImporter::Options options = {})
{
    QString path = store;
    return QCoro::waitFor(importGuides(std::move(sources), std::move(path), std::move(options)));
}

QByteArray programme(const QString& channel, int hour)
{
    return QStringLiteral("<programme channel=\"%1\" start=\"20300101%2\" stop=\"20300101%3\"><title>P</title></programme>\n")
        .arg(channel)
        .arg(QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0')) + QStringLiteral("0000 +0000"))
        .arg(QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0')) + QStringLiteral("3000 +0000"))
        .toUtf8();
}

TEST(HostilePlaylist, HeaderGuidesAreWebAddressesOnlyDeduplicatedAndCapped)
{
    QByteArray header = "#EXTM3U x-tvg-url=\"/etc/passwd,file:///etc/hosts,//share.example/g.xml,\\\\share\\g.xml,C:/g.xml,"
                        "http://guide.example/a.xml,http://guide.example/a.xml,https://guide.example/b.xml.gz\" url-tvg=\"http://guide.example/a.xml\"\n";
    const playlist::Playlist small = playlist::parse(header + "#EXTINF:-1,One\nhttp://a.example/live/1.ts\n", {});
    EXPECT_EQ(small.guideAddresses, (QStringList{QStringLiteral("http://guide.example/a.xml"), QStringLiteral("https://guide.example/b.xml.gz")}));

    // A header line of megabytes naming a hundred thousand guides: a few are taken.
    QByteArray huge = "#EXTM3U x-tvg-url=\"";
    for (int i = 0; i < 100000; ++i)
        huge += "http://g" + QByteArray::number(i % 50000) + ".example/x.xml,";
    huge += "\"\n#EXTINF:-1,One\nhttp://a.example/live/1.ts\n";
    ASSERT_GT(huge.size(), 2 * 1024 * 1024);
    const playlist::Playlist many = playlist::parse(huge, {});
    EXPECT_EQ(many.guideAddresses.size(), playlist::Playlist::kMaxGuideAddresses);
    EXPECT_EQ(QSet<QString>(many.guideAddresses.begin(), many.guideAddresses.end()).size(), many.guideAddresses.size());
}

// A title-less entry whose address needs full reading, with an episode mark in its file name: the
// series name is a piece of a copy, and must be kept as one (it was read from freed memory).
TEST(HostilePlaylist, ASeriesNamedFromARebuiltAddressIsItsOwnText)
{
    const QByteArray text = "#EXTM3U\n#EXTINF:-1 group-title=\"Shows\",\n"
                            "http://a.example/series/u/p/My%20Show%20S02E03.mkv\n"
                            "#EXTINF:-1,\nhttp://a.example/series/u/p/Other_Show.S01E09.mp4?x=%41\n";
    const playlist::Playlist list = playlist::parse(text, {});
    ASSERT_EQ(list.size(), 2u);
    const playlist::Entry first = list.entry(0);
    EXPECT_EQ(first.series, QStringLiteral("My Show"));
    EXPECT_EQ(first.season, 2);
    EXPECT_EQ(first.episode, 3);
    const playlist::Entry second = list.entry(1);
    EXPECT_EQ(second.series, QStringLiteral("Other_Show"));
    EXPECT_EQ(second.episode, 9);
}

TEST(HostileXmltv, DeepNestingAndEndlessNamesAreBounded)
{
    // Nested elements inside a title: ended at a small depth, not read into gigabytes.
    XmltvReader deep(QStringLiteral("en"));
    QByteArray nested = "<tv><programme channel=\"a\" start=\"20300101000000\"><title>";
    for (int i = 0; i < 200000; ++i)
        nested += "<b>";
    bool fed = deep.feed(nested);
    EXPECT_FALSE(fed);
    EXPECT_TRUE(deep.error().contains(QLatin1String("deeper than"))) << deep.error().toStdString();

    // A channel of ten thousand long names keeps a few short ones.
    XmltvReader names(QStringLiteral("en"));
    std::vector<GuideChannelEntry> channels;
    names.onChannel = [&](GuideChannelEntry c) { channels.push_back(std::move(c)); };
    ASSERT_TRUE(names.feed("<tv><channel id=\"a\">"));
    const QByteArray name = "<display-name>" + QByteArray(32000, 'n') + "</display-name>";
    for (int i = 0; i < 2000; ++i)
        ASSERT_TRUE(names.feed(name)) << names.error().toStdString();
    ASSERT_TRUE(names.feed("</channel></tv>"));
    ASSERT_TRUE(names.finish()) << names.error().toStdString();
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(channels[0].displayNames.size(), XmltvReader::kMaxDisplayNames);
    for (const QString& kept : channels[0].displayNames)
        EXPECT_LE(kept.size(), XmltvReader::kMaxDisplayNameChars);
}

class HostileGuideImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        data_.openContainers();
        store_ = QDir(data_.path()).filePath(QStringLiteral("guide.sqlite"));
        good_ = QDir(data_.path()).filePath(QStringLiteral("good.xml"));
        test::writeFile(good_, "<tv><channel id=\"a\"><display-name>A</display-name></channel>" + programme(QStringLiteral("a"), 1) + "</tv>");
    }
    test::TempDataDir data_;
    QString store_, good_;
};

TEST_F(HostileGuideImport, OnlyRegularFilesOfThisMachineAreRead)
{
    const QString fifo = QDir(data_.path()).filePath(QStringLiteral("fifo.xml"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case {
        QString source;
        const char* says;
    };
    const Case cases[] = {
        {fifo, "not a regular file"},  // it would block the guide thread for good
        {data_.path(), "not a regular file"},
        {QStringLiteral("//share.example/guides/g.xml"), "not a regular file"},
        {QStringLiteral("\\\\share.example\\guides\\g.xml"), "not a regular file|must be"},
        {QStringLiteral("file://share.example/guides/g.xml"), "not a regular file"},
    };
    for (const Case& c : cases) {
        const GuideImportReport report = importInto(store_, {c.source});
        EXPECT_FALSE(report.ok) << c.source.toStdString();
        EXPECT_TRUE(report.error.contains(QRegularExpression(QString::fromLatin1(c.says)))) << report.error.toStdString();
    }
    // The user's own file still is.
    const GuideImportReport own = importInto(store_, {good_});
    EXPECT_TRUE(own.ok) << own.error.toStdString();
    EXPECT_TRUE(importInto(store_, {QUrl::fromLocalFile(good_).toString()}).ok);
}

// Every channel listed just before its programmes: matched once each, as fast as a guide that
// lists its channels first (matching them all again at each new one took minutes at this size),
// and to the same result, rules in order.
TEST_F(HostileGuideImport, ChannelsInterleavedWithProgrammesAreMatchedOnceToTheSameResult)
{
    constexpr int kChannels = 20000;
    GuideImporter::Options options;
    QByteArray interleaved = "<tv>\n";
    QByteArray channelsFirst = "<tv>\n";
    QByteArray programmes;
    for (int i = 0; i < kChannels; ++i) {
        const QString id = QStringLiteral("c%1").arg(i);
        const QByteArray channel = QStringLiteral("<channel id=\"%1\"><display-name>Name %2</display-name></channel>\n").arg(id).arg(i).toUtf8();
        interleaved += channel + programme(id, 1) + programme(id, 2);
        channelsFirst += channel;
        programmes += programme(id, 1) + programme(id, 2);
        // Every other one by id; the rest by name.
        options.catalogue.push_back({QString::number(i), i % 2 ? id : QString(), QString(), QStringLiteral("name %1").arg(i)});
    }
    // A catalogue channel found by its name first, by its id later: the id wins, as when the
    // channels come first.
    options.catalogue.push_back({QStringLiteral("late"), QStringLiteral("c19999"), QString(), QStringLiteral("Name 0")});
    interleaved += "</tv>\n";
    channelsFirst += programmes + "</tv>\n";
    const QString a = QDir(data_.path()).filePath(QStringLiteral("interleaved.xml"));
    const QString b = QDir(data_.path()).filePath(QStringLiteral("first.xml"));
    test::writeFile(a, interleaved);
    test::writeFile(b, channelsFirst);

    const QString storeA = store_ + QStringLiteral(".a"), storeB = store_ + QStringLiteral(".b");
    const GuideImportReport one = importInto(storeA, {a}, options);
    const GuideImportReport two = importInto(storeB, {b}, options);
    ASSERT_TRUE(one.ok) << one.error.toStdString();
    ASSERT_TRUE(two.ok) << two.error.toStdString();
    EXPECT_EQ(one.matchedCatalogueChannels, kChannels + 1);
    EXPECT_EQ(one.matchedCatalogueChannels, two.matchedCatalogueChannels);
    EXPECT_EQ(one.keptChannels, two.keptChannels);
    EXPECT_EQ(one.programmesKept, two.programmesKept);
    EXPECT_EQ(one.programmesKept, 2 * kChannels);
    GuideStore first(storeA), second(storeB);
    for (const QString& streamId : {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("19999"), QStringLiteral("late")}) {
        const auto x = first.programmes(streamId, 0, std::numeric_limits<qint64>::max());
        const auto y = second.programmes(streamId, 0, std::numeric_limits<qint64>::max());
        EXPECT_EQ(x.size(), 2u) << streamId.toStdString();
        ASSERT_EQ(x.size(), y.size()) << streamId.toStdString();
    }
}

TEST_F(HostileGuideImport, AWholeImportIsBoundedInSourcesAndBytes)
{
    QStringList many;
    for (int i = 0; i <= kMaxGuideSources; ++i)
        many << good_;
    const GuideImportReport tooMany = importInto(store_, many);
    EXPECT_FALSE(tooMany.ok);
    EXPECT_TRUE(tooMany.error.contains(QLatin1String("guide addresses"))) << tooMany.error.toStdString();

    // The bound counts every source: two of 60 KB pass one of 100 KB each, not together.
    QByteArray big = "<tv><channel id=\"a\"><display-name>A</display-name></channel>";
    while (big.size() < 60 * 1024)
        big += programme(QStringLiteral("a"), 3);
    big += "</tv>";
    const QString file = QDir(data_.path()).filePath(QStringLiteral("big.xml"));
    test::writeFile(file, big);
    GuideImporter::Options bounded;
    bounded.maxInflatedBytes = 100 * 1024;
    EXPECT_TRUE(importInto(store_, {file}, bounded).ok);
    const GuideImportReport both = importInto(store_, {file, file}, bounded);
    EXPECT_FALSE(both.ok);
    EXPECT_TRUE(both.error.contains(QLatin1String("larger than"))) << both.error.toStdString();
}

TEST(HostileGuideStore, TheFileNameNeverLeavesTheDataFolder)
{
    test::TempDataDir data;
    for (const QString& key : {QStringLiteral("../../outside_1-guide"), QStringLiteral("/etc/x_1-guide"), QStringLiteral("a\\..\\b_1-guide")}) {
        const QString path = GuideStore::pathFor(key);
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(DataDirectory::path()).absoluteFilePath()) << path.toStdString();
        EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QLatin1String("guide-"))) << path.toStdString();
    }
    EXPECT_NE(GuideStore::pathFor(QStringLiteral("anna_1-guide")), GuideStore::pathFor(QStringLiteral("anna_2-guide")));
    // A guide kept under the plain name of earlier versions moves to the new one.
    const QString old = QDir(DataDirectory::path()).filePath(QStringLiteral("guide-demo_1-guide.sqlite"));
    test::writeFile(old, "kept");
    const QString now = GuideStore::pathFor(QStringLiteral("demo_1-guide"));
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_EQ(test::readFile(now), QByteArray("kept"));
}

}  // namespace
