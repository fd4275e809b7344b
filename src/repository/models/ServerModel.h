/*
 * Declares the value types that carry a directory record between JSON and typed members.
 * ColorsScheme, Information and Links keep their texts in json::TextRecord slots, and their
 * accessors pick a slot by its position in the matching Spec table. ServerModel nests those
 * records as optionals beside its own texts, so a part that is absent stays distinct from one that
 * is present but empty. Text enters through parse, and fromJson takes the same route by dumping
 * its document to text first.
 */
#pragma once

// One server-directory record: the provider's name, logo, colours, panel addresses, support
// links, offers and notifications.

#include "repository/models/json/Records.h"

#include <QDateTime>

#include <vector>

namespace quorvel {

using json::ordered_json;
using json::Rule;

// Position in this table is the slot number: "Bright" is slot 0 and bright() returns at(0).
// Inserting or reordering an entry without changing the at(n) calls would make accessors return
// another key's text, with no compile error.
struct ColorsSchemeSpec {
    static constexpr auto kFields = json::fields({{"Bright", Rule::StrictText}, {"Dark", Rule::StrictText}, {"Theme", Rule::StrictText}});
};
class ColorsScheme : public json::TextRecord<ColorsScheme, ColorsSchemeSpec> {
public:
    static ColorsScheme read(json::od::object object);
    const std::optional<std::string>& bright() const { return at(0); }
    const std::optional<std::string>& dark() const { return at(1); }
    const std::optional<std::string>& theme() const { return at(2); }
    friend bool operator==(const ColorsScheme& a, const ColorsScheme& b) { return a.textsEqual(b); }
};

// The two rules differ for values that are not texts. Under StrictText a number for "Download"
// throws, while OptionalText turns a JSON true for "can_select_dns" into the text "true". Null
// leaves either kind empty.
struct InformationSpec {
    static constexpr auto kFields = json::fields({{"Download", Rule::StrictText}, {"user_agent", Rule::OptionalText}, {"can_select_dns", Rule::OptionalText}});
};
class Information : public json::TextRecord<Information, InformationSpec> {
public:
    static Information read(json::od::object object);
    const std::optional<std::string>& download() const { return at(0); }
    const std::optional<std::string>& userAgent() const { return at(1); }
    const std::optional<std::string>& canSelectDns() const { return at(2); }
    bool canSelectDnsEnabled() const;
    bool downloadDisabled() const;
    std::string toLogText() const;
    friend bool operator==(const Information& a, const Information& b) { return a.textsEqual(b); }
};

// The accessors count on this order, from "Whatsapp" in slot 0 to "Instagram" in slot 4, so a new
// key belongs at the end.
struct LinksSpec {
    static constexpr auto kFields = json::fields({
        {"Whatsapp", Rule::StrictText}, {"Website", Rule::StrictText}, {"Facebook", Rule::StrictText}, {"Telegram", Rule::StrictText}, {"Instagram", Rule::StrictText},
    });
};
class Links : public json::TextRecord<Links, LinksSpec> {
public:
    static Links read(json::od::object object);
    const std::optional<std::string>& whatsapp() const { return at(0); }
    const std::optional<std::string>& website() const { return at(1); }
    const std::optional<std::string>& facebook() const { return at(2); }
    const std::optional<std::string>& telegram() const { return at(3); }
    const std::optional<std::string>& instagram() const { return at(4); }
    std::string toLogText() const;
    friend bool operator==(const Links& a, const Links& b) { return a.textsEqual(b); }
};

class ServerNotification {
public:
    std::optional<std::string> title;
    std::optional<std::string> message;
    std::optional<QDateTime> createdAt;

    static ServerNotification read(json::od::object object);
    ordered_json toJson() const;
    friend bool operator==(const ServerNotification&, const ServerNotification&) = default;
};

// Lenient date-and-time reading ("2024-01-05", "2024-01-05 10:00:00", ISO 8601 with or without a
// zone); text with a zone becomes UTC. Writing gives ISO 8601 with milliseconds, "Z" for UTC.
std::optional<QDateTime> parseLenientDateTime(std::string_view text);
std::string toIso8601(const QDateTime& time);

class ServerModel {
public:
    std::optional<ColorsScheme> colors;
    // Not wrapped in an optional because JSON null already stands for "no hosts", and a
    // default-constructed ordered_json is null.
    ordered_json hosts;  // object from "0", "1", ... to a base address, or null
    std::optional<std::string> icon;
    std::optional<Information> information;
    std::optional<Links> links;
    std::optional<std::string> name;
    std::optional<std::string> expire;
    std::optional<std::string> iAndroid;
    std::optional<std::string> userUid;
    std::optional<std::string> iWindows;
    std::optional<std::string> iWeb;
    std::optional<std::string> iWebOS;
    std::optional<std::string> iIos;
    std::optional<std::string> iLinux;
    std::optional<std::string> iMac;
    // Absent and empty are different states here: std::nullopt does not compare equal to an empty
    // list, so replacing one with the other changes the result of operator==.
    std::optional<std::vector<ServerNotification>> notifications;
    // A vector of pairs, not a map, so the order of entries is kept, a repeated first text is
    // possible, and equality depends on order.
    std::optional<std::vector<std::pair<std::string, std::string>>> offers;

    static ServerModel read(json::od::object object);
    static ServerModel parse(std::string_view json);
    // Going through text means a document in memory meets the same reading rules as outside input.
    // The price is a full dump and a second parse, and json::dump replaces invalid UTF-8 on the
    // way.
    static ServerModel fromJson(const ordered_json& value) { return parse(json::dump(value)); }
    ordered_json toJson() const;

    // A copy with "Name" replaced when a name is given.
    ServerModel copyWith(const std::optional<std::string>& newName) const;

    // Host keys and addresses in the record's order; entries whose value is not a text are skipped.
    std::vector<std::pair<std::string, std::string>> hostList() const;
    // A record without Information answers false here and in downloadDisabled, so callers need no
    // check of their own before asking.
    bool canSelectDnsEnabled() const { return information && information->canSelectDnsEnabled(); }
    bool downloadDisabled() const { return information && information->downloadDisabled(); }

    std::string toLogText() const;
    friend bool operator==(const ServerModel&, const ServerModel&) = default;
};

}  // namespace quorvel
