#pragma once

#include "repository/models/ServerModel.h"
#include "repository/models/UserModel.h"

#include <QDateTime>
#include <QCoro/QCoroTask>

#include <optional>
#include <vector>

namespace quorvel {

// The store of the signed-in profile, the saved profiles, the chosen directory record and the
// core preferences, all in the default container. No operation throws: failures are logged as one
// debug line and answered with the table's fallback value (none, empty, false, a default).
// Passwords inside stored profiles are kept protected (SecretBox) and read back as plain text.
class LocaleApi {
public:
    static std::optional<UserModel> getUser();
    static QCoro::Task<bool> saveUser(UserModel user);
    static std::optional<QString> getServerID();
    static QCoro::Task<bool> saveServerID(QString id);
    static std::optional<ServerModel> getServer();
    static QCoro::Task<bool> saveServer(ServerModel server);
    static QCoro::Task<bool> logOut();

    // The readable saved profiles, oldest first. Elements that cannot be read are left out here,
    // and are carried through unchanged by every write of the list.
    static std::vector<UserModel> getAllUsers();
    static QCoro::Task<bool> saveAllUsers(std::vector<UserModel> users);
    static QCoro::Task<bool> addUserToList(UserModel user);
    static QCoro::Task<bool> removeUserFromList(std::optional<std::string> username, std::optional<std::string> serverId);

    static QString getPlayerType();
    static QCoro::Task<bool> savePlayerType(QString id);
    static QString getStreamFormat();
    static QCoro::Task<bool> saveStreamFormat(QString format);
    static std::optional<QDateTime> getLastRefreshDate();
    static QCoro::Task<bool> saveLastRefreshDate(QDateTime time);
    static int getAutoRefreshInterval();
    static QCoro::Task<bool> saveAutoRefreshInterval(int days);

    // The stored JSON form of a profile with its password protected, and the reverse.
    static ordered_json protectedUserJson(const UserModel& user);
    static UserModel readStoredUser(const ordered_json& stored);
};

}  // namespace quorvel
