/*
 * Keeps the signed-in profile, the server record, the saved profile list and the preferences as
 * separate keys of the default container. Getters read at once and answer a missing, null or
 * unreadable value with a fallback, while savers go through guardedWrite, directly or by way of
 * writeKey, and await the container's write. A profile passes through protectedUserJson on its way
 * in and through readStoredUser on its way out. List changes read the whole "all_users" array,
 * alter it and write it back as one value. The container must already be open, since settings()
 * throws otherwise and the callers turn that into their fallback.
 */
#include "repository/locale/LocaleApi.h"

#include "helpers/DebugLog.h"
#include "helpers/PlayerBackendIds.h"
#include "platform/secrets/SecretBox.h"
#include "repository/locale/Storage.h"

#include <QCoro/QCoroFuture>

namespace quorvel {

namespace {

JsonContainer& settings() { return Storage::container(QString::fromLatin1(Storage::kDefault)); }

// Looks up the container and calls makeFuture inside one try, so a closed container, a failed seal
// or any other std::exception thrown while the value is built becomes a logged false. Whatever
// makeFuture does before it returns its future therefore runs before the coroutine first suspends
// on that future.
template <class MakeFuture>
QCoro::Task<bool> guardedWrite(QString message, MakeFuture makeFuture)
{
    JsonContainer* container = nullptr;
    QFuture<bool> future;
    try {
        container = &settings();
        future = makeFuture(*container);
    } catch (const std::exception& e) {
        debugLine(lcStorage(), message, e.what());
        co_return false;
    }
    // Reaching this point means the try block completed, so the container pointer is set and can
    // supply the reason for a failed write.
    const bool ok = co_await future;
    if (!ok)
        debugLine(lcStorage(), message, container->lastWriteError());
    co_return ok;
}

// The lambda captures key and value by reference. Both live in this coroutine's frame, which stays
// alive until the inner task has been awaited, so the co_await must not be replaced by a detached
// call.
QCoro::Task<bool> writeKey(QString message, std::string key, ordered_json value)
{
    co_return co_await guardedWrite(message, [&](JsonContainer& c) { return c.write(key, std::move(value)); });
}

// Tells two cases apart: a profile without a "server_info" object is malformed and throws, while a
// missing or null "server_url" only means that no address is known. A value that is not a string
// is passed on as its JSON text, so the number 8080 becomes "8080".
std::optional<std::string> serverAddressOf(const ordered_json& stored)
{
    const auto info = stored.find("server_info");
    if (info == stored.end() || !info->is_object())
        throw json::ParseError("the stored profile has no server information");
    const auto url = info->find("server_url");
    if (url == info->end() || url->is_null())
        return std::nullopt;
    return url->is_string() ? url->get<std::string>() : json::dump(*url);
}

// The stored "all_users" elements, each with the profile it holds when it can be read.
struct StoredProfile {
    // The element as it stands in the container; this is what toArray writes back.
    ordered_json raw;
    // Empty when readStoredUser threw for the element. The list writers use this to recognise
    // entries they must carry through untouched.
    std::optional<UserModel> user;
};

// Each element is read in its own try, so one bad entry costs only its own user value and not the
// rest of the list. The result has one entry per stored element, in stored order; a missing or
// non-array value gives an empty list.
std::vector<StoredProfile> readStoredProfiles(const JsonContainer& container)
{
    std::vector<StoredProfile> result;
    const auto stored = container.read("all_users");
    if (!stored || !stored->is_array())
        return result;
    for (const auto& element : *stored) {
        StoredProfile profile{element, std::nullopt};
        try {
            profile.user = LocaleApi::readStoredUser(element);
        } catch (const std::exception& e) {
            debugLine(lcStorage(), QStringLiteral("Unreadable saved profile kept as stored: "), e.what());
        }
        result.push_back(std::move(profile));
    }
    return result;
}

// Uses only the raw form, so entries that were merely read are written back with the password text
// they already had and are not sealed again.
ordered_json toArray(const std::vector<StoredProfile>& profiles)
{
    ordered_json array = ordered_json::array();
    for (const auto& profile : profiles)
        array.push_back(profile.raw);
    return array;
}

}  // namespace

// Only a password that is a string is sealed; a profile without one passes through as toJson
// produced it. Callers must expect an exception when sealing fails.
ordered_json LocaleApi::protectedUserJson(const UserModel& user)
{
    ordered_json out = user.toJson();
    auto& info = out["user_info"];
    if (info.is_object() && info["password"].is_string()) {
        const QString sealed = SecretBox::protect(QString::fromStdString(info["password"].get<std::string>()));
        // An empty result counts as failure. Throwing here stops the save before anything is
        // written, so the plain password does not reach the container in its place.
        if (sealed.isEmpty())
            throw std::runtime_error("the password cannot be protected (no key available)");
        info["password"] = sealed.toStdString();
    }
    return out;
}

// Opens the password in a copy, because the caller's element must keep its sealed form for later
// writes. The copy is then dumped and given to UserModel::parse, with the server address passed
// separately. A missing or non-string password is left for the parser to deal with.
UserModel LocaleApi::readStoredUser(const ordered_json& stored)
{
    if (!stored.is_object())
        throw json::ParseError("a stored profile must be an object");
    ordered_json copy = stored;
    auto info = copy.find("user_info");
    if (info != copy.end() && info->is_object()) {
        auto password = info->find("password");
        if (password != info->end() && password->is_string()) {
            const auto plain = SecretBox::reveal(QString::fromStdString(password->get<std::string>()));
            // Without this throw the sealed text would be taken for the password. In the list, the
            // exception marks the entry as unreadable, so it is kept as stored.
            if (!plain)
                throw std::runtime_error("the stored password cannot be opened with this user's key");
            *password = plain->toStdString();
        }
    }
    return UserModel::parse(json::dump(copy), serverAddressOf(copy));
}

// A profile whose password cannot be opened gives the same answer as no profile at all, but the
// stored value is left in place.
std::optional<UserModel> LocaleApi::getUser()
{
    try {
        const auto stored = settings().read("user");
        if (!stored || stored->is_null())
            return std::nullopt;
        return readStoredUser(*stored);
    } catch (const std::exception& e) {
        debugLine(lcStorage(), QStringLiteral("Error get User: "), e.what());
        return std::nullopt;
    }
}

// Sealing happens in a try of its own because the value is built before writeKey is entered,
// outside the reach of guardedWrite's catch.
QCoro::Task<bool> LocaleApi::saveUser(UserModel user)
{
    ordered_json value;
    try {
        value = protectedUserJson(user);
    } catch (const std::exception& e) {
        debugLine(lcStorage(), QStringLiteral("Error save User: "), e.what());
        co_return false;
    }
    QString message = QStringLiteral("Error save User: ");
    std::string key = "user";
    co_return co_await writeKey(std::move(message), std::move(key), std::move(value));
}

std::optional<QString> LocaleApi::getServerID()
{
    try {
        const auto stored = settings().read("serverID");
        if (!stored || stored->is_null())
            return std::nullopt;
        if (!stored->is_string())
            throw std::runtime_error("\"serverID\" is not a text");
        return QString::fromStdString(stored->get<std::string>());
    } catch (const std::exception& e) {
        debugLine(lcStorage(), QStringLiteral("Error get Server ID: "), e.what());
        return std::nullopt;
    }
}

QCoro::Task<bool> LocaleApi::saveServerID(QString id)
{
    QString message = QStringLiteral("Error save Server ID: ");
    std::string key = "serverID";
    quorvel::json::ordered_json value = id.toStdString();
    co_return co_await writeKey(std::move(message), std::move(key), std::move(value));
}

std::optional<ServerModel> LocaleApi::getServer()
{
    try {
        const auto stored = settings().read("server");
        if (!stored || stored->is_null())
            return std::nullopt;
        return ServerModel::fromJson(*stored);
    } catch (const std::exception& e) {
        debugLine(lcStorage(), QStringLiteral("Error get Server: "), e.what());
        return std::nullopt;
    }
}

QCoro::Task<bool> LocaleApi::saveServer(ServerModel server)
{
    QString message = QStringLiteral("Error save Server: ");
    std::string key = "server";
    quorvel::json::ordered_json value = server.toJson();
    co_return co_await writeKey(std::move(message), std::move(key), std::move(value));
}

// Issues the three removals in one guarded step, without suspending between them. "all_users" and
// the preferences are not touched, so the saved profiles are still listed after signing out.
QCoro::Task<bool> LocaleApi::logOut()
{
    QString message = QStringLiteral("Error LogOut User: ");
    co_return co_await guardedWrite(std::move(message), [](JsonContainer& c) {
        c.remove("user");
        c.remove("server");
        return c.remove("serverID");
    });
}

// Entries without a user are skipped, so a position in this result need not match the position in
// the stored array.
std::vector<UserModel> LocaleApi::getAllUsers()
{
    try {
        std::vector<UserModel> users;
        for (auto& profile : readStoredProfiles(settings()))
            if (profile.user)
                users.push_back(std::move(*profile.user));
        return users;
    } catch (const std::exception& e) {
        debugLine(lcStorage(), QStringLiteral("Error get All Users: "), e.what());
        return {};
    }
}

// Replaces the readable profiles and keeps the rest. If A, X and B are stored and X cannot be
// read, saving a list holding only C leaves X, C.
QCoro::Task<bool> LocaleApi::saveAllUsers(std::vector<UserModel> users)
{
    QString message = QStringLiteral("Error save All Users: ");
    co_return co_await guardedWrite(std::move(message), [&](JsonContainer& c) {
        // Profiles that could not be read stay in front, as they were stored.
        std::vector<StoredProfile> kept;
        for (auto& profile : readStoredProfiles(c))
            if (!profile.user)
                kept.push_back(std::move(profile));
        // A seal that fails for one user throws out of the lambda before the write below, so the
        // stored list stays as it was.
        for (const auto& user : users)
            kept.push_back({protectedUserJson(user), user});
        return c.write("all_users", toArray(kept));
    });
}

// Erases the same profile before appending, so adding it again refreshes it and moves it to the
// end: A, B with A added becomes B, A. That keeps the list free of duplicates of this profile and
// in order of last addition.
QCoro::Task<bool> LocaleApi::addUserToList(UserModel user)
{
    QString message = QStringLiteral("Error add User to list: ");
    co_return co_await guardedWrite(std::move(message), [&](JsonContainer& c) {
        std::vector<StoredProfile> profiles = readStoredProfiles(c);
        // The p.user test comes first because unreadable entries have nothing to compare and must
        // survive.
        std::erase_if(profiles, [&](const StoredProfile& p) { return p.user && p.user->isSameProfile(user); });
        profiles.push_back({protectedUserJson(user), user});
        return c.write("all_users", toArray(profiles));
    });
}

// Both values have to match. An empty serverId matches only profiles that have none; it is not a
// wildcard. When nothing matches, the same elements are written back.
QCoro::Task<bool> LocaleApi::removeUserFromList(std::optional<std::string> username, std::optional<std::string> serverId)
{
    QString message = QStringLiteral("Error remove User: ");
    co_return co_await guardedWrite(std::move(message), [&](JsonContainer& c) {
        std::vector<StoredProfile> profiles = readStoredProfiles(c);
        std::erase_if(profiles, [&](const StoredProfile& p) {
            return p.user && p.user->username() == username && p.user->serverId == serverId;
        });
        return c.write("all_users", toArray(profiles));
    });
}

// A stored value that is not text makes get throw and ends in the same default as a missing one. A
// text is returned without checking that it names a known backend.
QString LocaleApi::getPlayerType()
{
    try {
        const auto stored = settings().read("player_type");
        if (!stored || stored->is_null())
            return QString::fromLatin1(PlayerBackendIds::kDefault);
        return QString::fromStdString(stored->get<std::string>());
    } catch (const std::exception& e) {
        debugLine(lcStorage(), QStringLiteral("Error get Player Type: "), e.what());
        return QString::fromLatin1(PlayerBackendIds::kDefault);
    }
}

QCoro::Task<bool> LocaleApi::savePlayerType(QString id)
{
    QString message = QStringLiteral("Error save Player Type: ");
    std::string key = "player_type";
    quorvel::json::ordered_json value = id.toStdString();
    co_return co_await writeKey(std::move(message), std::move(key), std::move(value));
}

QString LocaleApi::getStreamFormat()
{
    try {
        const auto stored = settings().read("stream_format");
        if (!stored || stored->is_null())
            return QStringLiteral("default");
        return QString::fromStdString(stored->get<std::string>());
    } catch (const std::exception& e) {
        debugLine(lcStorage(), QStringLiteral("Error get Stream Format: "), e.what());
        return QStringLiteral("default");
    }
}

QCoro::Task<bool> LocaleApi::saveStreamFormat(QString format)
{
    QString message = QStringLiteral("Error save Stream Format: ");
    std::string key = "stream_format";
    quorvel::json::ordered_json value = format.toStdString();
    co_return co_await writeKey(std::move(message), std::move(key), std::move(value));
}

std::optional<QDateTime> LocaleApi::getLastRefreshDate()
{
    try {
        const auto stored = settings().read("last_refresh_date");
        if (!stored || stored->is_null())
            return std::nullopt;
        return parseLenientDateTime(stored->get<std::string>());
    } catch (const std::exception& e) {
        debugLine(lcStorage(), QStringLiteral("Error get Last Refresh Date: "), e.what());
        return std::nullopt;
    }
}

QCoro::Task<bool> LocaleApi::saveLastRefreshDate(QDateTime time)
{
    QString message = QStringLiteral("Error save Last Refresh Date: ");
    std::string key = "last_refresh_date";
    // The time is converted to local time before it is turned into ISO 8601 text.
    quorvel::json::ordered_json value = toIso8601(time.toLocalTime());
    co_return co_await writeKey(std::move(message), std::move(key),
                                std::move(value));
}

// Falls back to 3 when nothing usable is stored. The range is not checked, so a stored 0 or
// negative number is returned as it is.
int LocaleApi::getAutoRefreshInterval()
{
    try {
        const auto stored = settings().read("auto_refresh_interval");
        if (!stored || stored->is_null())
            return 3;
        // get<int> would quietly cut 2.5 down to 2; with this test such a value is logged and
        // answered with 3 instead.
        if (!stored->is_number_integer())
            throw std::runtime_error("\"auto_refresh_interval\" is not a whole number");
        return stored->get<int>();
    } catch (const std::exception& e) {
        debugLine(lcStorage(), QStringLiteral("Error get Auto Refresh Interval: "), e.what());
        return 3;
    }
}

QCoro::Task<bool> LocaleApi::saveAutoRefreshInterval(int days)
{
    QString message = QStringLiteral("Error save Auto Refresh Interval: ");
    std::string key = "auto_refresh_interval";
    quorvel::json::ordered_json value = days;
    co_return co_await writeKey(std::move(message), std::move(key), std::move(value));
}

}  // namespace quorvel
