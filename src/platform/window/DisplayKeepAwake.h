#pragma once

// Keeps the display awake while it exists: asks the desktop's screen saver service
// (org.freedesktop.ScreenSaver on the session bus) to hold off, and lets it go when destroyed.
// Without such a service it does nothing. Calls never wait on the bus.

#include <QDBusConnection>
#include <QObject>
#include <memory>

namespace quorvel {

class DisplayKeepAwake : public QObject {
    Q_OBJECT
public:
    explicit DisplayKeepAwake(const QString& reason, const QDBusConnection& bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);
    ~DisplayKeepAwake() override;
    // The service agreed to hold the display awake.
    bool holding() const;

signals:
    void holdingChanged();

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace quorvel
