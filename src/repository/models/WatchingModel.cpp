/*
 * Reads and writes a playback entry under strict rules: six keys are required, and a wrong type
 * throws json::ParseError instead of falling back to a default. parse opens a json::Document and
 * passes its root to read, which checks each value through requireText or requireReal and records
 * the key in a bit mask. The entry is returned only when the mask is complete and nothing follows
 * the object.
 */
#include "repository/models/WatchingModel.h"

#include <charconv>
#include <cmath>

namespace quorvel {

using json::od::json_type;

namespace {

std::string requireText(json::od::value value, std::string_view key)
{
    if (value.type() != json_type::string)
        throw json::ParseError("\"" + std::string(key) + "\" must be a text");
    return std::string(std::string_view(value.get_string()));
}

// Numbers and numeric texts both become a string first, so they share one conversion and one set
// of checks: 12.5 and " 12.5 " give the same result.
double requireReal(json::od::value value, std::string_view key)
{
    std::string text;
    if (value.type() == json_type::number) {
        json::appendAnyText(value, text);
    } else if (value.type() == json_type::string) {
        text = std::string(std::string_view(value.get_string()));
    } else {
        throw json::ParseError("\"" + std::string(key) + "\" must be a number");
    }
    const auto first = text.find_first_not_of(" \t\r\n");
    const auto last = text.find_last_not_of(" \t\r\n");
    // An empty or blank text has no first character to trim to, so it must be refused before the
    // subtraction below.
    if (first == std::string::npos)
        throw json::ParseError("\"" + std::string(key) + "\" is not a number");
    const std::string_view trimmed(text.data() + first, last - first + 1);
    double result = 0;
    const char* begin = trimmed.data();
    // std::from_chars does not accept a leading plus sign, so it is stepped over.
    if (*begin == '+')
        ++begin;
    auto [end, ec] = std::from_chars(begin, trimmed.data() + trimmed.size(), result);
    // The end check refuses trailing characters, as in "12.5s", where from_chars alone would stop
    // after 12.5 and succeed. isfinite is needed because from_chars also accepts "inf" and "nan".
    if (ec != std::errc() || end != trimmed.data() + trimmed.size() || !std::isfinite(result))
        throw json::ParseError("\"" + std::string(key) + "\" is not a number: " + std::string(trimmed));
    return result;
}

}  // namespace

WatchingModel WatchingModel::read(json::od::object object)
{
    WatchingModel model;
    // One bit per required key. A repeated key sets the same bit again and its last value wins.
    unsigned seen = 0;
    for (auto field : object) {
        const std::string_view key = field.unescaped_key();
        if (key == "streamId") {
            model.streamId = requireText(field.value(), key);
            seen |= 1;
        } else if (key == "image") {
            model.image = requireText(field.value(), key);
            seen |= 2;
        } else if (key == "title") {
            model.title = requireText(field.value(), key);
            seen |= 4;
        } else if (key == "sliderValue") {
            model.sliderValue = requireReal(field.value(), key);
            seen |= 8;
        } else if (key == "stream") {
            model.stream = requireText(field.value(), key);
            seen |= 16;
        } else if (key == "durationStrm") {
            model.durationStrm = requireReal(field.value(), key);
            seen |= 32;
        }
    }
    // 63 is 1+2+4+8+16+32, all six bits. Without "image" the mask is 61 and the entry is refused.
    // A new required key needs the next bit, 64, and a total of 127.
    if (seen != 63)
        throw json::ParseError("a continue-watching entry lacks one of its keys");
    return model;
}

WatchingModel WatchingModel::parse(std::string_view text)
{
    // The document owns the parser state that the root object walks through, so it must stay alive
    // until read has finished.
    json::Document document(text);
    return json::guardParse([&] {
        WatchingModel model = read(document.rootObject());
        // Has to come after read, because the end can be checked only once the root object has
        // been consumed.
        document.expectEnd();
        return model;
    });
}

ordered_json WatchingModel::toJson() const
{
    ordered_json out = ordered_json::object();
    out["streamId"] = streamId;
    out["image"] = image;
    out["title"] = title;
    out["sliderValue"] = sliderValue;
    out["stream"] = stream;
    out["durationStrm"] = durationStrm;
    return out;
}

}  // namespace quorvel
