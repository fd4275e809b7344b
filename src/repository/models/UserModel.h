/*
 * Keeps account and server data as texts whatever JSON type they arrived in, so numbers and
 * booleans need no separate members. UserInfo and ServerInfo store them in json::TextRecord slots
 * addressed by table position, and only the list of output formats lives outside the slots.
 * UserModel joins the two as optionals with its own identifiers, and offers two comparisons: full
 * equality and the looser isSameProfile.
 */
#pragma once

// A signed-in profile: the provider's account data and server data, plus the directory record
// the profile belongs to.

#include "repository/models/json/Records.h"

#include <vector>

namespace quorvel {

using json::ordered_json;
using json::Rule;

// AnyAsText makes a text of every kind of value, so 1 for "auth" is held as "1" and null as the
// text "null". "exp_date" is TextOrNumber instead: null leaves it empty and a boolean throws. The
// order of entries fixes the slot numbers used below.
struct UserInfoSpec {
    static constexpr auto kFields = json::fields({
        {"username", Rule::AnyAsText}, {"password", Rule::AnyAsText}, {"message", Rule::AnyAsText}, {"auth", Rule::AnyAsText},
        {"status", Rule::AnyAsText}, {"exp_date", Rule::TextOrNumber}, {"is_trial", Rule::AnyAsText}, {"active_cons", Rule::AnyAsText},
        {"created_at", Rule::AnyAsText}, {"max_connections", Rule::AnyAsText}, {"allowed_output_formats", Rule::Custom},
    });
};
class UserInfo : public json::TextRecord<UserInfo, UserInfoSpec> {
public:
    static UserInfo read(json::od::object object);
    // Dereferencing needs a filled slot. A value read under AnyAsText fills it even for JSON null,
    // so changing this field's rule to one that can yield nothing means returning an optional
    // here, as expDate() does.
    const std::string& username() const { return *at(0); }
    const std::string& password() const { return *at(1); }
    const std::string& message() const { return *at(2); }
    const std::string& auth() const { return *at(3); }
    const std::string& status() const { return *at(4); }
    const std::optional<std::string>& expDate() const { return at(5); }
    const std::string& isTrial() const { return *at(6); }
    const std::string& activeCons() const { return *at(7); }
    const std::string& createdAt() const { return *at(8); }
    const std::string& maxConnections() const { return *at(9); }
    // A list does not fit a text slot, so reading, writing and comparing it are handled by hand in
    // this class.
    std::optional<std::vector<std::string>> allowedOutputFormats;

    void setPassword(std::string password) { at(1) = std::move(password); }

    void readCustom(size_t index, json::od::value value);
    // "allowed_output_formats" is the only field with Rule::Custom, so the index needs no checking
    // here or in writeCustom. A second custom field would have to be told apart by it.
    void readMissing(size_t) { allowedOutputFormats.reset(); }
    ordered_json writeCustom(size_t) const
    {
        // An absent list is written as null and an empty one as [], which keeps the two apart in
        // the output.
        return allowedOutputFormats ? ordered_json(*allowedOutputFormats) : ordered_json(nullptr);
    }
    friend bool operator==(const UserInfo& a, const UserInfo& b)
    {
        // textsEqual does not know about the list member, so without the second test two accounts
        // differing only in formats would compare equal.
        return a.textsEqual(b) && a.allowedOutputFormats == b.allowedOutputFormats;
    }
};

// "server_url" is the one OptionalText entry. Under AnyAsText a null would become the text "null",
// and the empty-slot test in ServerInfo::read would then never apply the caller's address.
struct ServerInfoSpec {
    static constexpr auto kFields = json::fields({
        {"url", Rule::AnyAsText}, {"port", Rule::AnyAsText}, {"https_port", Rule::AnyAsText}, {"server_protocol", Rule::AnyAsText},
        {"rtmp_port", Rule::AnyAsText}, {"timezone", Rule::AnyAsText}, {"timestamp_now", Rule::AnyAsText}, {"time_now", Rule::AnyAsText},
        {"process", Rule::AnyAsText}, {"server_url", Rule::OptionalText},
    });
};
class ServerInfo : public json::TextRecord<ServerInfo, ServerInfoSpec> {
public:
    // `serverAddress` stands in for a missing or null "server_url".
    static ServerInfo read(json::od::object object, const std::optional<std::string>& serverAddress);
    const std::string& url() const { return *at(0); }
    const std::string& port() const { return *at(1); }
    // Slot numbers skip ahead here because "https_port" in slot 2 and "rtmp_port" in slot 4 are
    // stored but have no accessor.
    const std::string& serverProtocol() const { return *at(3); }
    const std::string& timezone() const { return *at(5); }
    // The base address of every provider request and stream.
    const std::optional<std::string>& serverUrl() const { return at(9); }
    friend bool operator==(const ServerInfo& a, const ServerInfo& b) { return a.textsEqual(b); }
};

class UserModel {
public:
    std::optional<UserInfo> userInfo;
    std::optional<ServerInfo> serverInfo;
    std::optional<std::string> serverId;
    std::optional<std::string> displayUsername;
    std::optional<std::string> displayServerId;

    // `serverAddress` is used when "server_info" lacks "server_url"; `serverId` when the JSON
    // has no "server_id".
    static UserModel read(json::od::object object, const std::optional<std::string>& serverAddress,
                          const std::optional<std::string>& serverId);
    static UserModel parse(std::string_view json, const std::optional<std::string>& serverAddress = std::nullopt,
                           const std::optional<std::string>& serverId = std::nullopt);
    ordered_json toJson() const;

    std::optional<std::string> username() const
    {
        return userInfo ? std::optional<std::string>(userInfo->username()) : std::nullopt;
    }
    // Two values are the same saved profile when user name and server id match (absent equals absent).
    bool isSameProfile(const UserModel& other) const
    {
        // Two values with user name "u1" and server id "7" match even when password or server data
        // differ. Two values lacking both also match, since empty optionals compare equal.
        return username() == other.username() && serverId == other.serverId;
    }

    friend bool operator==(const UserModel&, const UserModel&) = default;
};

}  // namespace quorvel
