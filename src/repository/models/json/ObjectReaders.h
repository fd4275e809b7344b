#pragma once

#include "repository/models/json/JsonText.h"

#include <vector>

namespace quorvel::json {

enum class ListMissing { Empty };
enum class ListText { Empty, Fails };

// A list of texts: missing or null gives an empty list; an array gives the text form of each
// element; a text gives an empty list (ListText::Empty) or fails (ListText::Fails); other types fail.
std::vector<std::string> readTextList(od::value value, std::string_view key, ListMissing, ListText onText);

// An object field read by R::read: null stays absent, any other non-object fails the record.
template <class R>
std::optional<R> readOptionalObject(od::value value, std::string_view key)
{
    const od::json_type type = value.type();
    if (type == od::json_type::null) {
        if (!value.is_null())
            throw ParseError("malformed literal");
        return std::nullopt;
    }
    if (type != od::json_type::object)
        throw ParseError("\"" + std::string(key) + "\" must be an object");
    return R::read(value.get_object());
}

}  // namespace quorvel::json
