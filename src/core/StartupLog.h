#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <mutex>

namespace quorvel {

// The start-up log: a plain text file that survives crashes. Lines logged before the file is
// known wait in memory and land right after this start's boot header.
class StartupLog {
public:
    static constexpr qint64 kMaxSizeBeforeReset = 1048576;  // bytes; larger files start over

    static StartupLog& instance();

    void log(const QString& message);
    // Opens "<LOCALAPPDATA, else the user's state folder>/Quorvel/startup.log". Never throws; on
    // any failure the log stays in memory.
    void init();
    void initInDirectory(const QString& directory);

    static QString defaultDirectory();
    QString filePath() const;
    bool isOpen() const;
    QByteArray earlyBuffer() const;
    // A descriptor for the crash handler, or -1 when the log only lives in memory.
    int crashDescriptor() const { return crashFd_; }

    // Forgets the file and the buffer (tests start each case from a fresh log).
    void reset();

private:
    bool openPrivately(const QString& directory);

    mutable std::mutex mutex_;
    QByteArray earlyBuf_;
    QFile file_;
    QString path_;
    int crashFd_ = -1;
};

void logStartup(const QString& message);
void initStartupLog();

using InitStep = std::function<QCoro::Task<void>()>;

// Runs one start-up step: "init: label", then "  ok: label" or "FAIL label: error" plus a
// stack trace line. Never rethrows, so start-up always goes on with the next step.
QCoro::Task<void> tryInit(QString label, InitStep step);

// Text of an exception for log lines.
QString describeException(std::exception_ptr error);

}  // namespace quorvel
