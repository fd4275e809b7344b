/*
 * Checks the startup log against real files in a temporary folder, with a clock that moves only
 * when a test advances it, so time stamps can be predicted to the microsecond. The log is one
 * shared instance, so it is reset around each test, and also between the rounds of tests that open
 * it repeatedly. Lines logged before a directory is given, or after one was refused, are read from
 * the early buffer; the others are read from startup.log.
 */
#include "helpers/Clock.h"
#include "core/StartupLog.h"
#include "support/TempDataDir.h"

#include <QCoro/QCoroTimer>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <utility>

using namespace quorvel;
using namespace std::chrono;

namespace {

// Gives each test a reset log, a fixed local time and an empty folder. Teardown takes the clock
// out of use because clock_ is a member: the installed pointer must not outlive the fixture.
class StartupLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartupLog::instance().reset();
        // 2026-03-04 05:06:07.089012 local time
        QDateTime local(QDate(2026, 3, 4), QTime(5, 6, 7, 89));
        // QTime stops at milliseconds, so the last 12 microseconds are added separately: 89 ms and
        // 12 µs print as .089012.
        clock_.setNow(Clock::TimePoint(milliseconds(local.toMSecsSinceEpoch()) + microseconds(12)));
        Clock::setInstance(&clock_);
    }
    void TearDown() override
    {
        StartupLog::instance().reset();
        Clock::setInstance(nullptr);
    }
    QString logPath() const { return QDir(dir_.path()).filePath(QStringLiteral("startup.log")); }

    ManualClock clock_;
    QTemporaryDir dir_;
};

// A file that ends in a newline gives an empty last element, so callers must cope with lines that
// have no time stamp.
QStringList fileLines(const QString& path)
{
    return QString::fromUtf8(test::readFile(path)).split(QLatin1Char('\n'));
}

}  // namespace

TEST_F(StartupLogTest, LinesCarryLocalTimeWithMicrosecondsAndEarlyLinesFollowTheBootHeader)
{
    logStartup(QStringLiteral("before the file is known"));
    EXPECT_EQ(StartupLog::instance().earlyBuffer(), "2026-03-04T05:06:07.089012 before the file is known\n");

    StartupLog::instance().initInDirectory(dir_.path());
    // Moves the stamp from .089012 to .090512, which tells the line logged after opening from the
    // header and the early line.
    clock_.advance(microseconds(1500));
    logStartup(QStringLiteral("Init complete, calling runApp"));

    const QByteArray content = test::readFile(logPath());
    // The header and the early line share a stamp because the clock stood still between them. The
    // early line comes second although it was logged first, since the header is written when the
    // file is opened.
    const QRegularExpression pattern(QStringLiteral(
        "^\\n=== 2026-03-04T05:06:07\\.089012 BOOT \\(linux [^\\n]+\\) ===\\n"
        "2026-03-04T05:06:07\\.089012 before the file is known\\n"
        "2026-03-04T05:06:07\\.090512 Init complete, calling runApp\\n$"));
    EXPECT_TRUE(pattern.match(QString::fromUtf8(content)).hasMatch()) << content.toStdString();
    EXPECT_TRUE(StartupLog::instance().earlyBuffer().isEmpty());
}

TEST_F(StartupLogTest, OneMebibyteRuleKeepsTheBoundaryAndResetsOneByteMore)
{
    struct Case {
        qint64 existingSize;
        bool kept;
    };
    // The limit is 1024 × 1024 = 1048576 bytes and is inclusive: a file of exactly that size is
    // appended to, and one byte more makes the log start again.
    for (const Case& c : {Case{1048576, true}, Case{1048577, false}, Case{10, true}}) {
        StartupLog::instance().reset();
        test::writeFile(logPath(), QByteArray(c.existingSize, 'x'));
        StartupLog::instance().initInDirectory(dir_.path());
        logStartup(QStringLiteral("line"));
        const QByteArray content = test::readFile(logPath());
        if (c.kept) {
            EXPECT_EQ(content.left(c.existingSize), QByteArray(c.existingSize, 'x')) << c.existingSize;
            EXPECT_GT(content.size(), c.existingSize);
        } else {
            EXPECT_TRUE(content.startsWith("\n=== ")) << c.existingSize;
            // Leaves room for the header and one line but not for the old megabyte, so the old
            // content must be gone and not merely moved down.
            EXPECT_LT(content.size(), 1000);
        }
        EXPECT_TRUE(content.endsWith(" line\n"));
    }
}

TEST_F(StartupLogTest, DirectoryFollowsLocalAppDataElseTheUsersStateFolder)
{
    // An unset variable comes back as a null array, which the loop at the end turns back into
    // unsetting it. Without that, later tests in this process would inherit the folders set here.
    const QByteArray saved = qgetenv("LOCALAPPDATA"), savedState = qgetenv("XDG_STATE_HOME"), savedHome = qgetenv("HOME");
    qputenv("LOCALAPPDATA", dir_.path().toUtf8());
    EXPECT_EQ(StartupLog::defaultDirectory(), QDir(dir_.path()).filePath(QStringLiteral("Quorvel")));
    StartupLog::instance().init();
    logStartup(QStringLiteral("hello"));
    EXPECT_TRUE(test::readFile(QDir(dir_.path()).filePath(QStringLiteral("Quorvel/startup.log"))).endsWith(" hello\n"));

    qunsetenv("LOCALAPPDATA");
    qputenv("XDG_STATE_HOME", QDir(dir_.path()).filePath(QStringLiteral("state")).toUtf8());
    EXPECT_EQ(StartupLog::defaultDirectory(), QDir(dir_.path()).filePath(QStringLiteral("state/Quorvel")));
    // A relative state folder is passed over, so the result falls back to .local/state under HOME,
    // the same as when the variable is not set at all.
    qputenv("XDG_STATE_HOME", "relative/ignored");
    qputenv("HOME", dir_.path().toUtf8());
    EXPECT_EQ(StartupLog::defaultDirectory(), QDir(dir_.path()).filePath(QStringLiteral(".local/state/Quorvel")));
    qunsetenv("XDG_STATE_HOME");
    EXPECT_EQ(StartupLog::defaultDirectory(), QDir(dir_.path()).filePath(QStringLiteral(".local/state/Quorvel")));
    EXPECT_FALSE(StartupLog::defaultDirectory().startsWith(QDir::tempPath() + QStringLiteral("/Quorvel")));
    for (const auto& [name, value] : {std::pair{"LOCALAPPDATA", saved}, {"XDG_STATE_HOME", savedState}, {"HOME", savedHome}})
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
}

TEST_F(StartupLogTest, TheFolderAndTheFileAreThisUsersAloneAndLinksAreNeverFollowed)
{
    // lstat looks at the link itself and not at its target. A missing path gives -1, which can
    // equal no expected mode, and the mask drops the file type bits.
    const auto mode = [](const QString& path) {
        struct stat info {};
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
    };
    // A new folder (parents made on the way), and one left open to all by an older version.
    const QString fresh = QDir(dir_.path()).filePath(QStringLiteral("state/Quorvel"));
    const QString open = QDir(dir_.path()).filePath(QStringLiteral("open"));
    ASSERT_TRUE(QDir().mkpath(open));
    ::chmod(QFile::encodeName(open).constData(), 0755);
    test::writeFile(QDir(open).filePath(QStringLiteral("startup.log")), "old\n");
    ::chmod(QFile::encodeName(QDir(open).filePath(QStringLiteral("startup.log"))).constData(), 0644);
    for (const QString& folder : {fresh, open}) {
        StartupLog::instance().reset();
        StartupLog::instance().initInDirectory(folder);
        logStartup(QStringLiteral("private"));
        ASSERT_TRUE(StartupLog::instance().isOpen()) << folder.toStdString();
        EXPECT_EQ(StartupLog::instance().filePath(), QDir(folder).filePath(QStringLiteral("startup.log")));
        // For the second folder this means that opening the log tightens 0755 to 0700, and its
        // existing file from 0644 to 0600.
        EXPECT_EQ(mode(folder), 0700) << folder.toStdString();
        EXPECT_EQ(mode(QDir(folder).filePath(QStringLiteral("startup.log"))), 0600) << folder.toStdString();
        EXPECT_TRUE(test::readFile(QDir(folder).filePath(QStringLiteral("startup.log"))).endsWith(" private\n"));
    }

    // A log that is a link to another file, and a folder that is a link: nothing is written
    // through either, and the log stays in memory.
    const QString victim = QDir(dir_.path()).filePath(QStringLiteral("victim"));
    test::writeFile(victim, "untouched");
    // This folder already has the strict mode, so the link inside it is the one thing left that
    // can make the log refuse it.
    const QString planted = QDir(dir_.path()).filePath(QStringLiteral("planted"));
    ASSERT_TRUE(QDir().mkpath(planted));
    ::chmod(QFile::encodeName(planted).constData(), 0700);
    ASSERT_TRUE(QFile::link(victim, QDir(planted).filePath(QStringLiteral("startup.log"))));
    const QString linkedFolder = QDir(dir_.path()).filePath(QStringLiteral("linked"));
    // The target is the folder that was accepted above and holds a working log, so a line written
    // through the link would show up there. The last check looks for it.
    ASSERT_TRUE(QFile::link(open, linkedFolder));
    for (const QString& folder : {planted, linkedFolder}) {
        StartupLog::instance().reset();
        StartupLog::instance().initInDirectory(folder);
        logStartup(QStringLiteral("kept in memory"));
        EXPECT_FALSE(StartupLog::instance().isOpen()) << folder.toStdString();
        EXPECT_TRUE(StartupLog::instance().earlyBuffer().endsWith(" kept in memory\n"));
    }
    EXPECT_EQ(test::readFile(victim), "untouched");
    EXPECT_FALSE(test::readFile(QDir(open).filePath(QStringLiteral("startup.log"))).contains("kept in memory"));
}

TEST_F(StartupLogTest, UnusableDirectoryKeepsTheLogInMemory)
{
    // A file where the folder should be: the folder cannot be created.
    const QString blocker = QDir(dir_.path()).filePath(QStringLiteral("blocker"));
    test::writeFile(blocker, "x");
    // The parent of this path is a regular file, so making the folder fails even for a user who
    // may write anywhere.
    StartupLog::instance().initInDirectory(QDir(blocker).filePath(QStringLiteral("Quorvel")));
    logStartup(QStringLiteral("still kept"));
    EXPECT_FALSE(StartupLog::instance().isOpen());
    EXPECT_TRUE(StartupLog::instance().earlyBuffer().endsWith(" still kept\n"));
}

TEST_F(StartupLogTest, FailingStepIsLoggedWithATraceAndTheNextStepRuns)
{
    StartupLog::instance().initInDirectory(dir_.path());
    bool secondRan = false;
    // The coroutine reaches its captures through this lambda, so it is a named local that lives
    // until waitFor has run the event loop to the end of both steps.
    auto run = [&]() -> QCoro::Task<void> {
        QString failing = QStringLiteral("x");
        // The co_return is not reached, but it makes the lambda a coroutine: the error then
        // surfaces when the task is awaited and not in the call that creates it.
        InitStep throws = []() -> QCoro::Task<void> {
            throw std::runtime_error("boom");
            co_return;
        };
        co_await tryInit(std::move(failing), std::move(throws));
        QString waiting = QStringLiteral("y");
        InitStep waits = [&]() -> QCoro::Task<void> {
            // A step that really waits on the event loop before it is done.
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(5);
            co_await timer;
            secondRan = true;
        };
        co_await tryInit(std::move(waiting), std::move(waits));
    };
    QCoro::waitFor(run());
    EXPECT_TRUE(secondRan);

    QStringList messages;
    // Keeps the lines that begin with a time stamp. The boot header starts with "=", and trace
    // lines without a stamp drop out too, so "init: y" can be expected right after the "#0 " line.
    for (const QString& line : fileLines(logPath()))
        if (line.size() > 27 && line.at(0).isDigit())
            messages << line.mid(27);
    // Stops the test here if lines are missing, since the checks below index the list directly.
    ASSERT_GE(messages.size(), 5) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(messages[0], QStringLiteral("init: x"));
    EXPECT_EQ(messages[1], QStringLiteral("FAIL x: boom"));
    EXPECT_TRUE(messages[2].startsWith(QStringLiteral("#0 "))) << messages[2].toStdString();
    EXPECT_EQ(messages[3], QStringLiteral("init: y"));
    EXPECT_EQ(messages[4], QStringLiteral("  ok: y"));
    EXPECT_FALSE(messages.contains(QStringLiteral("  ok: x")));
}
