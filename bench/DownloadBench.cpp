// A 500 MB file from the demo panel over loopback: quorvel-cli download (the engines' transfer
// core) against curl -o on the same file in the same run, and the CLI's peak memory. The CLI
// reports its transfer's own time, so the program's start-up is shown apart.

#include "BenchSupport.h"
#include "core/ErrorZone.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>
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

    QByteArray cliOutput;
    auto timed = [&cliOutput](const QString& program, const QStringList& arguments) {
        QElapsedTimer timer;
        timer.start();
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program, arguments);
        process.waitForFinished(-1);
        cliOutput = process.readAllStandardOutput();
        return std::make_pair(timer.elapsed(), process.exitCode());
    };

    // Five rounds, curl and the CLI taking turns, so a busy moment of the machine hits both; the
    // medians are compared.
    constexpr int kRounds = 5;
    std::vector<qint64> whole, transfer, curl;
    int oursCode = 0, curlCode = 0;
    for (int round = 0; round < kRounds; ++round) {
        QFile::remove(dir.filePath(QStringLiteral("ours.bin")));
        const auto [oursMs, code] = timed(QStringLiteral(QUORVEL_BIN_DIR "/quorvel-cli"),
                                          {QStringLiteral("download"), url, dir.filePath(QStringLiteral("ours.bin"))});
        oursCode |= code;
        whole.push_back(oursMs);
        // The CLI's last line: "completed BYTES in MS ms", the transfer without the program's start.
        const QList<QByteArray> last = cliOutput.trimmed().split('\n').last().split(' ');
        transfer.push_back(last.size() >= 4 ? last[3].toLongLong() : oursMs);
        const auto [curlMs, codeCurl] = timed(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), dir.filePath(QStringLiteral("curl.bin")), url});
        curlCode |= codeCurl;
        curl.push_back(curlMs);
    }
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);  // the largest child: the CLI (curl stays far smaller)
    const long peakKb = usage.ru_maxrss;
    auto median = [](std::vector<qint64> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const qint64 oursMs = median(whole), transferMs = median(transfer), curlMs = median(curl);

    const double size = double(QFileInfo(dir.filePath(QStringLiteral("ours.bin"))).size());
    // curl starts in a few milliseconds; the CLI loads the whole program's libraries (the media
    // engines among them) before its first request, so both figures are given.
    std::printf("500 MB over loopback, medians of %d rounds: quorvel-cli %lld ms in all, %lld ms of transfer (%.0f MB/s, exit %d), curl %lld ms "
                "(%.0f MB/s, exit %d): transfer %.2fx curl's throughput (goal >= 0.8x), whole process %.2fx; CLI peak RSS %.1f MB (goal < 100 MB)\n",
                kRounds, oursMs, transferMs, size / 1e3 / double(transferMs), oursCode, curlMs, size / 1e3 / double(curlMs), curlCode,
                double(curlMs) / double(transferMs), double(curlMs) / double(oursMs), peakKb / 1024.0);
    panel.kill();
    panel.waitForFinished();
    return oursCode;
}
