#pragma once

// One continue-watching entry: where the user stopped in a movie or episode.

#include "repository/models/json/JsonText.h"

namespace quorvel {

using json::ordered_json;

class WatchingModel {
public:
    std::string streamId;
    std::string image;
    std::string title;
    double sliderValue = 0;  // seconds watched
    std::string stream;
    double durationStrm = 0;  // length in seconds

    // Every key must be present with its type; the two reals also accept numeric text.
    static WatchingModel read(json::od::object object);
    static WatchingModel parse(std::string_view json);
    static WatchingModel fromJson(const ordered_json& value) { return parse(json::dump(value)); }
    ordered_json toJson() const;
    friend bool operator==(const WatchingModel&, const WatchingModel&) = default;
};

}  // namespace quorvel
