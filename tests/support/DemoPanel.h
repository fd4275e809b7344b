#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace quorvel::test {

// The project's demo panel as a child process on a free loopback port.
class DemoPanel {
public:
    explicit DemoPanel(const QStringList& arguments = {});
    ~DemoPanel();

    QString base() const { return base_; }  // http://127.0.0.1:PORT
    quint16 port() const { return port_; }
    // Requests the panel has seen (password values masked), oldest first.
    QJsonArray requests() const;

private:
    QProcess process_;
    QString base_;
    quint16 port_ = 0;
};

// A plain HTTP GET for tests (outside the program's client).
QByteArray httpGet(const QString& url);

}  // namespace quorvel::test
