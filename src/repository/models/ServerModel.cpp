/*
 * Reads a server record from JSON, writes it back and renders it as log text. ServerModel::read
 * handles each top-level key by its own rule: wrongly typed hosts fail the parse, while odd
 * notifications and offers are dropped. The plain text fields share one table that serves both
 * read and toJson. Dates pass through parseLenientDateTime on the way in and toIso8601 on the way
 * out, and these two must agree on what a missing "Z" means.
 */
#include "repository/models/ServerModel.h"

#include "repository/models/json/ObjectReaders.h"

#include <QTimeZone>

#include <algorithm>

namespace quorvel {

using json::od::json_type;

namespace {

std::string lower(std::string text)
{
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char can have for bytes outside ASCII.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// A missing text is logged as null, which looks the same as a field that holds the text "null".
std::string logValue(const std::optional<std::string>& text) { return text ? *text : std::string("null"); }

template <class R>
std::optional<R> readRecordOrNull(json::od::value value, std::string_view key)
{
    return json::readOptionalObject<R>(value, key);
}

}  // namespace

ColorsScheme ColorsScheme::read(json::od::object object)
{
    ColorsScheme colors;
    colors.readFields(object);
    return colors;
}

Information Information::read(json::od::object object)
{
    Information information;
    information.readFields(object);
    return information;
}

// Off unless the text clearly says yes, in any letter case: "YES" and "1" enable it, while a
// missing field or a word like "enabled" does not.
bool Information::canSelectDnsEnabled() const
{
    const std::string value = lower(canSelectDns().value_or(std::string()));
    return value == "yes" || value == "true" || value == "1";
}

// The default runs the other way from canSelectDnsEnabled: downloads are disabled only by "no",
// "false" or "0", and a missing or unknown text leaves them enabled.
bool Information::downloadDisabled() const
{
    const std::string value = lower(download().value_or(std::string()));
    return value == "no" || value == "false" || value == "0";
}

std::string Information::toLogText() const
{
    return logValue(download()) + ", " + logValue(userAgent()) + ", " + logValue(canSelectDns()) + ", ";
}

Links Links::read(json::od::object object)
{
    Links links;
    links.readFields(object);
    return links;
}

std::string Links::toLogText() const
{
    std::string out;
    // Goes through the whole key table by index, so a link added to the table appears in the log
    // without a change here.
    for (size_t i = 0; i < kCount; ++i)
        out += logValue(at(i)) + ", ";
    return out;
}

// Returns nothing for text that is blank or cannot be read as a date. The result is either in
// local time, when the text names no zone, or in UTC.
std::optional<QDateTime> parseLenientDateTime(std::string_view raw)
{
    QString text = QString::fromUtf8(raw.data(), qsizetype(raw.size())).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // Index 10 is the place right after yyyy-MM-dd, so "2024-05-01 10:30:00" becomes
    // "2024-05-01T10:30:00". The size test keeps at(10) within the text when there is just a date.
    if (text.size() > 10 && text.at(10) == QLatin1Char(' '))
        text[10] = QLatin1Char('T');
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        time = QDateTime::fromString(text, Qt::ISODate);
    if (!time.isValid()) {
        // Last resort: a text that can be read as a date alone becomes midnight local time.
        const QDate date = QDate::fromString(text, Qt::ISODate);
        if (date.isValid())
            time = QDateTime(date, QTime(0, 0));
    }
    if (!time.isValid())
        return std::nullopt;
    // A time with an offset is turned into UTC, so 10:00 at +02:00 is stored as 08:00 UTC. A time
    // without a zone stays local, as there is nothing to convert from.
    if (time.timeSpec() != Qt::LocalTime)
        time = time.toUTC();
    return time;
}

// Expects a local or UTC time. UTC gets a "Z" and local time gets no suffix, so
// parseLenientDateTime reads both back with the same meaning. A time with another offset would
// lose that offset here.
std::string toIso8601(const QDateTime& time)
{
    const bool utc = time.timeSpec() == Qt::UTC;
    QString text = time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    if (utc)
        text += QLatin1Char('Z');
    return text.toStdString();
}

ServerNotification ServerNotification::read(json::od::object object)
{
    ServerNotification notification;
    for (auto field : object) {
        const std::string_view key = field.unescaped_key();
        if (key == "title") {
            notification.title = json::readText(field.value(), Rule::OptionalText, key);
        } else if (key == "message") {
            notification.message = json::readText(field.value(), Rule::OptionalText, key);
        } else if (key == "created_at") {
            const auto text = json::readText(field.value(), Rule::OptionalText, key);
            // A date that cannot be read leaves createdAt empty instead of failing the whole
            // notification.
            notification.createdAt = text ? parseLenientDateTime(*text) : std::nullopt;
        }
    }
    return notification;
}

ordered_json ServerNotification::toJson() const
{
    ordered_json out = ordered_json::object();
    out["title"] = json::optionalToJson(title);
    out["message"] = json::optionalToJson(message);
    out["created_at"] = createdAt ? ordered_json(toIso8601(*createdAt)) : ordered_json(nullptr);
    return out;
}

namespace {

// The record's plain text fields after "Links", in the order they are written.
using TextMember = std::optional<std::string> ServerModel::*;
// read finds the member for a key here and toJson writes the entries in this order, so a new plain
// text field needs one entry for both. toLogText has its own list, which must be extended
// separately.
constexpr std::pair<std::string_view, TextMember> kPlainTextFields[] = {
    {"Name", &ServerModel::name},         {"expire", &ServerModel::expire}, {"iAndroid", &ServerModel::iAndroid},
    {"user_uid", &ServerModel::userUid},  {"iWindows", &ServerModel::iWindows}, {"iWeb", &ServerModel::iWeb},
    {"iWebOS", &ServerModel::iWebOS},     {"iIos", &ServerModel::iIos},     {"iLinux", &ServerModel::iLinux},
    {"iMac", &ServerModel::iMac},
};

// Keys must match exactly, including case: "Name" is found, "name" is not. An empty result lets
// read go on to its remaining keys.
std::optional<TextMember> plainTextField(std::string_view key)
{
    for (const auto& [name, member] : kPlainTextFields)
        if (name == key)
            return member;
    return std::nullopt;
}

}  // namespace

ServerModel ServerModel::read(json::od::object object)
{
    ServerModel server;
    // Set before the loop so that a record without "Hosts" ends up with null, which toJson and
    // toLogText test for.
    server.hosts = nullptr;
    for (auto field : object) {
        const std::string_view key = field.unescaped_key();
        json::od::value value = field.value();
        if (key == "Colors") {
            server.colors = readRecordOrNull<ColorsScheme>(value, key);
        } else if (key == "Hosts") {
            // Null is accepted as "no hosts", but a list or a text fails the parse.
            const json_type type = value.type();
            if (type != json_type::object && type != json_type::null)
                throw json::ParseError("\"Hosts\" must be an object");
            // Kept as a JSON document and not as pairs; hostList picks out the usable entries on
            // demand.
            server.hosts = json::toDocument(value);
        } else if (key == "Icon") {
            server.icon = json::readText(value, Rule::StrictText, key);
        } else if (key == "Information") {
            server.information = readRecordOrNull<Information>(value, key);
        } else if (key == "Links") {
            server.links = readRecordOrNull<Links>(value, key);
        } else if (auto member = plainTextField(key)) {
            server.*(*member) = json::readText(value, Rule::StrictText, key);
        } else if (key == "notifications") {
            // Lenient on purpose of display data: elements that are not objects are skipped, and a
            // value that is not a list clears the field. An empty list is kept as an empty list,
            // distinct from none.
            if (value.type() == json_type::array) {
                std::vector<ServerNotification> list;
                for (auto element : value.get_array()) {
                    json::od::value item = element.value();
                    if (item.type() == json_type::object)
                        list.push_back(ServerNotification::read(item.get_object()));
                }
                server.notifications = std::move(list);
            } else {
                server.notifications.reset();
            }
        } else if (key == "Offers") {
            // Cleared first, so a repeated "Offers" key replaces what the earlier one gave, even
            // when the later value is not an object.
            server.offers.reset();
            if (value.type() == json_type::object) {
                std::vector<std::pair<std::string, std::string>> offers;
                for (auto offer : value.get_object()) {
                    std::string offerKey(std::string_view(offer.unescaped_key()));
                    std::string text;
                    json::appendAnyText(offer.value(), text);
                    // A repeated key drops the earlier entry before the new one is looked at. Keys
                    // a=1, b=2, a=3 therefore give b=2, a=3, and a repeat with an empty text
                    // removes the offer altogether.
                    auto existing = std::find_if(offers.begin(), offers.end(), [&](auto& e) { return e.first == offerKey; });
                    if (existing != offers.end())
                        offers.erase(existing);
                    if (!text.empty())
                        offers.emplace_back(std::move(offerKey), std::move(text));
                }
                // If no offer has a text, the field stays empty and is later written as null, not
                // as {}.
                if (!offers.empty())
                    server.offers = std::move(offers);
            }
        }
    }
    return server;
}

ServerModel ServerModel::parse(std::string_view text) { return json::parseObject<ServerModel>(text, &ServerModel::read); }

// Parts that are not set are written as null, so the set of keys is the same for every record.
ordered_json ServerModel::toJson() const
{
    ordered_json out = ordered_json::object();
    out["Colors"] = colors ? colors->toJson() : ordered_json(nullptr);
    out["Hosts"] = hosts.is_null() ? ordered_json(nullptr) : hosts;
    out["Icon"] = json::optionalToJson(icon);
    out["Information"] = information ? information->toJson() : ordered_json(nullptr);
    out["Links"] = links ? links->toJson() : ordered_json(nullptr);
    for (const auto& [key, member] : kPlainTextFields)
        out[std::string(key)] = json::optionalToJson(this->*member);
    // A list without elements is written as [], and only a missing one as null, which keeps the
    // difference that read makes.
    if (notifications) {
        ordered_json list = ordered_json::array();
        for (const auto& n : *notifications)
            list.push_back(n.toJson());
        out["notifications"] = std::move(list);
    } else {
        out["notifications"] = nullptr;
    }
    if (offers) {
        ordered_json map = ordered_json::object();
        for (const auto& [k, v] : *offers)
            map[k] = v;
        out["Offers"] = std::move(map);
    } else {
        out["Offers"] = nullptr;
    }
    return out;
}

// An empty optional keeps the current name, so this cannot clear it; an empty text does replace
// it.
ServerModel ServerModel::copyWith(const std::optional<std::string>& newName) const
{
    ServerModel copy = *this;
    if (newName)
        copy.name = newName;
    return copy;
}

// Gives the hosts as key and address text pairs, in the order ordered_json keeps, which is that of
// insertion. Entries that are not texts are left out without an error.
std::vector<std::pair<std::string, std::string>> ServerModel::hostList() const
{
    std::vector<std::pair<std::string, std::string>> list;
    // Covers the null set by read as well as any other value that is not an object.
    if (!hosts.is_object())
        return list;
    for (auto it = hosts.begin(); it != hosts.end(); ++it)
        if (it.value().is_string())
            list.emplace_back(it.key(), it.value().get<std::string>());
    return list;
}

std::string ServerModel::toLogText() const
{
    std::string out;
    // Adds the separator after each part, so the text ends with ", " too.
    auto add = [&](const std::string& text) { out += text + ", "; };
    add(colors ? "{" + logValue(colors->bright()) + ", " + logValue(colors->dark()) + ", " + logValue(colors->theme()) + "}" : "null");
    // Hosts are logged in full, whereas notifications further down appear as a count.
    add(hosts.is_null() ? "null" : json::dump(hosts));
    add(logValue(icon));
    add(information ? information->toLogText() : "null");
    add(links ? links->toLogText() : "null");
    // Listed by hand in the order of kPlainTextFields; a field added to that table is missing from
    // the log until it is added here.
    for (const auto* field : {&name, &expire, &iAndroid, &userUid, &iWindows, &iWeb, &iWebOS, &iIos, &iLinux, &iMac})
        add(logValue(*field));
    add(notifications ? std::to_string(notifications->size()) + " notifications" : "null");
    std::string offerText = "null";
    if (offers) {
        offerText = "{";
        // The separator goes before each offer but the first, giving for example {a: 1, b: 2}.
        for (size_t i = 0; i < offers->size(); ++i)
            offerText += (i ? ", " : "") + (*offers)[i].first + ": " + (*offers)[i].second;
        offerText += "}";
    }
    add(offerText);
    return out;
}

}  // namespace quorvel
