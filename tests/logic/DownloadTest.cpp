/*
 * Tests downloads from the single transfer up to the cubit that manages the records, with
 * transfers served by a demo panel. Faults are asked for through the address, and finished files
 * are compared by SHA-256 with the same bytes fetched directly. The lower tests run one Transfer
 * to its end through a helper; the upper ones go through the cubit or the task runner, where
 * starting returns early and the result has to be polled. Records are stored per user, so the
 * fixture saves one before each test, and it clears the shared session and network override around
 * it.
 */
#include "logic/cubits/DownloadCubit.h"
#include "logic/services/Transfer.h"
#include "platform/network/NetworkState.h"
#include "repository/api/ServerSession.h"
#include "repository/locale/LocaleApi.h"
#include "repository/locale/Storage.h"
#include "support/DemoPanel.h"
#include "support/LogCapture.h"
#include "support/TempDataDir.h"
#include "support/Wait.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QSignalSpy>
#include <QCoro/QCoroTask>
#include <gtest/gtest.h>

using namespace quorvel;

namespace {

QByteArray sha256(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

struct TransferRun {
    TransferResult result;
    int progressReports = 0;
    int segmentReports = 0;
};

// Runs a transfer to its end and blocks until then. Each call makes its own Transfer and network
// manager, so nothing in memory carries over and a second call on the same path has to resume from
// what is on disk.
TransferRun transfer(const QString& url, const QString& path)
{
    QNetworkAccessManager network;
    TransferOptions options;
    options.url = QUrl(url);
    options.filePath = path;
    // The manager is passed by reference and declared first, so it is still alive when the
    // Transfer is destroyed.
    Transfer t(network, options, std::make_shared<CancelToken>());
    TransferRun run;
    QObject::connect(&t, &Transfer::progress, [&](double, qint64, qint64) { ++run.progressReports; });
    QObject::connect(&t, &Transfer::segmentProgress, [&](int, int) { ++run.segmentReports; });
    run.result = QCoro::waitFor(t.run());
    return run;
}

class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data_.openContainers();
        // The name viewer1 and the id 42 make up the storage key viewer1_42-items, which a test
        // below reads and writes directly.
        const auto user = UserModel::parse(json::dump({{"user_info", {{"username", "viewer1"}, {"password", "demo"}}},
                                                       {"server_info", {{"server_url", panel_.base().toStdString()}}},
                                                       {"server_id", "42"}}));
        ASSERT_TRUE(QCoro::waitFor(LocaleApi::saveUser(user)));
        ServerSession::instance().clear();
        // Session and network state are process-wide; a server record or override left by another
        // test could change which downloads may start.
        NetworkState::instance().clearOverride();
    }
    void TearDown() override
    {
        NetworkState::instance().clearOverride();
        ServerSession::instance().clear();
    }
    QString file(const QString& name) const { return data_.file(name); }
    // Starts a download without a picture, its arguments named for the coroutine.
    static void start(DownloadCubit& cubit, QString id, QString title, QString type, QString url)
    {
        // Returns once the start call is through; the bytes may still be on their way, so callers
        // poll the state for the result.
        QString image;
        QCoro::waitFor(cubit.startDownload(std::move(id), std::move(image), std::move(title), std::move(type), std::move(url)));
    }
    // A fault is put in front of the path: size 1000 with status=503 gives
    // /fault/status=503/blob/1000.bin. Without one the plain address is used.
    QString blob(qint64 size, const QString& fault = {}) const
    {
        return panel_.base() + (fault.isEmpty() ? QString() : QStringLiteral("/fault/") + fault) + QStringLiteral("/blob/%1.bin").arg(size);
    }

    test::TempDataDir data_;
    test::DemoPanel panel_;
};

}  // namespace

TEST(DownloadFiles, NamesAreSafeSingleFileNamesInsideTheDownloadsFolder)
{
    // A name is id, underscore, title and extension. Slashes, colons, tabs and the like each
    // become one underscore, so the dots of ../../etc/passwd remain but no longer form a path. The
    // extension comes from the address without its query, and mp4 stands in when there is none.
    const struct {
        const char *id, *title, *url, *expected;
    } cases[] = {
        {"7", "A/B: C?", "http://h/movie/u/p/7.mkv", "7_A_B_ C_.mkv"},
        {"7", "Plain", "http://h/series/u/p/7", "7_Plain.mp4"},
        {"9", "x<y>|*\"\\", "http://h/a/b.ts?token=1", "9_x_y_____.ts"},
        {"", "", "http://h/", "_.mp4"},
        {"1", "../../etc/passwd", "http://h/1.mp4", "1_.._.._etc_passwd.mp4"},
        {"2", "tab\there", "http://h/2.mp4", "2_tab_here.mp4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DownloadCubit::fileNameFor(QString::fromUtf8(c.id), QString::fromUtf8(c.title), QString::fromUtf8(c.url)),
                  QString::fromUtf8(c.expected));
    // Each of the 400 letters takes two bytes in UTF-8, which makes 800, well over the 200
    // allowed. The cut must fall in the title, since the extension has to survive.
    const QString longName = DownloadCubit::fileNameFor(QStringLiteral("3"), QString(400, QChar(0x00E9)), QStringLiteral("http://h/3.mkv"));
    EXPECT_LE(longName.toUtf8().size(), 200);
    EXPECT_TRUE(longName.endsWith(QStringLiteral(".mkv")));
    EXPECT_FALSE(longName.contains(QLatin1Char('/')));
}

TEST(DownloadRecords, StoredFormAndRules)
{
    // Only id, date and progress are given; the other fields take defaults, and the whole number 1
    // is accepted as progress and written back as 1.0.
    const DownloadModel record = DownloadModel::fromJson(R"({"id":"7","downloadDate":1700000000000,"progress":1})");
    EXPECT_EQ(record.title, "");
    EXPECT_DOUBLE_EQ(record.progress, 1.0);
    EXPECT_FALSE(record.isPaused);
    EXPECT_EQ(record.toJson(),
              R"({"id":"7","title":"","image":"","url":"","filePath":"","type":"","downloadDate":1700000000000,"progress":1.0,"isCompleted":false,"isPaused":false})");
    EXPECT_EQ(DownloadModel::fromJson(record.toJson()), record);
    // The date is required and must be a whole number, and the id must be a string; each breach
    // throws instead of being converted.
    EXPECT_THROW(DownloadModel::fromJson(R"({"id":"7"})"), json::ParseError);
    EXPECT_THROW(DownloadModel::fromJson(R"({"id":"7","downloadDate":1.5})"), json::ParseError);
    EXPECT_THROW(DownloadModel::fromJson(R"({"id":7,"downloadDate":1})"), json::ParseError);
    const DownloadModel done = record.copyWith(1.0, true, false);
    EXPECT_TRUE(done.isCompleted);
    EXPECT_EQ(done.id, record.id);

    // The key keeps users and servers apart. A missing user becomes guest and a missing server id
    // becomes default, so there is a key in either case.
    EXPECT_EQ(DownloadLocale::getUserKey(std::nullopt), "guest_default-items");
    EXPECT_EQ(DownloadLocale::getUserKey(UserModel::parse(R"({"user_info":{"username":"viewer1"},"server_id":"42"})")), "viewer1_42-items");
    EXPECT_EQ(DownloadLocale::getUserKey(UserModel::parse(R"({"user_info":{"username":"v"}})")), "v_default-items");
}

TEST_F(DownloadTest, UnreadableStoredRecordsSurviveEveryWrite)
{
    auto& container = Storage::container(QStringLiteral("downloads"));
    // The container holds an array of JSON strings, not objects, so a damaged record can be kept
    // as text beside the readable ones.
    const ordered_json broken = R"({"id":"x"})";  // no downloadDate
    container.write("viewer1_42-items", ordered_json::array({broken, R"({"id":"1","downloadDate":5})"}));
    DownloadLocale locale;
    const auto list = locale.getDownloads();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].id, "1");
    std::vector<DownloadModel> listArgument = {};
    ASSERT_TRUE(QCoro::waitFor(locale.saveDownloads(std::move(listArgument))));
    // Saving an empty list drops record 1 but keeps the entry that could not be parsed:
    // getDownloads never showed it to the caller, so its absence from the list does not mean it
    // was deleted.
    EXPECT_EQ(*container.read("viewer1_42-items"), ordered_json::array({broken}));
}

TEST_F(DownloadTest, PlainTransfersResumeByRangeAndEndByteIdentical)
{
    const QByteArray source = test::httpGet(blob(3'000'000));
    ASSERT_EQ(source.size(), 3'000'000);
    struct Case {
        const char* name;
        QString firstFault;   // the first attempt is cut by this
        QString secondFault;  // how the second attempt is served
    };
    // A server that ignores ranges sends the whole body again, so the 700,000 bytes already on
    // disk must not stay in front of it; that would give a file of 3,700,000.
    const Case cases[] = {
        {"cut, then resumed by range", QStringLiteral("drop=1200000"), QString()},
        {"cut, then a server that ignores ranges", QStringLiteral("drop=700000"), QStringLiteral("norange")},
        {"cut, then no length", QStringLiteral("drop=900000"), QStringLiteral("nolength")},
    };
    for (const Case& c : cases) {
        const QString path = file(QStringLiteral("plain.bin"));
        // Each case must begin without a file; otherwise its first attempt would find the complete
        // one left by the case before.
        QFile::remove(path);
        const TransferRun first = transfer(blob(3'000'000, c.firstFault), path);
        EXPECT_EQ(first.result.outcome, TransferResult::Outcome::Failed) << c.name;
        EXPECT_GT(QFileInfo(path).size(), 0) << c.name;
        const TransferRun second = transfer(blob(3'000'000, c.secondFault), path);
        EXPECT_EQ(second.result.outcome, TransferResult::Outcome::Completed) << c.name << ": " << second.result.error.toStdString();
        EXPECT_EQ(QFileInfo(path).size(), 3'000'000) << c.name;
        EXPECT_EQ(sha256(test::readFile(path)), sha256(source)) << c.name;
    }
    // The resumption asked for the rest only.
    bool sawRange = false;
    for (const auto& request : panel_.requests())
        sawRange = sawRange || request.toObject().value(QStringLiteral("range")).toString().startsWith(QStringLiteral("bytes=1200000-"));
    // Offsets in a Range header start at 0, so after 1,200,000 bytes the next one wanted is number
    // 1,200,000. One such request among all those recorded is enough.
    EXPECT_TRUE(sawRange);
}

TEST_F(DownloadTest, FailuresAreErrorsNeverCompletedFiles)
{
    const TransferRun serverError = transfer(blob(1000, QStringLiteral("status=503")), file(QStringLiteral("a.bin")));
    EXPECT_EQ(serverError.result.outcome, TransferResult::Outcome::Failed);
    EXPECT_EQ(serverError.result.error, QStringLiteral("the server answered with status 503"));
    // An error status must not leave a file under the target name, where a later attempt could
    // take it for the start of the download.
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("a.bin"))));

    test::writeFile(file(QStringLiteral("blocker")), "a file where a folder should be");
    const TransferRun unwritable = transfer(blob(1000), file(QStringLiteral("blocker/b.bin")));
    EXPECT_EQ(unwritable.result.outcome, TransferResult::Outcome::Failed);
    EXPECT_TRUE(unwritable.result.error.startsWith(QStringLiteral("cannot write"))) << unwritable.result.error.toStdString();

    const TransferRun refused = transfer(QStringLiteral("http://127.0.0.1:9/x.bin"), file(QStringLiteral("c.bin")));
    EXPECT_EQ(refused.result.error, QStringLiteral("network error: ConnectionRefusedError"));

    // Only network addresses of the allowed schemes: never a local file, also not as an HLS segment.
    const TransferRun local = transfer(QStringLiteral("file:///etc/hostname"), file(QStringLiteral("d.bin")));
    EXPECT_EQ(local.result.outcome, TransferResult::Outcome::Failed);
    EXPECT_TRUE(local.result.error.startsWith(QStringLiteral("the address is refused"))) << local.result.error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("d.bin"))));
    test::HostileServer hostile;
    // Here the playlist itself is fetched and the refusal comes at its first segment. It ends the
    // whole transfer, unlike the failing segment in the playlist test below, which is skipped.
    const TransferRun segment = transfer(hostile.base() + QStringLiteral("/localhls/x.m3u8"), file(QStringLiteral("e.ts")));
    EXPECT_EQ(segment.result.outcome, TransferResult::Outcome::Failed);
    EXPECT_TRUE(segment.result.error.startsWith(QStringLiteral("segment 1: the address is refused: "))) << segment.result.error.toStdString();
    EXPECT_FALSE(test::readFile(file(QStringLiteral("e.ts"))).contains(test::readFile(QStringLiteral("/etc/hostname"))));
}

TEST_F(DownloadTest, HlsPlaylistsBecomeOneFile)
{
    QByteArray expected;
    for (int i = 0; i < 5; ++i)
        expected += test::httpGet(panel_.base() + QStringLiteral("/hls/seg/%1.ts").arg(i));
    // The third address has no m3u8 suffix, so the playlist has to be recognised without it. All
    // three write to the same path; the equal hash shows that each run replaces the file rather
    // than adding to it.
    for (const char* playlist : {"/hls/vod/5.m3u8", "/hls/vod-abs/5.m3u8", "/hls/stream/5"}) {
        const TransferRun run = transfer(panel_.base() + QString::fromLatin1(playlist), file(QStringLiteral("v.ts")));
        EXPECT_EQ(run.result.outcome, TransferResult::Outcome::Completed) << playlist;
        EXPECT_TRUE(run.result.hls);
        EXPECT_EQ(sha256(test::readFile(file(QStringLiteral("v.ts")))), sha256(expected)) << playlist;
        EXPECT_EQ(run.segmentReports, 5) << playlist;  // C = 1 for fewer than 20 segments
    }
    // The master playlist's first variant (3 segments).
    const TransferRun master = transfer(panel_.base() + QStringLiteral("/hls/master.m3u8"), file(QStringLiteral("m.ts")));
    EXPECT_EQ(master.result.outcome, TransferResult::Outcome::Completed);
    EXPECT_EQ(master.segmentReports, 3);
    // A failing segment is skipped; an empty playlist is an error.
    test::LogCapture log;
    const TransferRun broken = transfer(panel_.base() + QStringLiteral("/hls/broken/4.m3u8"), file(QStringLiteral("b.ts")));
    EXPECT_EQ(broken.result.outcome, TransferResult::Outcome::Completed);
    // The playlist has segments 0 to 3 and number 2 fails. From the five joined segments, taking
    // off 4 (not listed) and 2 (failed) leaves 0, 1 and 3.
    EXPECT_EQ(QFileInfo(file(QStringLiteral("b.ts"))).size(), expected.size() - test::httpGet(panel_.base() + QStringLiteral("/hls/seg/4.ts")).size() -
                                                                    test::httpGet(panel_.base() + QStringLiteral("/hls/seg/2.ts")).size() +
                                                                    0 * 1);
    const TransferRun empty = transfer(panel_.base() + QStringLiteral("/hls/empty.m3u8"), file(QStringLiteral("e.ts")));
    EXPECT_EQ(empty.result.error, QStringLiteral("No segments found in playlist"));
    // A hundred segments report about twenty times (step 6: 0, 6, ..., 96 and the last).
    const TransferRun many = transfer(panel_.base() + QStringLiteral("/hls/vod/100.m3u8"), file(QStringLiteral("h.ts")));
    // 0 to 96 in steps of 6 makes 17 reports, and the last segment, index 99, adds one.
    EXPECT_EQ(many.segmentReports, 18);
}

TEST_F(DownloadTest, TheManagerStartsPausesResumesCompletesAndDeletes)
{
    auto& engine = DesktopDownloadService::instance();
    engine.initialize();
    DownloadLocale locale;
    DownloadCubit cubit(locale, engine);
    QCoro::waitFor(cubit.loadDownloads());
    QSignalSpy snapshots(&cubit, &DownloadCubit::progressSnapshot);

    // A slow transfer, so there is time to pause it.
    const QString url = blob(2'000'000, QStringLiteral("rate=400000"));
    start(cubit, QStringLiteral("11"), QStringLiteral("Slow: one"), QStringLiteral("movie"), url);
    ASSERT_EQ(cubit.state().downloads.size(), 1u);
    // This is a copy, so its path can still be checked after the record has been deleted below.
    const DownloadModel record = cubit.state().downloads[0];
    EXPECT_FALSE(record.isPaused);
    EXPECT_TRUE(QString::fromStdString(record.filePath).endsWith(QStringLiteral("/downloads/11_Slow_ one.bin")));
    ASSERT_TRUE(test::waitUntil([&] { return cubit.getProgress(QStringLiteral("11")) > 0.1; }, 20000));
    EXPECT_GT(snapshots.count(), 0);

    QString id4 = QStringLiteral("11");
    QCoro::waitFor(cubit.togglePause(std::move(id4)));
    EXPECT_TRUE(cubit.state().downloads[0].isPaused);
    // Pausing keeps the bytes received so far; a size strictly between 0 and the total shows that
    // the transfer was stopped midway.
    const qint64 partial = QFileInfo(QString::fromStdString(record.filePath)).size();
    EXPECT_GT(partial, 0);
    EXPECT_LT(partial, 2'000'000);

    // Starting it again reuses the record and its file, resuming by range.
    QString id3 = QStringLiteral("11");
    QCoro::waitFor(cubit.togglePause(std::move(id3)));
    EXPECT_FALSE(cubit.state().downloads[0].isPaused);
    ASSERT_TRUE(test::waitUntil([&] { return cubit.state().downloads[0].isCompleted; }, 30000));
    EXPECT_DOUBLE_EQ(cubit.state().downloads[0].progress, 1.0);
    // Live progress is kept apart from the record: after completion the record says 1.0 while
    // getProgress finds no entry and gives 0.
    EXPECT_DOUBLE_EQ(cubit.getProgress(QStringLiteral("11")), 0.0);  // no entry after completion
    EXPECT_EQ(sha256(test::readFile(QString::fromStdString(record.filePath))), sha256(test::httpGet(blob(2'000'000))));
    EXPECT_EQ(locale.getDownloads()[0].isCompleted, true);

    // Completed: a new start and a toggle change nothing.
    start(cubit, QStringLiteral("11"), QStringLiteral("Slow: one"), QStringLiteral("movie"), url);
    QString idNamed = QStringLiteral("11");
    QCoro::waitFor(cubit.togglePause(std::move(idNamed)));
    EXPECT_TRUE(cubit.state().downloads[0].isCompleted);
    EXPECT_EQ(cubit.state().downloads.size(), 1u);

    // A server error turns into a paused record.
    start(cubit, QStringLiteral("12"), QStringLiteral("Broken"), QStringLiteral("movie"), blob(1000, QStringLiteral("status=500")));
    // The size is tested first, because index 1 exists only once the second record is in the list.
    ASSERT_TRUE(test::waitUntil([&] { return cubit.state().downloads.size() == 2 && cubit.state().downloads[1].isPaused; }, 20000));

    // Delete: the file and the record go.
    QString idArgument = QStringLiteral("11");
    QCoro::waitFor(cubit.deleteDownload(std::move(idArgument)));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(record.filePath)));
    ASSERT_EQ(cubit.state().downloads.size(), 1u);
    EXPECT_EQ(cubit.state().downloads[0].id, "12");
}

// Two records whose names come out the same ("5" + "A/B", "5_A" + "B") get files of their own.
TEST_F(DownloadTest, TwoRecordsNeverShareAFile)
{
    auto& engine = DesktopDownloadService::instance();
    engine.initialize();
    DownloadLocale locale;
    DownloadCubit cubit(locale, engine);
    QCoro::waitFor(cubit.loadDownloads());
    // Both names come to 5_A_B.bin. The first record keeps it and the second gets a longer one
    // starting with 5_A_B_; with a shared file the transfers would overwrite each other, and
    // deleting one record would take the other's data.
    start(cubit, QStringLiteral("5"), QStringLiteral("A/B"), QStringLiteral("movie"), blob(1000));
    start(cubit, QStringLiteral("5_A"), QStringLiteral("B"), QStringLiteral("series"), blob(2000));
    ASSERT_EQ(cubit.state().downloads.size(), 2u);
    const QString first = QString::fromStdString(cubit.state().downloads[0].filePath);
    const QString second = QString::fromStdString(cubit.state().downloads[1].filePath);
    EXPECT_TRUE(first.endsWith(QStringLiteral("/downloads/5_A_B.bin"))) << first.toStdString();
    EXPECT_NE(first, second);
    EXPECT_TRUE(QFileInfo(second).fileName().startsWith(QStringLiteral("5_A_B_"))) << second.toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return cubit.state().downloads[0].isCompleted && cubit.state().downloads[1].isCompleted; }, 20000));
    EXPECT_EQ(QFileInfo(first).size(), 1000);
    EXPECT_EQ(QFileInfo(second).size(), 2000);
    QString idArgument = QStringLiteral("5");
    QCoro::waitFor(cubit.deleteDownload(std::move(idArgument)));
    QString id = QStringLiteral("5_A");
    QCoro::waitFor(cubit.deleteDownload(std::move(id)));
}

TEST_F(DownloadTest, ServerAndWifiOnlyRulesRefuseToStart)
{
    DownloadLocale locale;
    DownloadCubit cubit(locale, DesktopDownloadService::instance());
    // A Download value of No in the server record blocks starting. The refusal shows only in the
    // list: start returns as usual and no record is added.
    ServerSession::instance().setServer(ServerModel::parse(R"({"Information": {"Download": "No"}})"));
    EXPECT_TRUE(DownloadCubit::isBlockedByServer());
    start(cubit, QStringLiteral("1"), QStringLiteral("t"), QStringLiteral("movie"), blob(10));
    EXPECT_TRUE(cubit.state().downloads.empty());
    ServerSession::instance().clear();
    EXPECT_FALSE(DownloadCubit::isBlockedByServer());

    EXPECT_FALSE(DownloadCubit::isBlockedByWifiOnly());  // preference off
    ASSERT_TRUE(QCoro::waitFor(DownloadPrefs::setWifiOnly(true)));
    const std::pair<std::optional<QList<Connection>>, bool> cases[] = {
        {QList<Connection>{Connection::mobile}, true},
        {QList<Connection>{Connection::wifi}, false},
        {QList<Connection>{Connection::ethernet}, false},
        {QList<Connection>{Connection::none}, true},
        {std::nullopt, false},  // the system cannot tell: not blocked
    };
    for (const auto& [connections, blocked] : cases) {
        NetworkState::instance().setOverride(connections);
        EXPECT_EQ(DownloadCubit::isBlockedByWifiOnly(), blocked);
    }
    // The loop ends on the unknown state, which does not block, so mobile is set again before the
    // start is tried.
    NetworkState::instance().setOverride(QList<Connection>{Connection::mobile});
    start(cubit, QStringLiteral("1"), QStringLiteral("t"), QStringLiteral("movie"), blob(10));
    EXPECT_TRUE(cubit.state().downloads.empty());
}

TEST_F(DownloadTest, TheRunnerKeepsItsTasksAcrossARestart)
{
    const QString path = file(QStringLiteral("kept.bin"));
    {
        // The block stands for one run of the program: leaving it destroys the runner while the
        // slow transfer is still going.
        DownloadTaskRunner runner;
        runner.enqueue({QStringLiteral("k1"), blob(1'500'000, QStringLiteral("rate=300000")), path, QStringLiteral("Kept"), {}});
        ASSERT_TRUE(test::waitUntil([&] { return QFileInfo(path).size() > 100000; }, 20000));
    }  // the program ends mid-transfer
    // Pending storage writes are flushed before a second runner reads the tasks back.
    ASSERT_TRUE(Storage::flushAll());
    const qint64 partial = QFileInfo(path).size();
    EXPECT_LT(partial, 1'500'000);

    // The task comes back with the next start and finishes from where it stopped. (The kept task
    // points at the slow address; the rest of the file still arrives.)
    DownloadTaskRunner again;
    QSignalSpy status(&again, &DownloadTaskRunner::statusChanged);
    again.load();
    // This check must pass before the wait below, which dereferences task() on every poll and
    // therefore also needs the task to stay listed once it is complete.
    ASSERT_TRUE(again.task(QStringLiteral("k1")).has_value());
    ASSERT_TRUE(test::waitUntil([&] { return again.task(QStringLiteral("k1"))->status == DownloadTaskRunner::Status::complete; }, 30000));
    EXPECT_EQ(sha256(test::readFile(path)), sha256(test::httpGet(blob(1'500'000))));
}
