/*
 * Reads a JSON value into a list of texts by its type, turning array elements of any kind into
 * text one by one.
 */
#include "repository/models/json/ObjectReaders.h"

namespace quorvel::json {

std::vector<std::string> readTextList(od::value value, std::string_view key, ListMissing, ListText onText)
{
    std::vector<std::string> result;
    switch (value.type()) {
    case od::json_type::null:
        // type() goes by the first character alone, so is_null() has to check the whole word
        // before the value counts as null.
        if (!value.is_null())
            throw ParseError("malformed literal");
        return result;
    case od::json_type::array:
        for (auto element : value.get_array()) {
            std::string text;
            appendAnyText(element.value(), text);
            result.push_back(std::move(text));
        }
        return result;
    case od::json_type::string:
        if (onText == ListText::Empty) {
            (void)value.get_string();
            return result;
        }
        [[fallthrough]];
    default:
        throw ParseError("\"" + std::string(key) + "\" must be a list");
    }
}

}  // namespace quorvel::json
