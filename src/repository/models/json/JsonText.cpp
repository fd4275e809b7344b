#include "repository/models/json/JsonText.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace quorvel::json {

// Writes a real so that it stays recognisable as one: whole values in plain notation get ".0". The
// digits and exponent come from to_chars and are then laid out again. For 1500 it gives "1.5e+03",
// so digits is "15", exponent 3, k 2 and n 4, and the result is "1500.0".
std::string formatReal(double value)
{
    // NaN, infinities and zero leave early because the code below expects a digit string with an
    // exponent.
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    // Zero compares equal to negative zero, so the sign bit has to be asked for separately.
    if (value == 0)
        return std::signbit(value) ? "-0.0" : "0.0";

    // Shortest digits and decimal exponent, then laid out like JavaScript's Number.toString.
    char buf[64];
    // With no precision given, to_chars writes the fewest digits that read back to the same
    // double, which fits well within 64 characters.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string_view sci(buf, size_t(end - buf));
    std::string result;
    size_t pos = 0;
    if (sci[0] == '-') {
        result += '-';
        pos = 1;
    }
    const size_t ePos = sci.find('e');
    std::string digits;
    for (size_t i = pos; i < ePos; ++i)
        if (sci[i] != '.')
            digits += sci[i];
    int exponent = 0;
    // from_chars refuses a leading plus, so "+03" is read from the "0". A minus is left in place
    // for it to parse.
    std::from_chars(sci.data() + ePos + 1 + (sci[ePos + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exponent);
    const int k = int(digits.size());
    const int n = exponent + 1;  // position of the decimal point relative to the digits

    // The point falls at or after the last digit, so zeros fill the gap. 1e20 has n 21 and is
    // written out in full, while 1e21 has n 22 and falls to the exponent form.
    if (k <= n && n <= 21) {
        result += digits;
        result.append(size_t(n - k), '0');
        result += ".0";
    } else if (0 < n && n <= 21) {
        result += digits.substr(0, size_t(n));
        result += '.';
        result += digits.substr(size_t(n));
    } else if (-6 < n && n <= 0) {
        result += "0.";
        result.append(size_t(-n), '0');
        result += digits;
    } else {
        result += digits[0];
        if (k > 1) {
            result += '.';
            result += digits.substr(1);
        }
        // The exponent is rebuilt from n - 1, which drops the padding zero of to_chars: 1.5e-07
        // comes out as "1.5e-7".
        result += 'e';
        result += (n - 1 >= 0) ? '+' : '-';
        result += std::to_string(std::abs(n - 1));
    }
    return result;
}

// Accepts exactly the JSON number grammar, so "+1", ".5" and "1." are refused. The digit helper
// checks the bound itself, which lets the code probe one past the end.
bool isJsonNumber(std::string_view t)
{
    size_t i = 0;
    const size_t n = t.size();
    auto digit = [&](size_t at) { return at < n && t[at] >= '0' && t[at] <= '9'; };
    if (i < n && t[i] == '-')
        ++i;
    if (!digit(i))
        return false;
    // A leading zero must stand alone. For "01" the index stops at 1, no later branch takes the
    // "1", and the final length test fails.
    if (t[i] == '0')
        ++i;
    else
        while (digit(i))
            ++i;
    if (i < n && t[i] == '.') {
        ++i;
        if (!digit(i))
            return false;
        while (digit(i))
            ++i;
    }
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-'))
            ++i;
        if (!digit(i))
            return false;
        while (digit(i))
            ++i;
    }
    return i == n;
}

namespace {

}  // namespace

// A raw token can carry the white space that follows it in the input, which would make the number
// check and the cutting of quotes fail.
std::string_view trimmed(std::string_view token)
{
    while (!token.empty() && (token.back() == ' ' || token.back() == '\n' || token.back() == '\r' || token.back() == '\t'))
        token.remove_suffix(1);
    return token;
}

namespace {

void appendNumber(od::value& value, std::string& out)
{
    const std::string_view token = trimmed(value.raw_json_token());
    // The parser recognises a number by its first character, so the whole token is checked before
    // its digits are copied to the output.
    if (!isJsonNumber(token))
        throw ParseError("malformed number: " + std::string(token));
    const bool integral = token.find_first_of(".eE") == std::string_view::npos;
    if (integral) {
        // Integers keep every digit, however long; "-0" is plain zero.
        if (token == "-0")
            out += '0';
        else
            out += token;
        return;
    }
    // Reals are normalised, not copied: 1.50 becomes "1.5" and 1e2 becomes "100.0".
    out += formatReal(double(value.get_double()));
}

const char* typeName(od::json_type type)
{
    switch (type) {
    case od::json_type::array: return "a list";
    case od::json_type::object: return "an object";
    case od::json_type::number: return "a number";
    case od::json_type::string: return "a text";
    case od::json_type::boolean: return "a boolean";
    case od::json_type::null: return "null";
    }
    return "unknown";
}

}  // namespace

namespace {
// Nesting deeper than this is refused rather than followed (no provider record nests anywhere near it).
constexpr int kMaxNesting = 256;

// The root counts as depth 0, so depth 256 is still followed and 257 throws. Each recursive call
// must pass depth + 1 for this to limit stack use.
void checkDepth(int depth)
{
    if (depth > kMaxNesting)
        throw ParseError("JSON nested deeper than " + std::to_string(kMaxNesting) + " levels");
}

void appendAnyTextAt(od::value value, std::string& out, int depth);
ordered_json toDocumentAt(od::value value, int depth);
}  // namespace

void appendAnyText(od::value value, std::string& out) { appendAnyTextAt(value, out, 0); }
ordered_json toDocument(od::value value) { return toDocumentAt(value, 0); }

namespace {
// Lists and objects are written for reading, not as JSON: nested texts and keys get no quotes. A
// list of 1 and "a" gives [1, a], and an object with key "a" and value 1 gives {a: 1}. A failure
// midway leaves the part already written in out.
void appendAnyTextAt(od::value value, std::string& out, int depth)
{
    checkDepth(depth);
    switch (value.type()) {
    case od::json_type::string:
        out += std::string_view(value.get_string());
        return;
    case od::json_type::number:
        appendNumber(value, out);
        return;
    case od::json_type::boolean:
        out += bool(value.get_bool()) ? "true" : "false";
        return;
    case od::json_type::null:
        if (!value.is_null())
            throw ParseError("malformed literal");
        out += "null";
        return;
    case od::json_type::array: {
        out += '[';
        bool first = true;
        for (auto element : value.get_array()) {
            if (!first)
                out += ", ";
            first = false;
            appendAnyTextAt(element.value(), out, depth + 1);
        }
        out += ']';
        return;
    }
    case od::json_type::object: {
        out += '{';
        bool first = true;
        for (auto field : value.get_object()) {
            if (!first)
                out += ", ";
            first = false;
            out += std::string_view(field.unescaped_key());
            out += ": ";
            appendAnyTextAt(field.value(), out, depth + 1);
        }
        out += '}';
        return;
    }
    }
}
}  // namespace

// Returns false only for a null under a rule that keeps null as absent, and then leaves out
// untouched. On success the text is appended, so earlier content of out stays.
bool appendText(od::value value, Rule rule, std::string_view key, std::string& out)
{
    const od::json_type type = value.type();
    if (type == od::json_type::string) {
        // Most provider texts have no escapes: copy them straight from the input.
        const std::string_view token = trimmed(value.raw_json_token());
        if (token.size() >= 2) {
            const std::string_view content = token.substr(1, token.size() - 2);
            // Without a backslash the characters between the quotes are already the final text.
            // With one, as in an escaped line break, get_string below has to decode it.
            if (std::memchr(content.data(), '\\', content.size()) == nullptr) {
                out += content;
                return true;
            }
        }
        out += std::string_view(value.get_string());
        return true;
    }
    if (type == od::json_type::null) {
        if (!value.is_null())
            throw ParseError("malformed literal at \"" + std::string(key) + "\"");
        // Null has three outcomes: the word "null", an empty text that still counts as a value, or
        // no value at all.
        switch (rule) {
        case Rule::AnyAsText: out += "null"; return true;
        case Rule::TextOrEmpty: return true;
        default: return false;
        }
    }
    // Texts and nulls have returned by now, so what reaches this point is a number, boolean, list
    // or object. StrictText refuses all four and TextOrNumber lets only the number through; the
    // remaining rules convert whatever comes.
    if (rule == Rule::StrictText && type != od::json_type::string)
        throw ParseError("\"" + std::string(key) + "\" must be a text or null, got " + typeName(type));
    if (rule == Rule::TextOrNumber && type != od::json_type::number)
        throw ParseError("\"" + std::string(key) + "\" must be a text, a number or null, got " + typeName(type));
    appendAnyText(value, out);
    return true;
}

std::optional<std::string> readText(od::value value, Rule rule, std::string_view key)
{
    std::string out;
    // Keeps "no value" apart from "empty text": a null under TextOrEmpty gives "", while under
    // OptionalText it gives std::nullopt.
    if (!appendText(value, rule, key, out))
        return std::nullopt;
    return out;
}

namespace {
ordered_json toDocumentAt(od::value value, int depth)
{
    checkDepth(depth);
    switch (value.type()) {
    case od::json_type::string:
        return std::string(std::string_view(value.get_string()));
    case od::json_type::boolean:
        return bool(value.get_bool());
    case od::json_type::null:
        if (!value.is_null())
            throw ParseError("malformed literal");
        return nullptr;
    case od::json_type::number: {
        const std::string_view token = trimmed(value.raw_json_token());
        if (!isJsonNumber(token))
            throw ParseError("malformed number: " + std::string(token));
        // Integers are kept exact where 64 bits allow: negatives as signed, others as unsigned, so
        // 18446744073709551615 survives. One more overflows, from_chars reports an error, and the
        // value falls through to the double below with fewer exact digits.
        if (token.find_first_of(".eE") == std::string_view::npos) {
            if (token.front() == '-') {
                std::int64_t v = 0;
                if (std::from_chars(token.data(), token.data() + token.size(), v).ec == std::errc())
                    return v;
            } else {
                std::uint64_t v = 0;
                if (std::from_chars(token.data(), token.data() + token.size(), v).ec == std::errc())
                    return v;
            }
        }
        return double(value.get_double());
    }
    case od::json_type::array: {
        ordered_json list = ordered_json::array();
        for (auto element : value.get_array())
            list.push_back(toDocumentAt(element.value(), depth + 1));
        return list;
    }
    case od::json_type::object: {
        ordered_json map = ordered_json::object();
        for (auto field : value.get_object()) {
            std::string key(std::string_view(field.unescaped_key()));
            // A repeated key overwrites the value but keeps its first position: a=1, b=2, a=3 ends
            // as a=3, b=2.
            map[key] = toDocumentAt(field.value(), depth + 1);
        }
        return map;
    }
    }
    return nullptr;
}
}  // namespace

// A capacity of 0 can never cover the text plus padding, so this form always works on its own copy
// and the caller's text may go away afterwards.
Document::Document(std::string_view text, size_t maxDepth) : Document(text, 0, maxDepth) {}

Document::Document(std::string_view text, size_t capacity, size_t maxDepth)
{
    // Parse in place when the caller's buffer has the padding the parser reads past the end;
    // otherwise work on a padded copy.
    simdjson::padded_string_view view;
    // capacity is the full size of the caller's buffer, not the length of the text. When it
    // suffices nothing is copied, so that buffer must outlive this object and the values taken
    // from it.
    if (capacity >= text.size() + simdjson::SIMDJSON_PADDING) {
        view = simdjson::padded_string_view(text.data(), text.size(), capacity);
    } else {
        copy_ = simdjson::padded_string(text.data(), text.size());
        view = simdjson::padded_string_view(copy_);
    }
    // The minimum of 64 keeps the requested capacity above zero for empty or tiny input. maxDepth
    // is the parser's own nesting limit, separate from kMaxNesting.
    auto error = parser_.allocate(std::max<size_t>(text.size(), 64), maxDepth);
    if (error)
        throw ParseError(std::string("cannot prepare the JSON parser: ") + simdjson::error_message(error));
    // iterate only indexes the input and does not validate every value, so success here does not
    // mean the whole text is well formed.
    error = parser_.iterate(view).get(document_);
    if (error)
        throw ParseError(std::string("malformed JSON: ") + simdjson::error_message(error));
}

od::value Document::root()
{
    // On-Demand gives a root as a value only when it is a list or an object; a bare number or text
    // raises an error here.
    return guardParse([&] { return od::value(document_.get_value()); });
}

od::object Document::rootObject()
{
    return guardParse([&]() -> od::object {
        // The type is tested first so that a wrong root gives a plain message instead of a parser
        // error code.
        if (document_.type() != od::json_type::object)
            throw ParseError("expected a JSON object");
        return document_.get_object();
    });
}

od::array Document::rootArray()
{
    return guardParse([&]() -> od::array {
        if (document_.type() != od::json_type::array)
            throw ParseError("expected a JSON array");
        return document_.get_array();
    });
}

bool Document::rootIsArray()
{
    // Looking at the type does not consume the root, so rootArray or rootObject can still be
    // called afterwards.
    return guardParse([&] { return document_.type() == od::json_type::array; });
}

// Call this only after the root has been read to its end. Earlier, the current location still lies
// inside the root value and even a correct document would throw.
void Document::expectEnd()
{
    // Past the root value the iterator is out of bounds; a location means more tokens follow.
    if (!document_.current_location().error())
        throw ParseError("unexpected content after the JSON value");
}

std::string dump(const ordered_json& value)
{
    // Writes compact output with non-ASCII characters left as they are. The replace handler puts
    // U+FFFD in place of invalid UTF-8, where the default handler would throw.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace quorvel::json
