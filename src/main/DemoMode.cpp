/*
 * Launches the bundled panel as a child process and redirects the program to it. The first line
 * the panel prints carries the address it listens on; that address is kept in base_ and feeds the
 * server directory, the start-up log and the playlist link. The directory and the data folder are
 * switched only after the panel has reported its address, so a failed start leaves both as they
 * were.
 */
#include "main/DemoMode.h"

#include "core/StartupLog.h"
#include "repository/api/BaseApi.h"
#include "repository/locale/DataDirectory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

namespace quorvel {

DemoMode& DemoMode::instance()
{
    static DemoMode* mode = new DemoMode();  // lives for the process; stopped when the application quits
    return *mode;
}

bool DemoMode::start(const QStringList& arguments, QString* error)
{
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("quorvel-demo-panel"));
    if (!QFileInfo(program).isExecutable()) {
        *error = QStringLiteral("the demo panel is not installed beside the program (%1)").arg(program);
        return false;
    }
    // Keeps the panel's standard error out of the stream read below, where the first line must be
    // the address.
    panel_.setProcessChannelMode(QProcess::SeparateChannels);
#ifdef Q_OS_LINUX
    // The panel ends with the program, however the program ends.
    panel_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
    // Port 0 lets the system pick a free port, so the real one is known only from what the panel
    // prints.
    QStringList panelArguments{QStringLiteral("--port"), QStringLiteral("0")};
    // An installed program keeps the demo media in its data folder; a build tree, where it was made.
    const QString installedMedia = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/quorvel/demo-media"));
    if (QFileInfo(installedMedia).isDir())
        panelArguments << QStringLiteral("--media") << QDir::cleanPath(installedMedia);
    panel_.start(program, panelArguments);
    if (!panel_.waitForStarted(10000)) {
        *error = QStringLiteral("the demo panel did not start: ") + panel_.errorString();
        return false;
    }
    // Waits for one whole line. The loop also ends when a wait fails, after 10 seconds without new
    // output or because the panel exited; with nothing read, the prefix check below then fails the
    // start.
    while (!panel_.canReadLine() && panel_.waitForReadyRead(10000)) {
    }
    const QByteArray line = panel_.readLine().trimmed();
    if (!line.startsWith("listening ")) {
        *error = QStringLiteral("the demo panel did not report its address");
        stop();
        return false;
    }
    // The prefix "listening " is 10 characters long, so what remains is the address alone.
    base_ = QString::fromLatin1(line.mid(10));
    BaseApi::setDirectoryBase(base_);
    // A folder the user named on the command line wins over the demo's own.
    if (!arguments.contains(QStringLiteral("--data-dir")))
        DataDirectory::set(QDir(DataDirectory::platformDefault()).filePath(QStringLiteral("demo")));
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &DemoMode::stop);
    logStartup(QStringLiteral("Demo mode: demo panel at %1; sign in with server number %2, user \"%3\", password \"%4\"")
                   .arg(base_, QLatin1String(kServerNumber), QLatin1String(kUser), QLatin1String(kPassword)));
    return true;
}

void DemoMode::stop()
{
    // Does nothing once the panel has ended, so the call at quitting may follow an earlier one.
    if (panel_.state() != QProcess::NotRunning) {
        panel_.kill();
        panel_.waitForFinished(3000);
    }
}

QString DemoMode::playlistAddress() const
{
    // There is no address until a start has got as far as the panel's report.
    if (base_.isEmpty())
        return {};
    return base_ + QStringLiteral("/get.php?username=") + QLatin1String(kUser) + QStringLiteral("&password=") + QLatin1String(kPassword) +
           QStringLiteral("&type=m3u_plus&output=ts");
}

}  // namespace quorvel
