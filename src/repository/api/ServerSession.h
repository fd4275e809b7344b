#pragma once

#include "repository/models/ServerModel.h"

#include <QObject>
#include <QString>

#include <optional>

namespace quorvel {

// The current server-directory record and server number, shared by the whole program (theme
// colours, stream User-Agent, host choice, home, settings and notifications read it).
class ServerSession : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kDefaultStreamUserAgent = "VADU Zidurodo Zav";

    static ServerSession& instance();

    const std::optional<ServerModel>& server() const { return server_; }
    const QString& serverNumber() const { return number_; }
    void setServer(const ServerModel& server);
    void setServerNumber(const QString& number);
    void clear();

    // Host choice is offered when the record allows it.
    bool hostChoiceAllowed() const { return server_ && server_->canSelectDnsEnabled(); }

    // The User-Agent of every stream request: the record's own when it has a non-blank one.
    QByteArray streamUserAgent() const;

signals:
    void changed();

private:
    std::optional<ServerModel> server_;
    QString number_;
};

}  // namespace quorvel
