/*
 * Answers which connections are up from Qt's network information, unless an installed override
 * takes its place. Backend signals and override changes both end in emitCurrent, which asks
 * connections() afresh and broadcasts the result. The mutex guards the override alone and is
 * released before anything is emitted.
 */
#include "platform/network/NetworkState.h"

#include <QNetworkInformation>

namespace quorvel {

NetworkState& NetworkState::instance()
{
    static NetworkState* state = new NetworkState();  // lives for the process
    return *state;
}

NetworkState::NetworkState()
{
    hasBackend_ = QNetworkInformation::load(QNetworkInformation::Feature::Reachability);
    if (auto* info = QNetworkInformation::instance()) {
        connect(info, &QNetworkInformation::reachabilityChanged, this, &NetworkState::emitCurrent);
        connect(info, &QNetworkInformation::transportMediumChanged, this, &NetworkState::emitCurrent);
    }
}

std::optional<QList<Connection>> NetworkState::systemConnections() const
{
    auto* info = QNetworkInformation::instance();
    // Unknown reachability counts as no answer, not as offline, so isOffline gives false for it.
    if (!hasBackend_ || !info || info->reachability() == QNetworkInformation::Reachability::Unknown)
        return std::nullopt;
    if (info->reachability() == QNetworkInformation::Reachability::Disconnected)
        return QList<Connection>{Connection::none};
    // Reached for every reachability but Unknown and Disconnected; an unlisted medium still counts
    // as a connection, reported as other.
    switch (info->transportMedium()) {
    case QNetworkInformation::TransportMedium::WiFi: return QList<Connection>{Connection::wifi};
    case QNetworkInformation::TransportMedium::Ethernet: return QList<Connection>{Connection::ethernet};
    case QNetworkInformation::TransportMedium::Cellular: return QList<Connection>{Connection::mobile};
    default: return QList<Connection>{Connection::other};
    }
}

std::optional<QList<Connection>> NetworkState::connections() const
{
    {
        std::lock_guard lock(mutex_);
        // The outer optional says whether an override is installed, the inner one is its answer,
        // so an installed nullopt is returned as "unknown" without asking the system.
        if (override_)
            return *override_;
    }
    return systemConnections();
}

bool NetworkState::isOffline(const std::optional<QList<Connection>>& connections)
{
    return connections && connections->contains(Connection::none);
}

void NetworkState::setOverride(std::optional<QList<Connection>> connections)
{
    {
        std::lock_guard lock(mutex_);
        override_ = std::move(connections);
    }
    // Called after the lock's scope ends: connections() takes the same non-recursive mutex and
    // would deadlock inside it.
    emitCurrent();
}

void NetworkState::clearOverride()
{
    {
        std::lock_guard lock(mutex_);
        override_.reset();
    }
    emitCurrent();
}

void NetworkState::emitCurrent()
{
    const auto current = connections();
    // The signal carries a plain list, so "unknown" goes out as other; listeners that must tell
    // them apart call connections().
    emit changed(current.value_or(QList<Connection>{Connection::other}));
}

}  // namespace quorvel
