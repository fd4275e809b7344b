/*
 * Moves the program to a saved profile and the server it belongs to. switchToProfile has
 * followServer fetch the server's record and make it current; if the record no longer lists the
 * profile's host, the stored credentials are tried on the listed hosts. Whichever profile comes
 * back is then saved as the current one. A profile without a server id goes straight to that save.
 */
#include "logic/controllers/ProfileSwitch.h"

#include "helpers/DebugLog.h"
#include "logic/controllers/ServerChoice.h"
#include "repository/api/AuthApi.h"
#include "repository/api/BaseApi.h"
#include "repository/api/ServerSession.h"
#include "repository/locale/LocaleApi.h"

namespace quorvel {

namespace {

QString withoutTrailingSlashes(QString address)
{
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

// Step 2: the record of the profile's server, and a new sign-in when its hosts changed.
QCoro::Task<UserModel> followServer(UserModel profile, SwitchFrom from)
{
    // The caller must have checked that serverId is present; it is dereferenced here without a
    // test.
    const QString serverId = QString::fromStdString(*profile.serverId);
    auto& session = ServerSession::instance();
    // From the dialog, a profile on the server already in use needs no directory request. The
    // chooser fetches the record in either case.
    if (from == SwitchFrom::Dialog && serverId == session.serverNumber())
        co_return profile;
    auto record = co_await BaseApi::getServerDetails(serverId);
    if (!record)
        co_return profile;
    quorvel::ServerModel recordArgument = *record;
    co_await makeServerCurrent(std::move(recordArgument), serverId);
    // profileOnKnownHost is also false when hosts is not an object, so the second test is what
    // keeps the loop below from running on such a record.
    if (profileOnKnownHost(profile, *record) || !record->hosts.is_object())
        co_return profile;

    // The provider moved the account: the stored credentials may work on its new hosts.
    const QString username = profile.userInfo ? QString::fromStdString(profile.userInfo->username()) : QString();
    const QString password = profile.userInfo ? QString::fromStdString(profile.userInfo->password()) : QString();
    // Hosts are tried one after another and the first that accepts wins: if the first fails and
    // the second signs in, a third is not contacted. When none accepts, the old profile is
    // returned although its server has already been made current.
    for (const auto& [key, value] : record->hosts.items()) {
        if (!value.is_string())
            continue;
        QString url = QString::fromStdString(value.get<std::string>());
        auto fresh = co_await AuthApi::registerUser(username, password, std::move(url), serverId);
        if (fresh) {
            quorvel::UserModel user = *fresh;
            // This only puts the renewed profile in the list; making it current is left to
            // saveUser in switchToProfile.
            co_await LocaleApi::addUserToList(std::move(user));
            co_return *fresh;
        }
    }
    co_return profile;
}

}  // namespace

bool profileOnKnownHost(const UserModel& profile, const ServerModel& record)
{
    // A profile without a server address counts as being on no known host, which leads
    // followServer to a new sign-in.
    if (!profile.serverInfo || !profile.serverInfo->serverUrl() || !record.hosts.is_object())
        return false;
    const QString mine = withoutTrailingSlashes(QString::fromStdString(*profile.serverInfo->serverUrl()));
    for (const auto& [key, value] : record.hosts.items())
        if (value.is_string() && withoutTrailingSlashes(QString::fromStdString(value.get<std::string>())) == mine)
            return true;
    return false;
}

QCoro::Task<UserModel> switchToProfile(UserModel profile, SwitchFrom from)
{
    // Starts as the old profile, so that is what gets saved when the dialog's attempt throws.
    UserModel current = profile;
    if (profile.serverId && !profile.serverId->empty()) {
        if (from == SwitchFrom::Chooser) {
            current = co_await followServer(profile, from);
        } else {
            try {
                current = co_await followServer(profile, from);
            } catch (const std::exception& e) {
                debugLine(lcLogic(), QStringLiteral("Error switching server: ") + QString::fromUtf8(e.what()));
            }
        }
    }
    co_await LocaleApi::saveUser(current);
    co_return current;
}

}  // namespace quorvel
