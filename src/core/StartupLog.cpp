/*
 * Keeps a log that is usable before its file is known. Each line goes to stderr and then to the
 * file, or to a memory buffer until init has opened the file; init writes the boot header and then
 * the buffer, so the early lines come before the later ones. One mutex guards the file and the
 * buffer, while the crash handler reads the bare descriptor without it.
 */
#include "core/StartupLog.h"

#include "helpers/Clock.h"
#include "core/StackTrace.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

#include <cstdio>
#include <exception>
#include <stdexcept>

namespace quorvel {

namespace {

QString osName()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#elif defined(Q_OS_LINUX)
    return QStringLiteral("linux");
#else
    return QSysInfo::kernelType();
#endif
}

QString osVersion()
{
    return QSysInfo::prettyProductName() + QStringLiteral(" (kernel ") + QSysInfo::kernelVersion() +
           QLatin1Char(')');
}

}  // namespace

StartupLog& StartupLog::instance()
{
    static StartupLog log;
    return log;
}

QString StartupLog::defaultDirectory()
{
    const QString local = qEnvironmentVariable("LOCALAPPDATA");
    if (!local.isEmpty())
        return QDir(local).filePath(QStringLiteral("Quorvel"));
    // The user's own state folder: the shared temporary folder lets other users plant links
    // or read the log.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // The XDG rules say to ignore a relative path, which would also make the log's place depend on
    // the working directory.
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::home().filePath(QStringLiteral(".local/state"));
    return QDir(state).filePath(QStringLiteral("Quorvel"));
}

void StartupLog::log(const QString& message)
{
    const QString line = isoLocalMicros(Clock::instance().now()) + QLatin1Char(' ') + message;
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fputs(bytes.constData(), stderr);
    std::lock_guard lock(mutex_);
    if (!file_.isOpen()) {
        earlyBuf_.append(bytes);
        return;
    }
    file_.write(bytes);
    // Flushed after each line so that the text has left the process before a crash can lose it.
    file_.flush();
}

void StartupLog::init() { initInDirectory(defaultDirectory()); }

#ifdef Q_OS_UNIX
namespace {
// The folder exists, is a real folder of this user's (not a link) and only this user can enter it.
bool privateFolder(const QString& directory)
{
    const QByteArray path = QFile::encodeName(directory);
    // mkpath makes only the parents; the last folder is left to mkdir, which gives it mode 0700
    // from the start.
    if (!QDir().mkpath(QFileInfo(directory).absolutePath()))
        return false;
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    // lstat looks at the entry itself, so a link to a folder fails S_ISDIR here, even though mkdir
    // reported just EEXIST for it.
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    // A folder with mode 0755 gives 0755 & 077 = 055, so it is narrowed to 0700; it is refused
    // only if chmod fails.
    return (info.st_mode & 077) == 0 || ::chmod(path.constData(), 0700) == 0;
}
}  // namespace
#endif

// Call with mutex_ held. Nothing in here may call log(), since the mutex is not recursive and
// would deadlock.
bool StartupLog::openPrivately(const QString& directory)
{
    const QString path = QDir(directory).filePath(QStringLiteral("startup.log"));
#ifdef Q_OS_UNIX
    if (!privateFolder(directory))
        return false;
    // Never through a link, never someone else's file; readable by this user alone.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    struct stat info {};
    // These checks run on the open descriptor, not the path, so the file cannot be exchanged
    // between check and use. fchmod is needed because the mode given to open applies to a newly
    // created file only.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || ::fchmod(fd, 0600) != 0) {
        ::close(fd);
        return false;
    }
    if (info.st_size > kMaxSizeBeforeReset && ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return false;
    }
    if (!file_.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    path_ = path;
    return true;
#else
    if (!QDir().mkpath(directory))
        return false;
    QFileInfo info(path);
    if (info.exists() && info.size() > kMaxSizeBeforeReset)
        QFile::remove(path);
    file_.setFileName(path);
    path_ = path;
    return file_.open(QIODevice::WriteOnly | QIODevice::Append);
#endif
}

void StartupLog::initInDirectory(const QString& directory)
{
    std::lock_guard lock(mutex_);
    try {
        if (file_.isOpen())
            return;
        // The buffer is left as it is on failure, so a later call with another folder can still
        // write the early lines.
        if (!openPrivately(directory))
            return;
        const QString header = QStringLiteral("\n=== ") + isoLocalMicros(Clock::instance().now()) +
                               QStringLiteral(" BOOT (") + osName() + QLatin1Char(' ') + osVersion() +
                               QStringLiteral(") ===\n");
        file_.write(header.toUtf8());
        file_.write(earlyBuf_);
        file_.flush();
        earlyBuf_.clear();
        crashFd_ = file_.handle();
    } catch (...) {
        // The log is a diagnostic aid: it must never stop the program.
    }
}

QString StartupLog::filePath() const
{
    std::lock_guard lock(mutex_);
    return file_.isOpen() ? path_ : QString();
}

bool StartupLog::isOpen() const
{
    std::lock_guard lock(mutex_);
    return file_.isOpen();
}

QByteArray StartupLog::earlyBuffer() const
{
    std::lock_guard lock(mutex_);
    return earlyBuf_;
}

void StartupLog::reset()
{
    std::lock_guard lock(mutex_);
    file_.close();
    // The number may soon belong to another file, so the crash handler must not keep it.
    crashFd_ = -1;
    earlyBuf_.clear();
}

void logStartup(const QString& message) { StartupLog::instance().log(message); }

void initStartupLog() { StartupLog::instance().init(); }

QString describeException(std::exception_ptr error)
{
    if (!error)
        return QStringLiteral("unknown error");
    // The type can only be told by rethrowing, so the handlers below sort the error.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (const QString& text) {
        return text;
    } catch (const char* text) {
        return QString::fromUtf8(text);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// label and step are taken by value so that they live in the coroutine's frame. step must outlast
// the await, since a lambda coroutine reads its captures through it.
QCoro::Task<void> tryInit(QString label, InitStep step)
{
    logStartup(QStringLiteral("init: ") + label);
    std::exception_ptr failure;
    try {
        // Gives a readable FAIL line in place of the bad_function_call an empty std::function
        // would throw.
        if (!step)
            throw std::runtime_error("no step given");
        co_await step();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        logStartup(QStringLiteral("FAIL ") + label + QStringLiteral(": ") + describeException(failure));
        logStartup(captureStackTrace(1));
        co_return;
    }
    logStartup(QStringLiteral("  ok: ") + label);
}

}  // namespace quorvel
