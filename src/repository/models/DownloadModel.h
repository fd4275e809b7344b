#pragma once

// One download of a movie or an episode, as stored per profile.

#include "repository/models/json/JsonText.h"

#include <QString>

namespace quorvel {

using json::ordered_json;

class DownloadModel {
public:
    std::string id;
    std::string title;
    std::string image;
    std::string url;
    std::string filePath;
    std::string type;  // "movie" or "series"
    qint64 downloadDate = 0;  // milliseconds since 1970-01-01 UTC
    double progress = 0;
    bool isCompleted = false;
    bool isPaused = false;

    // Parses the JSON text of a record; "downloadDate" is required, the rest have defaults.
    static DownloadModel fromJson(std::string_view text);
    static DownloadModel read(json::od::object object);
    ordered_json toMap() const;
    std::string toJson() const { return json::dump(toMap()); }

    DownloadModel copyWith(std::optional<double> newProgress, std::optional<bool> completed, std::optional<bool> paused) const;
    friend bool operator==(const DownloadModel&, const DownloadModel&) = default;
};

}  // namespace quorvel
