/*
 * Runs a server program as a child process and fetches data from it over HTTP. Construction blocks
 * until the child prints its first line, which supplies the base address and port; if the start or
 * that line goes wrong, a test failure is recorded and both stay unset. Destruction kills the
 * child.
 */
#include "support/DemoPanel.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <gtest/gtest.h>

namespace quorvel::test {

ListeningChild::ListeningChild(const QString& program, const QStringList& arguments)
{
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start(program, arguments);
    if (!process_.waitForStarted(10000)) {
        ADD_FAILURE() << program.toStdString() << " did not start";
        return;
    }
    // A chunk of output may end mid-line, so waiting goes on until a whole line is buffered, or
    // until 20 seconds bring nothing new or the child exits.
    while (!process_.canReadLine() && process_.waitForReadyRead(20000)) {
    }
    const QByteArray line = process_.readLine().trimmed();
    if (!line.startsWith("listening ")) {
        ADD_FAILURE() << "unexpected first line from " << program.toStdString() << ": " << line.toStdString() << " "
                      << process_.readAllStandardError().toStdString();
        return;
    }
    base_ = QString::fromLatin1(line.mid(10));
    port_ = quint16(base_.section(QLatin1Char(':'), -1).toUInt());
}

ListeningChild::~ListeningChild() { stop(); }

void ListeningChild::stop()
{
    process_.kill();
    process_.waitForFinished(5000);
}

HostileServer::HostileServer() : ListeningChild(QStringLiteral(QUORVEL_BIN_DIR "/hostile-server"), {}) {}

DemoPanel::DemoPanel(const QStringList& arguments)
    : ListeningChild(QStringLiteral(QUORVEL_BIN_DIR "/quorvel-demo-panel"), QStringList{QStringLiteral("--port"), QStringLiteral("0")} + arguments)
{
}

QJsonArray DemoPanel::requests() const { return QJsonDocument::fromJson(httpGet(base_ + QStringLiteral("/_requests"))).array(); }

QByteArray httpGet(const QString& url)
{
    QNetworkAccessManager network;
    QNetworkReply* reply = network.get(QNetworkRequest(QUrl(url)));
    QEventLoop loop;
    // The finished signal also follows a failed request, so the loop still ends and the caller
    // gets whatever body arrived, possibly none.
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return body;
}

}  // namespace quorvel::test
