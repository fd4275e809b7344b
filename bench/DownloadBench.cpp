// A 500 MB file from the demo panel over loopback: quorvel-cli download (the engines' transfer
// core) against curl -o on the same file in the same run, and the CLI's peak memory.

#include "BenchSupport.h"
#include "core/ErrorZone.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

int main(int argc, char** argv)
{
    quorvel::GuardedCoreApplication app(argc, argv);
    QProcess panel;
    panel.start(QStringLiteral(QUORVEL_BIN_DIR "/quorvel-demo-panel"), {QStringLiteral("--port"), QStringLiteral("0")});
    panel.waitForStarted();
    while (!panel.canReadLine() && panel.waitForReadyRead(30000)) {
    }
    const QString base = QString::fromLatin1(panel.readLine().trimmed().mid(10));
    const QString url = base + QStringLiteral("/blob/500000000.bin");
    QTemporaryDir dir;

    auto timed = [](const QString& program, const QStringList& arguments) {
        QElapsedTimer timer;
        timer.start();
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program, arguments);
        process.waitForFinished(-1);
        process.readAllStandardOutput();
        return std::make_pair(timer.elapsed(), process.exitCode());
    };

    const auto [oursMs, oursCode] = timed(QStringLiteral(QUORVEL_BIN_DIR "/quorvel-cli"),
                                          {QStringLiteral("download"), url, dir.filePath(QStringLiteral("ours.bin"))});
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);  // so far only the CLI has ended
    const long peakKb = usage.ru_maxrss;
    const auto [curlMs, curlCode] = timed(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), dir.filePath(QStringLiteral("curl.bin")), url});

    const double size = double(QFileInfo(dir.filePath(QStringLiteral("ours.bin"))).size());
    std::printf("500 MB over loopback: quorvel-cli %lld ms (%.0f MB/s, exit %d), curl %lld ms (%.0f MB/s, exit %d): %.2fx curl's "
                "throughput (goal >= 0.8x); CLI peak RSS %.1f MB (goal < 100 MB)\n",
                oursMs, size / 1e3 / double(oursMs), oursCode, curlMs, size / 1e3 / double(curlMs), curlCode, double(curlMs) / double(oursMs),
                peakKb / 1024.0);
    panel.kill();
    panel.waitForFinished();
    return oursCode;
}
