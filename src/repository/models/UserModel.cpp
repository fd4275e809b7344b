/*
 * Builds a profile from a JSON object in one pass over its fields, and writes it back.
 * UserModel::parse passes the root object to UserModel::read, which hands the nested account and
 * server objects to UserInfo::read and ServerInfo::read. Values supplied by the caller fill gaps
 * only once the fields are read, so the JSON takes precedence. Unknown top-level keys are ignored,
 * while a nested part that is neither an object nor null throws json::ParseError.
 */
#include "repository/models/UserModel.h"

#include "repository/models/json/ObjectReaders.h"

namespace quorvel {

using json::od::json_type;

UserInfo UserInfo::read(json::od::object object)
{
    UserInfo info;
    info.readFields(object);
    return info;
}

void UserInfo::readCustom(size_t index, json::od::value value)
{
    // The parser judges a type by the first character, so is_null() confirms the whole literal. A
    // misspelt null is therefore never taken as an absent list.
    if (value.type() == json_type::null && value.is_null()) {
        allowedOutputFormats.reset();
        return;
    }
    if (value.type() != json_type::array)
        throw json::ParseError("\"allowed_output_formats\" must be a list");
    allowedOutputFormats = json::readTextList(value, kFields[index].key, json::ListMissing::Empty, json::ListText::Fails);
}

ServerInfo ServerInfo::read(json::od::object object, const std::optional<std::string>& serverAddress)
{
    ServerInfo info;
    info.readFields(object);
    // Slot 9 is "server_url". The check must follow readFields, and an empty text counts as
    // present, so it is not replaced by the caller's address.
    if (!info.at(9))
        info.at(9) = serverAddress;
    return info;
}

UserModel UserModel::read(json::od::object object, const std::optional<std::string>& serverAddress,
                          const std::optional<std::string>& serverId)
{
    UserModel user;
    // Values are read straight from the input as the loop advances, so each must be used within
    // its own turn. If a key is repeated the last one wins: an object followed by a null for
    // "user_info" ends as absent.
    for (auto field : object) {
        const std::string_view key = field.unescaped_key();
        if (key == "user_info") {
            json::od::value value = field.value();
            if (value.type() == json_type::object)
                user.userInfo = UserInfo::read(value.get_object());
            else if (value.type() == json_type::null && value.is_null())
                user.userInfo.reset();
            else
                throw json::ParseError("\"user_info\" must be an object");
        } else if (key == "server_info") {
            json::od::value value = field.value();
            if (value.type() == json_type::object)
                user.serverInfo = ServerInfo::read(value.get_object(), serverAddress);
            else if (value.type() == json_type::null && value.is_null())
                user.serverInfo.reset();
            else
                throw json::ParseError("\"server_info\" must be an object");
        } else if (key == "server_id") {
            // TextOrNumber turns 42 into "42" and null into an absent value, while a boolean, list
            // or object throws.
            user.serverId = json::readText(field.value(), Rule::TextOrNumber, key);
        } else if (key == "display_username") {
            user.displayUsername = json::readText(field.value(), Rule::TextOrNumber, key);
        } else if (key == "display_server_id") {
            user.displayServerId = json::readText(field.value(), Rule::TextOrNumber, key);
        }
    }
    // This waits until the loop ends because "server_id" may come anywhere in the object. A null
    // there also leaves the member empty and so takes the fallback.
    if (!user.serverId)
        user.serverId = serverId;
    return user;
}

UserModel UserModel::parse(std::string_view text, const std::optional<std::string>& serverAddress,
                           const std::optional<std::string>& serverId)
{
    return json::parseObject<UserModel>(text, [&](json::od::object object) { return read(object, serverAddress, serverId); });
}

ordered_json UserModel::toJson() const
{
    ordered_json out = ordered_json::object();
    // Absent parts are written as null, so the five keys are present in every result, and read
    // accepts those nulls again.
    out["user_info"] = userInfo ? userInfo->toJson() : ordered_json(nullptr);
    out["server_info"] = serverInfo ? serverInfo->toJson() : ordered_json(nullptr);
    out["server_id"] = json::optionalToJson(serverId);
    out["display_username"] = json::optionalToJson(displayUsername);
    out["display_server_id"] = json::optionalToJson(displayServerId);
    return out;
}

}  // namespace quorvel
