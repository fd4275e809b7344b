#pragma once

#include <QList>
#include <QObject>

#include <mutex>
#include <optional>

namespace quorvel {

enum class Connection { wifi, ethernet, mobile, other, none };

// The operating system's network state: which kinds of connection are up. Backed by Qt's network
// information facility; an unknown answer (no backend) is nullopt. Tests install their own state.
// Readable from any thread.
class NetworkState : public QObject {
    Q_OBJECT
public:
    static NetworkState& instance();

    std::optional<QList<Connection>> connections() const;
    static bool isOffline(const std::optional<QList<Connection>>& connections);

    // Replaces the system's answer (nullopt: the answer "unknown"); clearOverride goes back to it.
    void setOverride(std::optional<QList<Connection>> connections);
    void clearOverride();

signals:
    void changed(QList<Connection> connections);

private:
    NetworkState();
    std::optional<QList<Connection>> systemConnections() const;
    void emitCurrent();

    mutable std::mutex mutex_;
    std::optional<std::optional<QList<Connection>>> override_;
    bool hasBackend_ = false;
};

}  // namespace quorvel
