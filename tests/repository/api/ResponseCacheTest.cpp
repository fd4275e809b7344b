/*
 * Checks the cache of server answers from the key up to the HTTP client. A request address is
 * turned into a key without the password, the key is hashed into a file name, and a worker copies
 * the answers held in memory to files with those names and reads them back at the next start. The
 * client asks this memory before going to the panel. Memory changes at once while the files follow
 * later, so disk checks poll or wait. The manager, its bound and its bypass flag are process-wide
 * and have to be reset between tests.
 */
#include "repository/api/CacheKey.h"
#include "repository/api/CacheManager.h"
#include "repository/api/HttpClient.h"
#include "support/DemoPanel.h"
#include "support/TempDataDir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QCoro/QCoroTask>
#include <QtTest/QTest>
#include "support/Wait.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// The cache is stopped but not started here, because tests put files in place, set the bound or
// pick a time limit before they start it.
class ResponseCacheTest : public ::testing::Test {
protected:
    void SetUp() override { CacheManager::instance().shutdown(); }
    void TearDown() override { CacheManager::instance().shutdown(); }

    QString cacheDir() const { return data_.file(QStringLiteral("api_cache")); }
    int panelHits(const QString& path) const
    {
        int hits = 0;
        for (const auto& request : panel_.requests())
            hits += request.toObject().value(QStringLiteral("path")).toString() == path;
        return hits;
    }
    HttpResponse get(const QString& url, bool noCache = false) { return QCoro::waitFor(HttpClient::instance().get(QUrl(url), noCache)); }

    test::TempDataDir data_;
    test::DemoPanel panel_;
};

}  // namespace

TEST(CacheKey, FileNamesAreFnv1aOfTheUtf16KeyInBase36)
{
    // Each UTF-16 unit is one hashing step, so the emoji, a surrogate pair, takes two. Worked
    // through for "abc": the hash 0x1A47E90B is 440920331, which in base 36 is 7aigaz. Files are
    // replaced and removed by this name, so a different hash would no longer find the ones already
    // on disk.
    const std::pair<QString, const char*> cases[] = {
        {QStringLiteral("abc"), "7aigaz.cache"},
        {QString(), "ztntfp.cache"},
        {QStringLiteral("é"), "tz86ys.cache"},
        {QString::fromUtf8("😀"), "1kdnhdk.cache"},
        {QStringLiteral("http://h/player_api.php?password=&username=u&action=get_series"), "ozimss.cache"},
    };
    for (const auto& [key, name] : cases)
        EXPECT_EQ(cacheFileName(key), QLatin1String(name)) << key.toStdString();
    EXPECT_EQ(fnv1a32(QStringLiteral("abc")), 0x1A47E90Bu);

    // The password value never reaches a key, so requests that differ only in it share one.
    const QUrl a(QStringLiteral("http://h:1/player_api.php?password=s%26cret&username=u&action=get_vod_streams"));
    const QUrl b(QStringLiteral("http://h:1/player_api.php?password=other&username=u&action=get_vod_streams"));
    EXPECT_EQ(cacheKeyFor(a), cacheKeyFor(b));
    EXPECT_EQ(cacheKeyFor(a), QStringLiteral("http://h:1/player_api.php?password=&username=u&action=get_vod_streams"));
}

TEST_F(ResponseCacheTest, TheWorkerLoadsEntryFilesAndMirrorsWrites)
{
    QDir().mkpath(cacheDir());
    // An entry file is the key, one line feed, then the body; the split is at the first line feed,
    // so later ones belong to the body. The two files below do not count, one for having no line
    // feed and one for its suffix, which leaves a size of 1.
    test::writeFile(QDir(cacheDir()).filePath(cacheFileName(QStringLiteral("k1"))), "k1\n{\"a\":1}\nsecond line");
    test::writeFile(QDir(cacheDir()).filePath(QStringLiteral("nolinefeed.cache")), "just a body");
    test::writeFile(QDir(cacheDir()).filePath(QStringLiteral("other.txt")), "k2\nbody");
    ASSERT_TRUE(QCoro::waitFor(CacheManager::instance().init()));
    auto& cache = CacheManager::instance();
    EXPECT_EQ(cache.size(), 1);
    EXPECT_EQ(cache.read(QStringLiteral("k1")), QByteArray("{\"a\":1}\nsecond line"));

    cache.write(QStringLiteral("abc"), "first");
    cache.write(QStringLiteral("abc"), "second");
    EXPECT_EQ(cache.read(QStringLiteral("abc")), QByteArray("second"));
    const QString file = QDir(cacheDir()).filePath(QStringLiteral("7aigaz.cache"));
    // Memory already holds the second body, but the worker writes the file in its own time; it
    // must end with the later write.
    ASSERT_TRUE(test::waitUntil([&] { return test::readFile(file) == QByteArray("abc\nsecond"); }));
}

// The answers live in memory: at start only the newest that fit the bound are read (the others'
// files go), and a write past it lets the answers written longest ago go, files included.
TEST_F(ResponseCacheTest, KeptAnswersStayWithinTheMemoryBound)
{
    CacheManager::setMemoryBound(1000);
    QDir().mkpath(cacheDir());
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < 4; ++i) {
        const QString key = QStringLiteral("k%1").arg(i);
        const QString path = QDir(cacheDir()).filePath(cacheFileName(key));
        test::writeFile(path, key.toUtf8() + "\n" + QByteArray(397, char('a' + i)));  // 400 bytes each
        QFile file(path);
        // setFileTime works on an open file, and it comes after the content is written because
        // writing would set the time anew.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(now.addSecs(i * 60), QFileDevice::FileModificationTime);  // k3 newest
    }
    ASSERT_TRUE(QCoro::waitFor(CacheManager::instance().init()));
    auto& cache = CacheManager::instance();
    // Newest first, k3 and k2 take 800 bytes and k1 would make it 1200, over the bound of 1000.
    EXPECT_EQ(cache.size(), 2);
    EXPECT_TRUE(cache.hasData(QStringLiteral("k3")) && cache.hasData(QStringLiteral("k2")));
    EXPECT_FALSE(QFileInfo::exists(QDir(cacheDir()).filePath(cacheFileName(QStringLiteral("k0")))));

    cache.write(QStringLiteral("new1"), QByteArray(300, 'x'));
    cache.write(QStringLiteral("new2"), QByteArray(300, 'y'));
    EXPECT_LE(cache.bytes(), 1000);
    EXPECT_TRUE(cache.hasData(QStringLiteral("new1")) && cache.hasData(QStringLiteral("new2")));
    // With 300 + 300 already written, another 600 makes 1200; dropping new1 leaves about 900,
    // which fits again.
    cache.write(QStringLiteral("new3"), QByteArray(600, 'z'));
    EXPECT_LE(cache.bytes(), 1000);
    EXPECT_FALSE(cache.hasData(QStringLiteral("new1"))) << "written longest ago";
    EXPECT_TRUE(cache.hasData(QStringLiteral("new3")));
    // An answer larger than the bound is still kept alone: the one just fetched is always there.
    cache.write(QStringLiteral("huge"), QByteArray(5000, 'h'));
    EXPECT_EQ(cache.size(), 1);
    EXPECT_TRUE(cache.hasData(QStringLiteral("huge")));
    ASSERT_TRUE(test::waitUntil([&] { return !QFileInfo::exists(QDir(cacheDir()).filePath(cacheFileName(QStringLiteral("new3")))); }));
    CacheManager::setMemoryBound(0);
}

// The kept answers are read behind the first screen: a request made meanwhile waits for them
// instead of going to the panel, and what is written, forgotten or cleared meanwhile wins over
// the files read, in memory and on disk.
TEST_F(ResponseCacheTest, RequestsAndChangesMadeWhileTheFilesAreReadWaitForThemOrWin)
{
    const QString url = panel_.base() + QStringLiteral("/player_api.php?password=demo&username=demo&action=get_live_categories");
    const QDir dir(cacheDir());
    QDir().mkpath(cacheDir());
    auto keepFile = [&](const QString& key, const QByteArray& body) { test::writeFile(dir.filePath(cacheFileName(key)), key.toUtf8() + "\n" + body); };
    const QByteArray keptAnswer = R"([{"category_id":"7","category_name":"Kept"}])";
    keepFile(cacheKeyFor(QUrl(url)), keptAnswer);
    keepFile(QStringLiteral("old"), "old body");
    keepFile(QStringLiteral("gone"), "gone body");

    auto& cache = CacheManager::instance();
    QString directory = cacheDir();
    cache.start(std::move(directory));
    // start() returns before the files are taken in, which opens the window the next three changes
    // rely on. No wait may be put before them, because loading could then finish first.
    ASSERT_FALSE(cache.isLoaded());
    cache.write(QStringLiteral("old"), "new body");
    cache.remove(QStringLiteral("gone"));
    cache.write(QStringLiteral("fresh"), "fresh body");
    // The first wait after start(): the request has to hold until loading is done, then find its
    // entry. Zero panel hits show that it did not go past the cache.
    const HttpResponse answer = get(url);
    EXPECT_TRUE(answer.fromCache);
    EXPECT_EQ(answer.body, keptAnswer);
    EXPECT_EQ(panelHits(QStringLiteral("/player_api.php")), 0);
    ASSERT_TRUE(cache.isLoaded());
    EXPECT_EQ(cache.read(QStringLiteral("old")), QByteArray("new body"));
    EXPECT_FALSE(cache.hasData(QStringLiteral("gone")));
    EXPECT_EQ(cache.read(QStringLiteral("fresh")), QByteArray("fresh body"));
    // On disk as the next start reads them.
    EXPECT_TRUE(test::waitUntil([&] {
        return test::readFile(dir.filePath(cacheFileName(QStringLiteral("old")))) == QByteArray("old\nnew body") &&
               !QFileInfo::exists(dir.filePath(cacheFileName(QStringLiteral("gone")))) &&
               test::readFile(dir.filePath(cacheFileName(QStringLiteral("fresh")))) == QByteArray("fresh\nfresh body");
    }));

    // Cleared before the files were read: none of them comes back.
    cache.shutdown();
    directory = cacheDir();
    cache.start(std::move(directory));
    cache.clear();
    // loaded() still gives true after a clear, so an emptied cache counts as loaded, not as
    // failed.
    EXPECT_TRUE(QCoro::waitFor(cache.loaded()));
    EXPECT_EQ(cache.size(), 0);
    EXPECT_TRUE(test::waitUntil([&] { return dir.entryList({QStringLiteral("*.cache")}, QDir::Files).isEmpty(); }));
}

TEST_F(ResponseCacheTest, AWorkerThatDoesNotReportInTimeLeavesAMemoryOnlyCache)
{
    QString directory = cacheDir();
    // A limit of 0 gives the worker no time to report, so init() returns false and leaves no
    // worker behind; writes and reads then work on memory alone.
    EXPECT_FALSE(QCoro::waitFor(CacheManager::instance().init(std::move(directory), 0)));
    EXPECT_FALSE(CacheManager::instance().hasWorker());
    CacheManager::instance().write(QStringLiteral("abc"), "kept in memory");
    EXPECT_EQ(CacheManager::instance().read(QStringLiteral("abc")), QByteArray("kept in memory"));
    // Absence cannot be polled for, so the test gives a stray write time to show up before looking
    // for the file of "abc".
    QTest::qWait(100);
    EXPECT_FALSE(QFileInfo::exists(QDir(cacheDir()).filePath(QStringLiteral("7aigaz.cache"))));
}

TEST_F(ResponseCacheTest, TheInterceptorAnswersFromMemoryAndStoresOnlyGood200Answers)
{
    ASSERT_TRUE(QCoro::waitFor(CacheManager::instance().init()));
    const QString url = panel_.base() + QStringLiteral("/player_api.php?password=demo&username=demo&action=get_live_categories");

    const HttpResponse first = get(url);
    ASSERT_TRUE(first.ok()) << first.error.toStdString();
    EXPECT_FALSE(first.fromCache);
    const HttpResponse second = get(url);
    EXPECT_TRUE(second.fromCache);
    EXPECT_EQ(second.body, first.body);
    EXPECT_EQ(panelHits(QStringLiteral("/player_api.php")), 1);

    // Another password: same entry.
    EXPECT_TRUE(get(panel_.base() + QStringLiteral("/player_api.php?password=other&username=demo&action=get_live_categories")).fromCache);

    // noCache: to the network, and nothing stored for its key.
    const QString fresh = panel_.base() + QStringLiteral("/player_api.php?password=demo&username=demo&action=get_vod_categories");
    EXPECT_FALSE(get(fresh, true).fromCache);
    EXPECT_FALSE(CacheManager::instance().hasData(cacheKeyFor(QUrl(fresh))));
    EXPECT_FALSE(get(url, true).fromCache);  // even when an entry exists

    // The bypass flag: network, and the answer replaces the entry.
    CacheManager::instance().write(cacheKeyFor(QUrl(url)), "stale");
    // Unlike noCache, the bypass skips just the lookup and still stores the answer. The "stale"
    // body makes the replacement visible, and the flag is cleared right after the request because
    // it is process-wide.
    CacheManager::setBypass(true);
    const HttpResponse bypassed = get(url);
    CacheManager::setBypass(false);
    EXPECT_FALSE(bypassed.fromCache);
    EXPECT_EQ(CacheManager::instance().read(cacheKeyFor(QUrl(url))), first.body);

    // A failing status is not stored; the same address answering well later is.
    const QString flaky = panel_.base() + QStringLiteral("/fault/status=500,times=1/player_api.php?password=demo&username=demo&action=get_series_categories");
    // times=1 spends the fault on the first request, so the second, to the very same address and
    // key, succeeds. Storing the 500 would have kept that failure as the answer.
    const HttpResponse failed = get(flaky);
    EXPECT_EQ(failed.status, 500);
    EXPECT_FALSE(failed.ok());
    EXPECT_FALSE(CacheManager::instance().hasData(cacheKeyFor(QUrl(flaky))));
    EXPECT_TRUE(get(flaky).ok());
    EXPECT_TRUE(CacheManager::instance().hasData(cacheKeyFor(QUrl(flaky))));

    // Not a GET: never stored.
    HttpRequest head;
    head.url = QUrl(panel_.base() + QStringLiteral("/media/logo.png"));
    head.method = "HEAD";
    EXPECT_EQ(QCoro::waitFor(HttpClient::instance().send(head)).status, 200);
    EXPECT_FALSE(CacheManager::instance().hasData(cacheKeyFor(head.url)));

    // The files on disk hold no password.
    QTest::qWait(200);
    QDir dir(cacheDir());
    for (const QString& name : dir.entryList(QDir::Files)) {
        // The first line of a file is the key, where password= is followed directly by &; a value
        // after it would mean the raw address was stored.
        const QByteArray content = test::readFile(dir.filePath(name));
        EXPECT_FALSE(content.contains("password=demo")) << name.toStdString();
        EXPECT_FALSE(content.contains("password=other")) << name.toStdString();
    }
}
