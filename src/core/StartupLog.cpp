#include "core/StartupLog.h"

#include "helpers/Clock.h"
#include "core/StackTrace.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QtGlobal>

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
    const QString base = local.isEmpty() ? QDir::tempPath() : local;
    return QDir(base).filePath(QStringLiteral("Quorvel"));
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
    file_.flush();
}

void StartupLog::init() { initInDirectory(defaultDirectory()); }

void StartupLog::initInDirectory(const QString& directory)
{
    std::lock_guard lock(mutex_);
    try {
        if (file_.isOpen())
            return;
        if (!QDir().mkpath(directory))
            return;
        const QString path = QDir(directory).filePath(QStringLiteral("startup.log"));
        QFileInfo info(path);
        if (info.exists() && info.size() > kMaxSizeBeforeReset)
            QFile::remove(path);
        file_.setFileName(path);
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Append))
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
    return file_.isOpen() ? file_.fileName() : QString();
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
    crashFd_ = -1;
    earlyBuf_.clear();
}

void logStartup(const QString& message) { StartupLog::instance().log(message); }

void initStartupLog() { StartupLog::instance().init(); }

QString describeException(std::exception_ptr error)
{
    if (!error)
        return QStringLiteral("unknown error");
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

QCoro::Task<void> tryInit(QString label, InitStep step)
{
    logStartup(QStringLiteral("init: ") + label);
    std::exception_ptr failure;
    try {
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
