/*
 * Drives the background download service through its message channel, with a demo panel as the
 * server and a temporary folder for the files. A test sends startDownload or pauseDownload with a
 * map of arguments; the service answers with updateProgress, updateError and downloadCompleted,
 * which the fixture keeps in messages_ with their arrival times. Results are then checked against
 * the files on disk, the panel's request log, the notifier's texts and the stored records.
 * Connectivity is faked through NetworkState, so the machine's real network plays no part.
 */
#include "logic/services/BackgroundDownloadService.h"
#include "platform/network/NetworkState.h"
#include "repository/locale/JsonContainer.h"
#include "support/DemoPanel.h"
#include "support/TempDataDir.h"
#include "support/Wait.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <mutex>

using namespace quorvel;

namespace {

// Keeps notification texts instead of showing them. The mutex lets calls from different threads
// append to the lists safely in turn.
class CountingNotifier : public DesktopNotifier {
public:
    void showProgress(const QString&, const QString& title, const QString& text, int) override
    {
        std::lock_guard lock(mutex);
        // Title and text are joined with "|" so that one string comparison covers both.
        progress << title + QLatin1Char('|') + text;
    }
    void showMessage(const QString&, const QString&, const QString& text) override
    {
        std::lock_guard lock(mutex);
        messages << text;
    }
    std::mutex mutex;
    QStringList progress;
    QStringList messages;
};

struct Message {
    QString method;
    QVariantMap arguments;
    // Milliseconds since SetUp started clock_; useful for comparing two messages, not as a time of
    // day.
    qint64 atMs;
};

class BackgroundDownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the channel exists, so the service finds a connection from its first moment.
        NetworkState::instance().setOverride(QList<Connection>{Connection::wifi});
        channel_ = std::make_unique<BackgroundServiceChannel>(data_.path(), notifier_);
        clock_.start();
        QObject::connect(channel_.get(), &BackgroundServiceChannel::message, [this](const QString& method, const QVariantMap& args) {
            messages_.push_back({method, args, clock_.elapsed()});
        });
    }
    void TearDown() override
    {
        // The channel goes first, while the faked network is still in place. After stored() it is
        // already null, and resetting it again does nothing.
        channel_.reset();
        NetworkState::instance().clearOverride();
    }

    // Builds the JSON text that startDownload carries. The target path must match what file()
    // returns, since the tests look for the bytes there.
    QString record(const QString& id, const QString& url)
    {
        DownloadModel model;
        model.id = id.toStdString();
        model.title = ("Title " + id).toStdString();
        model.url = url.toStdString();
        model.filePath = QDir(data_.path()).filePath(id + QStringLiteral(".bin")).toStdString();
        model.type = "movie";
        model.downloadDate = 1700000000000;
        return QString::fromStdString(model.toJson());
    }
    void start(const QString& id, const QString& url)
    {
        // The storageKey names the entry that stored() reads back later; the two must stay equal.
        channel_->send(QStringLiteral("startDownload"),
                       {{QStringLiteral("id"), id}, {QStringLiteral("download"), record(id, url)}, {QStringLiteral("storageKey"), QStringLiteral("viewer_1-items")}});
    }
    // Gives the earliest matching message, or null. The pointer leads into messages_, so it can
    // dangle once another message is appended: use it before waiting again.
    const Message* first(const QString& method, const QString& id) const
    {
        for (const auto& m : messages_)
            if (m.method == method && m.arguments.value(QStringLiteral("id")).toString() == id)
                return &m;
        return nullptr;
    }
    // An empty id counts the method's messages for every download.
    int count(const QString& method, const QString& id = {}) const
    {
        return int(std::count_if(messages_.begin(), messages_.end(), [&](const Message& m) {
            return m.method == method && (id.isEmpty() || m.arguments.value(QStringLiteral("id")).toString() == id);
        }));
    }
    QString file(const QString& id) const { return QDir(data_.path()).filePath(id + QStringLiteral(".bin")); }
    // A fault becomes a path prefix: size 50000 with "status=500,times=1" gives
    // /fault/status=500,times=1/blob/50000.bin. Without one the same blob is served plainly, which
    // is how the tests get the expected bytes.
    QString blob(qint64 size, const QString& fault = {}) const
    {
        return panel_.base() + (fault.isEmpty() ? QString() : QStringLiteral("/fault/") + fault) + QStringLiteral("/blob/%1.bin").arg(size);
    }
    // Call this last in a test: channel_ is null afterwards and nothing more can be sent. Each
    // stored item is itself a string of JSON, hence the second parse; a missing entry gives an
    // empty list.
    std::vector<DownloadModel> stored()
    {
        channel_.reset();  // stops the worker, which writes its container to disk
        JsonContainer container(data_.path(), QStringLiteral("downloads"));
        std::vector<DownloadModel> list;
        const auto texts = container.read("viewer_1-items");
        if (!texts)
            return list;
        for (const auto& text : *texts)
            list.push_back(DownloadModel::fromJson(text.get<std::string>()));
        return list;
    }

    test::TempDataDir data_;
    test::DemoPanel panel_;
    // Shared with the channel, so the test can still read the texts after the channel is gone.
    std::shared_ptr<CountingNotifier> notifier_ = std::make_shared<CountingNotifier>();
    std::unique_ptr<BackgroundServiceChannel> channel_;
    std::vector<Message> messages_;
    QElapsedTimer clock_;
};

QByteArray sha256(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

}  // namespace

// The delay is 2 to the power of the attempt, capped at 300 seconds: attempt 8 gives 256, and
// attempt 9 would give 512 but is cut to 300. Attempt 50 checks that the cap also holds where the
// power no longer fits in 32 bits.
TEST(BackgroundDownloadRules, RetriesWaitLongerEachTimeUpToFiveMinutes)
{
    EXPECT_EQ(BackgroundDownloadService::retryDelaySeconds(1), 2);
    EXPECT_EQ(BackgroundDownloadService::retryDelaySeconds(2), 4);
    EXPECT_EQ(BackgroundDownloadService::retryDelaySeconds(3), 8);
    EXPECT_EQ(BackgroundDownloadService::retryDelaySeconds(8), 256);
    EXPECT_EQ(BackgroundDownloadService::retryDelaySeconds(9), 300);
    EXPECT_EQ(BackgroundDownloadService::retryDelaySeconds(50), 300);
}

TEST_F(BackgroundDownloadTest, AtMostTwoTransfersRunAndTheThirdWaits)
{
    for (const char* id : {"a", "b", "c"})
        start(QString::fromLatin1(id), blob(600'000, QStringLiteral("rate=400000")));
    ASSERT_TRUE(test::waitUntil([&] { return count(QStringLiteral("downloadCompleted")) == 3; }, 30000));
    // Messages are kept in order of arrival, so the first completion found is the earliest one.
    const Message* firstDone = nullptr;
    for (const auto& m : messages_)
        if (m.method == QLatin1String("downloadCompleted")) {
            firstDone = &m;
            break;
        }
    ASSERT_NE(first(QStringLiteral("updateProgress"), QStringLiteral("c")), nullptr);
    // The third download may report progress only once a slot is free. Equal times are allowed
    // because the clock counts whole milliseconds.
    EXPECT_GE(first(QStringLiteral("updateProgress"), QStringLiteral("c"))->atMs, firstDone->atMs);
    for (const char* id : {"a", "b", "c"})
        EXPECT_EQ(sha256(test::readFile(file(QString::fromLatin1(id)))), sha256(test::httpGet(blob(600'000))));
    EXPECT_EQ(count(QStringLiteral("updateError")), 0);
    EXPECT_TRUE(notifier_->messages.contains(QStringLiteral("Finished downloading Title a")));
    for (const auto& record : stored()) {
        EXPECT_TRUE(record.isCompleted);
        EXPECT_DOUBLE_EQ(record.progress, 1.0);
    }
}

TEST_F(BackgroundDownloadTest, PauseKeepsThePartialFileAndAStartResumesByRange)
{
    start(QStringLiteral("p"), blob(1'000'000, QStringLiteral("rate=300000")));
    ASSERT_TRUE(test::waitUntil([&] { return QFileInfo(file(QStringLiteral("p"))).size() > 200'000; }, 20000));
    channel_->send(QStringLiteral("pauseDownload"), {{QStringLiteral("id"), QStringLiteral("p")}});
    // A condition that is never true makes this a fixed wait, giving the pause time to take hold
    // and a wrong updateError time to arrive.
    test::waitUntil([] { return false; }, 500);
    const qint64 partial = QFileInfo(file(QStringLiteral("p"))).size();
    EXPECT_GT(partial, 0);
    EXPECT_LT(partial, 1'000'000);
    EXPECT_EQ(count(QStringLiteral("updateError")), 0);  // a pause is not an error

    // Only the id is sent this time; the address, path and storage key must come from what the
    // service already holds.
    channel_->send(QStringLiteral("startDownload"), {{QStringLiteral("id"), QStringLiteral("p")}});
    ASSERT_TRUE(test::waitUntil([&] { return count(QStringLiteral("downloadCompleted"), QStringLiteral("p")) == 1; }, 20000));
    EXPECT_EQ(sha256(test::readFile(file(QStringLiteral("p")))), sha256(test::httpGet(blob(1'000'000))));
    // The matching hash alone would also pass after a full second download; a "bytes=" range in
    // the panel's log shows that the transfer was continued.
    bool ranged = false;
    for (const auto& request : panel_.requests())
        ranged = ranged || request.toObject().value(QStringLiteral("range")).toString().startsWith(QStringLiteral("bytes="));
    EXPECT_TRUE(ranged);
    bool userAgent = false;
    for (const auto& request : panel_.requests())
        userAgent = userAgent || request.toObject().value(QStringLiteral("user_agent")).toString() == QLatin1String("ZURUVodazuzo");
    EXPECT_TRUE(userAgent);
}

TEST_F(BackgroundDownloadTest, LosingTheNetworkCancelsAndItsReturnResumes)
{
    start(QStringLiteral("n"), blob(1'000'000, QStringLiteral("rate=300000")));
    ASSERT_TRUE(test::waitUntil([&] { return QFileInfo(file(QStringLiteral("n"))).size() > 100'000; }, 20000));
    NetworkState::instance().setOverride(QList<Connection>{Connection::none});
    test::waitUntil([] { return false; }, 600);
    // The first wait lets the transfer wind down. The size taken here must then stay the same
    // through the second.
    const qint64 atLoss = QFileInfo(file(QStringLiteral("n"))).size();
    test::waitUntil([] { return false; }, 600);
    EXPECT_EQ(QFileInfo(file(QStringLiteral("n"))).size(), atLoss);  // nothing moves while offline
    EXPECT_EQ(count(QStringLiteral("updateError")), 0);
    // No startDownload follows: the returning connection alone must resume the transfer.
    NetworkState::instance().setOverride(QList<Connection>{Connection::wifi});
    ASSERT_TRUE(test::waitUntil([&] { return count(QStringLiteral("downloadCompleted"), QStringLiteral("n")) == 1; }, 20000));
    EXPECT_EQ(sha256(test::readFile(file(QStringLiteral("n")))), sha256(test::httpGet(blob(1'000'000))));
}

TEST_F(BackgroundDownloadTest, AFailingTransferIsRetriedAfterAPauseNotInATightLoop)
{
    start(QStringLiteral("f"), blob(50'000, QStringLiteral("status=500,times=1")));
    ASSERT_TRUE(test::waitUntil([&] { return count(QStringLiteral("updateError"), QStringLiteral("f")) == 1; }, 10000));
    const qint64 failedAt = first(QStringLiteral("updateError"), QStringLiteral("f"))->atMs;
    ASSERT_TRUE(test::waitUntil([&] { return count(QStringLiteral("downloadCompleted"), QStringLiteral("f")) == 1; }, 10000));
    // The first retry is due after 2 seconds; 1500 ms leaves room for timing jitter yet still
    // rules out an immediate retry.
    EXPECT_GE(first(QStringLiteral("downloadCompleted"), QStringLiteral("f"))->atMs - failedAt, 1500);
    EXPECT_EQ(count(QStringLiteral("updateError"), QStringLiteral("f")), 1);
    EXPECT_EQ(first(QStringLiteral("updateError"), QStringLiteral("f"))->arguments.value(QStringLiteral("error")).toString(),
              QStringLiteral("the server answered with status 500"));
}

TEST_F(BackgroundDownloadTest, HlsDownloadsReportAboutTwentyTimesAndFailuresAreFinal)
{
    start(QStringLiteral("h"), panel_.base() + QStringLiteral("/hls/vod/100.m3u8"));
    ASSERT_TRUE(test::waitUntil([&] { return count(QStringLiteral("downloadCompleted"), QStringLiteral("h")) == 1; }, 30000));
    // One message per segment would make 100, so this count pins how far progress reports are
    // thinned out.
    EXPECT_EQ(count(QStringLiteral("updateProgress"), QStringLiteral("h")), 18);
    ASSERT_FALSE(notifier_->progress.isEmpty());
    EXPECT_EQ(notifier_->progress.last(), QStringLiteral("Downloading HLS: Title h|100% (100/100)"));

    start(QStringLiteral("e"), panel_.base() + QStringLiteral("/hls/empty.m3u8"));
    ASSERT_TRUE(test::waitUntil([&] { return count(QStringLiteral("updateError"), QStringLiteral("e")) == 1; }, 10000));
    // Longer than the 2 second delay of a first retry, so a retry that failed again would show up
    // as a second updateError.
    test::waitUntil([] { return false; }, 2500);
    EXPECT_EQ(count(QStringLiteral("updateError"), QStringLiteral("e")), 1);  // not retried
}
