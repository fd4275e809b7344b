#pragma once

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <QString>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvel::json {

namespace od = simdjson::ondemand;
using ordered_json = nlohmann::ordered_json;

// How a provider field becomes text.
enum class Rule {
    AnyAsText,     // never absent: any value as its text form; missing or null gives the text "null"
    OptionalText,  // any value as its text form; missing or null stays absent
    StrictText,    // text or null only, any other type fails the whole record
    TextOrNumber,  // as StrictText, but a number is taken as its decimal text (panels differ here)
    TextOrEmpty,   // missing or null gives the empty text
    Custom,        // the record reads this key itself
};

struct FieldSpec {
    std::string_view key;
    Rule rule;
};

struct ParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Shortest round-trip text of a real, written the way the provider-facing app always has:
// integral values keep ".0" (5.0 -> "5.0"), large and tiny magnitudes use an exponent ("1e+21").
std::string formatReal(double value);

// Checks the JSON number grammar.
bool isJsonNumber(std::string_view token);

// Appends the text form of a value (rule T/O/S/TextOrEmpty) to `out`. Returns false when the
// value stays absent. Throws ParseError when a strict rule is broken.
bool appendText(od::value value, Rule rule, std::string_view key, std::string& out);

// The text form of any value: text as is, numbers as their digits or shortest real,
// true/false, "null", and lists and maps as "[a, b]" and "{k: v}".
void appendAnyText(od::value value, std::string& out);

std::optional<std::string> readText(od::value value, Rule rule, std::string_view key);

// Converts an on-demand value into a document value (numbers keep their kind).
ordered_json toDocument(od::value value);

inline ordered_json optionalToJson(const std::optional<std::string>& text)
{
    return text ? ordered_json(*text) : ordered_json(nullptr);
}

inline QString toQString(const std::optional<std::string>& text)
{
    return text ? QString::fromStdString(*text) : QString();
}

// A record's text as Qt text (UTF-8); an absent one is empty.
inline QString toQString(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }
inline QString toQString(std::optional<std::string_view> text) { return text ? toQString(*text) : QString(); }

// The parser and, when needed, a padded copy of the JSON text: the source of every record parse.
class Document {
public:
    explicit Document(std::string_view text, size_t maxDepth = 512);
    // `capacity`: how many bytes past text.data() may be read (parsed in place when it covers the padding).
    Document(std::string_view text, size_t capacity, size_t maxDepth);
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    od::value root();
    od::object rootObject();
    od::array rootArray();
    // Throws ParseError when the text holds anything but white space after the root value.
    void expectEnd();
    bool rootIsArray();

private:
    simdjson::padded_string copy_;
    od::parser parser_;
    od::document document_;
};

// Runs `body`, turning every parse failure into ParseError with a readable message.
template <class F>
auto guardParse(F&& body) -> decltype(body())
{
    try {
        return body();
    } catch (const simdjson::simdjson_error& e) {
        throw ParseError(std::string("malformed JSON: ") + e.what());
    }
}

std::string dump(const ordered_json& value);

// A field's key without copying it when it has no escapes (the common case).
inline std::string_view keyOf(od::field& field)
{
    const char* start = reinterpret_cast<const char*>(field.key().raw());
    const char* end = start;
    while (*end != '"') {
        if (*end == '\\')
            return field.unescaped_key();
        ++end;
    }
    return std::string_view(start, size_t(end - start));
}
// A token without the white space that follows it in the input.
std::string_view trimmed(std::string_view token);

}  // namespace quorvel::json
