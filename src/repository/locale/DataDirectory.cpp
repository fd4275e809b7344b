#include "repository/locale/DataDirectory.h"

#include <QDir>
#include <QStandardPaths>

#include <mutex>

namespace quorvel::DataDirectory {

namespace {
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
    current = directory.isEmpty() ? QString() : QDir(directory).absolutePath();
}

QString configureFromArguments(const QStringList& arguments)
{
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments.at(i);
        if (arg == QLatin1String("--data-dir") && i + 1 < arguments.size()) {
            set(arguments.at(i + 1));
            break;
        }
        if (arg.startsWith(QLatin1String("--data-dir="))) {
            set(arg.mid(int(sizeof("--data-dir=") - 1)));
            break;
        }
    }
    return path();
}

}  // namespace quorvel::DataDirectory
