/*
 * Catches failures at the outermost level of the process and writes them to the start-up log.
 * qFatal, std::terminate and, outside Windows, crash signals have hooks that log before the
 * process dies, while an exception escaping a detached coroutine is logged and the program goes
 * on. qFatal and terminate end in an abort, whose SIGABRT enters the signal handler too; a shared
 * atomic flag keeps that second pass from logging the same failure again.
 */
#include "core/ErrorZone.h"

#include "core/StackTrace.h"
#include "core/StartupLog.h"

#include <QtGlobal>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#ifndef _WIN32
#include <time.h>
#include <unistd.h>
#endif

namespace quorvel {

namespace {

std::atomic<bool> fatalAlreadyLogged{false};
QtMessageHandler previousMessageHandler = nullptr;

void messageHook(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        fatalAlreadyLogged = true;
        logStartup(QStringLiteral("FATAL in zone: ") + message);
        logStartup(captureStackTrace(1));
    }
    if (previousMessageHandler)
        previousMessageHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

void terminateHook()
{
    fatalAlreadyLogged = true;
    logStartup(QStringLiteral("FATAL in zone: ") + describeException(std::current_exception()));
    logStartup(captureStackTrace(1));
    std::abort();
}

#ifndef _WIN32
const char* signalName(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

void writeAll(int fd, const char* text)
{
    if (fd >= 0)
        (void)!::write(fd, text, std::strlen(text));
}

void crashHandler(int sig)
{
    const int fd = StartupLog::instance().crashDescriptor();
    // exchange lets just the first failure write; a second crash, even one inside this handler,
    // goes straight to the default action below.
    if (!fatalAlreadyLogged.exchange(true)) {
        char line[160];
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        std::tm tm{};
        localtime_r(&ts.tv_sec, &tm);
        // snprintf is not strictly signal-safe, but the process is dying anyway and this is the
        // only trace a user's machine will keep.
        std::snprintf(line, sizeof line, "%04d-%02d-%02dT%02d:%02d:%02d.%06ld FATAL in zone: signal %d (%s)\n",
                      tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                      ts.tv_nsec / 1000, sig, signalName(sig));
        writeAll(fd, line);
        writeAll(STDERR_FILENO, line);
        // The trace writer ends the line itself, so the time stamp goes out first without a
        // newline and the frames follow on the same line.
        std::snprintf(line, sizeof line, "%04d-%02d-%02dT%02d:%02d:%02d.%06ld ", tm.tm_year + 1900, tm.tm_mon + 1,
                      tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ts.tv_nsec / 1000);
        writeAll(fd, line);
        if (fd >= 0)
            writeStackTraceLineToFd(fd);
    }
    // Restoring the default action and raising the signal again lets the process die from the real
    // signal, so the parent sees the right status.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}
#endif

}  // namespace

// Leaves fatalAlreadyLogged alone, because the process goes on and a later crash must still be
// logged.
void reportUncaught(std::exception_ptr error)
{
    logStartup(QStringLiteral("FATAL in zone: ") + describeException(error));
    logStartup(captureStackTrace(1));
}

void installErrorZone()
{
    static bool installed = false;
    // A second install would get messageHook back as the previous handler, and messageHook would
    // then call itself without end.
    if (installed)
        return;
    installed = true;
    previousMessageHandler = qInstallMessageHandler(messageHook);
    std::set_terminate(terminateHook);
#ifndef _WIN32
    // Load the unwinder now: the first backtrace() call may allocate, which a signal handler must not.
    (void)captureStackTrace(0);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        std::signal(sig, crashHandler);
#endif
}

namespace {
// Takes the task by value so that it lives in this coroutine's frame for as long as it is awaited.
QCoro::Task<void> guardedRun(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        reportUncaught(std::current_exception());
    }
}
}  // namespace

void runDetached(QCoro::Task<void> task)
{
    // The wrapper starts eagerly and keeps its own frame alive until the inner task is done.
    auto wrapper = guardedRun(std::move(task));
    (void)wrapper;
}

}  // namespace quorvel
