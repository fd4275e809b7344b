#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>

namespace quorvel::test {

// A session bus of the test's own: a dbus-daemon started for it and stopped with it.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    bool running() const { return !address_.isEmpty(); }
    // A connection of its own under `name` (closed when the bus goes).
    QDBusConnection connect(const QString& name);

private:
    QProcess daemon_;
    QString address_;
    QStringList names_;
};

}  // namespace quorvel::test
