// The HTTP client and everything that signs in or loads the catalogue, against a server that
// misbehaves on purpose: nested, endless, trickling, header-flooding and lying answers must end in
// a clear failure within a time bound and without filling the memory.
#include "repository/api/HttpClient.h"
#include "repository/api/TransferLimits.h"
#include "support/DemoPanel.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QCoro/QCoroTask>
#include <gtest/gtest.h>

#include <memory>

using namespace quorvel;

TEST(LowSpeedRule, GivesUpOnlyAfterAWholeWindowBelowTheRate)
{
    LowSpeedRule rule(1000, 10000, 0);
    EXPECT_FALSE(rule.tooSlow(9999)) << "never before a whole window has passed";
    EXPECT_TRUE(rule.tooSlow(10000)) << "nothing at all in the first window";

    LowSpeedRule steady(1000, 10000, 0);
    for (qint64 t = 0; t <= 60000; t += 1000) {
        steady.received(200, t);  // 2000 bytes per window
        EXPECT_FALSE(steady.tooSlow(t)) << t;
    }

    // A burst, then one byte every five seconds: too slow once the burst leaves the window.
    LowSpeedRule trickle(1000, 10000, 0);
    trickle.received(5000, 1000);
    qint64 t = 1000;
    bool gaveUp = false;
    while (t < 30000 && !gaveUp) {
        t += 5000;
        trickle.received(1, t);
        gaveUp = trickle.tooSlow(t);
    }
    EXPECT_TRUE(gaveUp);
    EXPECT_EQ(t, 11000) << "the burst at 1 s counts until 11 s";

    LowSpeedRule off(0, 10000, 0);
    EXPECT_FALSE(off.tooSlow(1000000));
}

namespace {

// The memory bounds are the program's; an AddressSanitizer build (make test-asan) adds its own
// shadow memory and quarantine to every process, so there they are not checked.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kBoundsHold = false;
#else
constexpr bool kBoundsHold = true;
#endif
constexpr int kNoBound = 1 << 20;

// True when `text` holds one of the '|'-separated alternatives.
bool mentions(const QString& text, const char* alternatives)
{
    for (const QString& part : QString::fromLatin1(alternatives).split(QLatin1Char('|')))
        if (text.contains(part))
            return true;
    return false;
}

HttpResponse fetch(const QString& url, TransferLimits limits)
{
    HttpRequest request;
    request.url = QUrl(url);
    request.noCache = true;
    request.limits = limits;
    return QCoro::waitFor(HttpClient::instance().send(request));
}

}  // namespace

TEST(HostileServer, TheClientEndsEveryBrokenAnswerWithItsReason)
{
    test::HostileServer server;
    TransferLimits quick;
    quick.lowSpeedWindowMs = 3000;
    TransferLimits deadline = TransferLimits::smallAnswer();
    deadline.totalMs = 2000;
    struct Case {
        const char* path;
        TransferLimits limits;
        HttpFailure failure;
        const char* error;
        int maxMs;
    } cases[] = {
        {"/endless/x", TransferLimits::smallAnswer(), HttpFailure::TooLarge, "larger than 16777216 bytes", 10000},
        {"/biglength/x", TransferLimits(), HttpFailure::TooLarge, "announces 2000000000", 5000},
        {"/cutshort/x", TransferLimits(), HttpFailure::CutShort, "cut short", 5000},
        {"/trickle/x", quick, HttpFailure::TooSlow, "too slowly (fewer than 1024 bytes in 3 s)", 6000},
        {"/trickle/x", deadline, HttpFailure::TimedOut, "no complete answer within 2000 ms", 5000},
        // Qt reads 10 MB of header lines for some 16 s before it gives them up; on a busy machine the
        // whole-request bound may come first. Either way the request fails in bounded time.
        {"/headers/x", TransferLimits::smallAnswer(), HttpFailure::TooLarge, "headers are too large|no complete answer within 20000 ms", 25000},
        // Qt reads a single huge header line slowly and to its end: the whole-request bound ends it.
        {"/hugeheader/x", deadline, HttpFailure::TimedOut, "no complete answer within 2000 ms", 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        QElapsedTimer clock;
        clock.start();
        const HttpResponse response = fetch(server.base() + QLatin1String(c.path), c.limits);
        EXPECT_LE(clock.elapsed(), c.maxMs);
        EXPECT_FALSE(response.ok());
        EXPECT_TRUE(mentions(response.error, c.error)) << response.error.toStdString();
        if (!response.error.startsWith(QLatin1String("no complete answer")) || QLatin1String(c.error).startsWith(QLatin1String("no complete")))
            EXPECT_EQ(int(response.failure), int(c.failure)) << response.error.toStdString();
        EXPECT_TRUE(response.body.isEmpty()) << "a broken answer's bytes are not handed on";
    }
}

namespace {

struct CliRun {
    QString name;
    int code = -1;
    QString out;
    QString err;
    qint64 ms = 0;
    qint64 peakMb = 0;
};

// Runs quorvel-cli under /usr/bin/time, which reports the child's peak resident memory.
class CliProcess {
public:
    CliProcess(QString name, const QStringList& arguments) : run_{std::move(name)}
    {
        clock_.start();
        process_.start(QStringLiteral("/usr/bin/time"),
                       QStringList{QStringLiteral("-f"), QStringLiteral("peak-kb %M wall-s %e"), QStringLiteral(QUORVEL_BIN_DIR "/quorvel-cli")} + arguments);
        // Drain the output as it comes, so a chatty child never blocks on a full pipe.
        QObject::connect(&process_, &QProcess::readyReadStandardError, [this] { err_ += process_.readAllStandardError(); });
    }

    CliRun finish()
    {
        process_.waitForFinished(180000);
        err_ += process_.readAllStandardError();
        run_.code = process_.exitCode();
        run_.out = QString::fromUtf8(process_.readAllStandardOutput());
        const QRegularExpressionMatch peak = QRegularExpression(QStringLiteral("peak-kb (\\d+)")).match(QString::fromUtf8(err_));
        run_.peakMb = peak.hasMatch() ? peak.captured(1).toLongLong() / 1024 : -1;
        // Wall time as the child saw it: the test waits for its children one after the other.
        const QRegularExpressionMatch wall = QRegularExpression(QStringLiteral("wall-s ([0-9.]+)")).match(QString::fromUtf8(err_));
        run_.ms = wall.hasMatch() ? qint64(wall.captured(1).toDouble() * 1000) : clock_.elapsed();
        run_.err = QString::fromUtf8(err_);
        return run_;
    }

private:
    CliRun run_;
    QProcess process_;
    QByteArray err_;
    QElapsedTimer clock_;
};

CliRun runNow(const QStringList& arguments) { return CliProcess(QString(), arguments).finish(); }

}  // namespace

TEST(HostileServer, LookupSignInAndCatalogueFailClearlyInBoundedTimeAndMemory)
{
    test::HostileServer server;
    const QString h = server.base();
    struct Case {
        const char* name;
        QString directory;   // --directory
        QStringList command;
        const char* out;     // start of the standard output
        const char* err;     // a part of the error output
        int maxSeconds;
        int maxPeakMb;
    };
    const QStringList lookup{QStringLiteral("lookup"), QStringLiteral("1")};
    const QStringList signIn{QStringLiteral("sign-in"), QStringLiteral("1"), QStringLiteral("u"), QStringLiteral("not-a-word")};
    const std::vector<Case> cases = {
        {"lookup deep", h + "/deep", lookup, "none", "nested deeper than 64 levels", 15, 300},
        {"lookup endless", h + "/endless", lookup, "none", "larger than 16777216 bytes", 15, 300},
        {"lookup trickle", h + "/trickle", lookup, "none", "no complete answer within 20000 ms", 35, 300},
        {"lookup headers", h + "/headers", lookup, "none", "headers are too large|no complete answer within 20000 ms", 35, 300},
        // Qt reads the one huge header line slowly: on a slow machine the 20 s bound ends it, on a
        // faster one the line arrives whole and is refused for its size. Both are clear, bounded failures.
        {"lookup huge header", h + "/hugeheader", lookup, "none", "headers are too large|no complete answer within 20000 ms", 35, 400},
        {"lookup big length", h + "/biglength", lookup, "none", "announces 2000000000", 15, 300},
        {"lookup cut short", h + "/cutshort", lookup, "none", "cut short", 15, 300},
        {"sign-in deep", h + "/dir/deep", signIn, "AuthFailed (unreadable)", "nested deeper than 64 levels", 15, 300},
        {"sign-in endless", h + "/dir/endless", signIn, "AuthFailed (unreadable)", "larger than 16777216 bytes", 15, 300},
        {"sign-in trickle", h + "/dir/trickle", signIn, "AuthFailed (unreachable)", "no complete answer within 20000 ms", 35, 300},
        {"sign-in headers", h + "/dir/headers", signIn, "AuthFailed (", "headers are too large|no complete answer within 20000 ms", 35, 300},
        {"sign-in cut short", h + "/dir/cutshort", signIn, "AuthFailed (unreadable)", "cut short", 15, 300},
        // The HTTPS retry meets a plain-HTTP server that never finishes the handshake: the page stays the reason.
        {"sign-in html", h + "/dir/html", signIn, "AuthFailed (unreadable)", "HTML page instead of its JSON, and over HTTPS: ", 35, 300},
    };
    QTemporaryDir data;
    std::vector<std::unique_ptr<CliProcess>> running;
    for (size_t i = 0; i < cases.size(); ++i)
        running.push_back(std::make_unique<CliProcess>(
            QString::fromLatin1(cases[i].name),
            QStringList{QStringLiteral("--data-dir"), data.filePath(QString::number(i)), QStringLiteral("--directory"), cases[i].directory} +
                cases[i].command));

    // The catalogue of a provider whose lists are endless or trickle: signed in at a good host first.
    struct CatalogueCase {
        const char* mode;
        const char* err;
        int maxSeconds;
        int maxPeakMb;
    } catalogueCases[] = {
        {"endless", "larger than 536870912 bytes", 60, 1300},
        {"trickle", "too slowly (fewer than 1024 bytes in 30 s)", 90, 300},
    };
    std::vector<std::pair<const CatalogueCase*, std::unique_ptr<CliProcess>>> catalogues;
    for (const CatalogueCase& c : catalogueCases) {
        const QStringList global{QStringLiteral("--data-dir"), data.filePath(QLatin1String(c.mode)), QStringLiteral("--directory"),
                                 h + QStringLiteral("/dir/good/") + QLatin1String(c.mode)};
        const CliRun signedIn = runNow(global + signIn);
        ASSERT_EQ(signedIn.code, 0) << signedIn.out.toStdString() << signedIn.err.toStdString();
        catalogues.emplace_back(&c, std::make_unique<CliProcess>(QString::fromLatin1(c.mode), global + QStringList{QStringLiteral("catalogue")}));
    }

    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const CliRun run = running[i]->finish();
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run.code, 1);
        EXPECT_TRUE(run.out.startsWith(QLatin1String(c.out))) << run.out.toStdString();
        EXPECT_TRUE(mentions(run.err, c.err)) << run.err.left(2000).toStdString();
        EXPECT_LE(run.ms, c.maxSeconds * 1000);
        EXPECT_GE(run.peakMb, 1);
        EXPECT_LE(run.peakMb, kBoundsHold ? c.maxPeakMb : kNoBound);
        EXPECT_LE(run.err.size(), 16 * 1024) << "no body reaches the log";
        std::printf("%-22s %6lld ms  peak %4lld MB  exit %d\n", c.name, run.ms, run.peakMb, run.code);
    }
    for (auto& [c, process] : catalogues) {
        const CliRun run = process->finish();
        SCOPED_TRACE(c->mode);
        EXPECT_EQ(run.code, 1) << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(QStringLiteral("live categories: 0 (network"))) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c->err))) << run.err.left(2000).toStdString();
        EXPECT_LE(run.ms, c->maxSeconds * 1000);
        EXPECT_LE(run.peakMb, kBoundsHold ? c->maxPeakMb : kNoBound);
        EXPECT_LE(run.err.size(), 16 * 1024) << "no body reaches the log";
        std::printf("catalogue %-12s %6lld ms  peak %4lld MB  exit %d\n", c->mode, run.ms, run.peakMb, run.code);
    }
}

TEST(HostileServer, DownloadsEndBrokenTransfersWithTheirReason)
{
    test::HostileServer server;
    QTemporaryDir out;
    struct Case {
        const char* path;
        const char* err;
        int maxSeconds;
    } cases[] = {
        // Qt gives up 10 MB of header lines after some 16 s; the download's wait for headers ends at 15 s.
        {"/headers/movie.mp4", "headers are too large|no answer within 15000 ms", 30},
        {"/endless/list.m3u8", "the playlist: the answer is larger than 16777216 bytes", 20},
        {"/cutshort/movie.mp4", "the transfer ended after 1000 of 5000 bytes", 15},
        {"/biglength/movie.mp4", "of 2000000000 bytes", 15},
    };
    std::vector<std::unique_ptr<CliProcess>> running;
    for (const Case& c : cases)
        running.push_back(std::make_unique<CliProcess>(
            QString::fromLatin1(c.path),
            QStringList{QStringLiteral("download"), server.base() + QLatin1String(c.path), out.filePath(QString::number(running.size()))}));
    for (size_t i = 0; i < running.size(); ++i) {
        const CliRun run = running[i]->finish();
        SCOPED_TRACE(cases[i].path);
        EXPECT_EQ(run.code, 1) << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(QStringLiteral("error: "))) << run.out.toStdString();
        EXPECT_TRUE(mentions(run.out, cases[i].err)) << run.out.toStdString();
        EXPECT_LE(run.ms, cases[i].maxSeconds * 1000);
        EXPECT_LE(run.peakMb, kBoundsHold ? 200 : kNoBound);
        std::printf("download %-22s %6lld ms  peak %4lld MB\n", cases[i].path, run.ms, run.peakMb);
    }
}
