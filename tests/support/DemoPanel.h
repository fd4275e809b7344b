#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace quorvel::test {

// A server program as a child process on a free loopback port; it prints "listening URL" first.
class ListeningChild {
public:
    ListeningChild(const QString& program, const QStringList& arguments);
    ~ListeningChild();

    QString base() const { return base_; }  // http(s)://127.0.0.1:PORT
    quint16 port() const { return port_; }
    // Ends the server (a provider gone away).
    void stop();

protected:
    QProcess process_;
    QString base_;
    quint16 port_ = 0;
};

// The test server that misbehaves on purpose (tests/support/hostile).
class HostileServer : public ListeningChild {
public:
    HostileServer();
};

// The project's demo panel as a child process on a free loopback port.
class DemoPanel : public ListeningChild {
public:
    explicit DemoPanel(const QStringList& arguments = {});

    quint16 port() const { return port_; }
    // Requests the panel has seen (password values masked), oldest first.
    QJsonArray requests() const;
};

// A plain HTTP GET for tests (outside the program's client).
QByteArray httpGet(const QString& url);

}  // namespace quorvel::test
