/*
 * Settles which folder the program keeps its data in and holds the answer for the whole process.
 * The first path() call works it out and caches it, unless set() has stored one before, so
 * configureFromArguments() belongs at the start, ahead of code that asks for the path.
 * makePrivate() then creates that folder and narrows its permissions.
 */
#include "repository/locale/DataDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <mutex>

namespace quorvel::DataDirectory {

namespace {
// Guards `current`, where an empty string means that the folder is not settled yet.
std::mutex mutex;
QString current;
}  // namespace

QString platformDefault()
{
#if defined(Q_OS_WIN)
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
#else
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty())
        base = QDir::home().filePath(QStringLiteral(".local/share"));
    return QDir(base).filePath(QStringLiteral("quorvel"));
#endif
}

QString path()
{
    std::lock_guard lock(mutex);
    if (current.isEmpty()) {
        const QString fromEnv = qEnvironmentVariable("QUORVEL_DATA_DIR");
        current = fromEnv.isEmpty() ? platformDefault() : fromEnv;
    }
    return current;
}

void set(const QString& directory)
{
    std::lock_guard lock(mutex);
    // A relative folder is fixed against the working directory of this moment, so a later change
    // of that directory does not move the data. An empty one makes the next path() choose afresh.
    current = directory.isEmpty() ? QString() : QDir(directory).absolutePath();
}

bool makePrivate()
{
    const QString directory = path();
    if (!QDir().mkpath(directory))
        return false;
#ifndef Q_OS_WIN
    QFile::setPermissions(directory, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QFileDevice::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                                            QFile::ExeOther;
    // Links are left out because setting permissions would follow them to files elsewhere.
    for (const QFileInfo& file : QDir(directory).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks))
        if (file.permissions() & others)
            QFile::setPermissions(file.filePath(), QFile::ReadOwner | QFile::WriteOwner);
#endif
    return true;
}

QString configureFromArguments(const QStringList& arguments)
{
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments.at(i);
        if (arg == QLatin1String("--data-dir") && i + 1 < arguments.size()) {
            set(arguments.at(i + 1));
            break;
        }
        // sizeof counts the closing null, hence the - 1: 11 characters are cut, and
        // "--data-dir=/tmp/q" gives "/tmp/q". The first option found wins.
        if (arg.startsWith(QLatin1String("--data-dir="))) {
            set(arg.mid(int(sizeof("--data-dir=") - 1)));
            break;
        }
    }
    return path();
}

}  // namespace quorvel::DataDirectory
