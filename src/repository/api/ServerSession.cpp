/*
 * Keeps one shared server record and number, emits changed() after each update, and derives the
 * stream User-Agent from the record.
 */
#include "repository/api/ServerSession.h"

namespace quorvel {

ServerSession& ServerSession::instance()
{
    static ServerSession session;
    return session;
}

void ServerSession::setServer(const ServerModel& server)
{
    server_ = server;
    emit changed();
}

void ServerSession::setServerNumber(const QString& number)
{
    number_ = number;
    emit changed();
}

void ServerSession::clear()
{
    server_.reset();
    number_.clear();
    emit changed();
}

QByteArray ServerSession::streamUserAgent() const
{
    if (server_ && server_->information) {
        const auto& agent = server_->information->userAgent();
        // Trimming only tests for a blank value; the agent is returned as stored, surrounding
        // spaces included.
        if (agent && !QString::fromStdString(*agent).trimmed().isEmpty())
            return QByteArray::fromStdString(*agent);
    }
    return kDefaultStreamUserAgent;
}

}  // namespace quorvel
