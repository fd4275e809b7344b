/*
 * Runs a child program once per kind of uncaught error and judges it from outside, by the way it
 * exited and by its startup log. A process of its own is needed because two of the errors are
 * meant to end it. Each run gets its own temporary data folder, so a log holds the lines of one
 * child.
 */
#include "support/TempDataDir.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ChildRun {
    QProcess::ExitStatus status;
    int exitCode;
    QString log;
};

ChildRun runChild(const QString& mode)
{
    QTemporaryDir dir;
    QProcess child;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LOCALAPPDATA"), dir.path());
    child.setProcessEnvironment(env);
    child.start(QStringLiteral(QUORVEL_BIN_DIR "/error-zone-child"), {mode});
    EXPECT_TRUE(child.waitForFinished(30000));
    const QString log = QString::fromUtf8(quorvel::test::readFile(QDir(dir.path()).filePath(QStringLiteral("Quorvel/startup.log"))));
    return {child.exitStatus(), child.exitCode(), log};
}

// The message of the line after the one that holds `text`.
QString lineAfter(const QString& log, const QString& text)
{
    const QStringList lines = log.split(QLatin1Char('\n'));
    // The loop stops one line early so that a following line exists. Cutting 27 characters drops
    // the 26 of the time stamp and the space after it.
    for (int i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].contains(text))
            return lines[i + 1].mid(27);
    return {};
}

}  // namespace

TEST(ErrorZone, UncaughtErrorsAreLoggedWithATraceAndOnlyFatalOnesEndTheProcess)
{
    struct Case {
        const char* mode;
        const char* message;
        bool dies;
    };
    const Case cases[] = {
        {"event", "FATAL in zone: handler failed", false},
        {"coroutine", "FATAL in zone: coroutine failed", false},
        {"qfatal", "FATAL in zone: fatal condition 42", true},
        {"segv", "FATAL in zone: signal 11 (SIGSEGV)", true},
    };
    for (const Case& c : cases) {
        const ChildRun run = runChild(QString::fromLatin1(c.mode));
        EXPECT_TRUE(run.log.contains(QString::fromLatin1(c.message))) << c.mode << "\n" << run.log.toStdString();
        EXPECT_TRUE(lineAfter(run.log, QString::fromLatin1(c.message)).startsWith(QStringLiteral("#0 "))) << run.log.toStdString();
        // qFatal ends by aborting, so a count of one also shows that the abort adds no second
        // report.
        EXPECT_EQ(run.log.count(QStringLiteral("FATAL in zone:")), 1) << run.log.toStdString();
        EXPECT_EQ(run.status, c.dies ? QProcess::CrashExit : QProcess::NormalExit) << c.mode;
        EXPECT_EQ(run.log.contains(QStringLiteral("still running")), !c.dies) << c.mode;
        if (!c.dies)
            EXPECT_EQ(run.exitCode, 0) << c.mode;
    }
}
