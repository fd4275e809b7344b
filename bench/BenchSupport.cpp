/*
 * Starts a demo panel as a child process, fetches its answers and measures this process for the
 * benchmarks. A LargePanel blocks in its constructor until the child prints where it listens, so
 * base() is usable once construction returns, and the child lives as long as the object. fetch and
 * runEvents turn Qt's event loop on the calling thread, so a core application must exist first.
 */
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace bench {

QStringList LargePanel::defaultArguments()
{
    return {QStringLiteral("--movies"), QStringLiteral("100000"), QStringLiteral("--live"), QStringLiteral("20000"), QStringLiteral("--series"),
            QStringLiteral("10000")};
}

LargePanel::LargePanel(const QStringList& arguments)
{
    process_.start(QStringLiteral(QUORVEL_BIN_DIR "/quorvel-demo-panel"), QStringList{QStringLiteral("--port"), QStringLiteral("0")} + arguments);
    process_.waitForStarted();
    // Each wait lasts up to a minute. A timeout or an exit with no output ends the loop, and the
    // prefix check below then stops the benchmark.
    while (!process_.canReadLine() && process_.waitForReadyRead(60000)) {
    }
    const QByteArray line = process_.readLine().trimmed();
    if (!line.startsWith("listening ")) {
        std::fprintf(stderr, "the demo panel did not start\n");
        std::exit(1);
    }
    base_ = QString::fromLatin1(line.mid(10));
}

LargePanel::~LargePanel()
{
    process_.kill();
    process_.waitForFinished();
}

QByteArray fetch(const QString& url)
{
    QNetworkAccessManager network;
    QNetworkReply* reply = network.get(QNetworkRequest(QUrl(url)));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    QByteArray body = reply->readAll();
    reply->deleteLater();
    return body;
}

long long residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    // The second field counts resident pages, not bytes: 2560 pages of 4096 bytes give 10,485,760.
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

void runEvents(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace bench
