#pragma once

#include "repository/models/UserModel.h"

#include <QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorvel {

// The sign-in check against one panel address.
class AuthApi {
public:
    // The profile when the panel accepts the credentials (also stored as "user"); none when it
    // refuses them, answers HTML or cannot be reached. An address without a scheme is tried with
    // http://, and an HTML answer over http:// is tried once more over https://.
    static QCoro::Task<std::optional<UserModel>> registerUser(QString username, QString password, QString url, QString serverId);

    // Whether a panel's answer accepts the sign-in: "user_info" and "server_info" objects, auth the
    // number 1, and a status other than expired, disabled or banned.
    static bool acceptsAnswer(const std::string& body);

    // The request address; user name and password are query values, encoded as such.
    static QUrl signInAddress(const QString& base, const QString& username, const QString& password);
};

}  // namespace quorvel
