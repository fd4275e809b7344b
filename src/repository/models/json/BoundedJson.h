#pragma once

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvel::json {

// Nothing any provider, directory or stored document holds nests deeper than this.
constexpr int kMaxDocumentDepth = 64;

// Parses outside input into a document, refusing nesting deeper than `maxDepth` while parsing, so
// that nothing later (dumping, copying, walking) recurses without a bound. Throws on malformed
// JSON and on too deep a document.
template <class Json = nlohmann::json>
Json parseBounded(std::string_view text, int maxDepth = kMaxDocumentDepth)
{
    auto depthGuard = [maxDepth](int depth, nlohmann::json::parse_event_t, Json&) {
        if (depth > maxDepth)
            throw std::runtime_error("JSON nested deeper than " + std::to_string(maxDepth) + " levels");
        return true;
    };
    return Json::parse(text.begin(), text.end(), depthGuard);
}

}  // namespace quorvel::json
