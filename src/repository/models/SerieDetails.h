#pragma once

// The answer of get_series_info: seasons, series information and episodes by season.

#include "repository/models/json/Records.h"

#include <map>
#include <vector>

namespace quorvel {

using json::ordered_json;
using json::Rule;

struct SeasonSpec {
    static constexpr auto kFields = json::fields({
        {"air_date", Rule::T}, {"episode_count", Rule::T}, {"id", Rule::T}, {"name", Rule::T},
        {"overview", Rule::T}, {"season_number", Rule::T}, {"cover", Rule::T}, {"cover_big", Rule::T},
    });
};
class Season : public json::TextRecord<Season, SeasonSpec> {
public:
    static Season read(json::od::object object);
    const std::string& name() const { return *at(3); }
    const std::string& seasonNumber() const { return *at(5); }
    friend bool operator==(const Season& a, const Season& b) { return a.textsEqual(b); }
};

struct InfoSerieSpec {
    static constexpr auto kFields = json::fields({
        {"name", Rule::T}, {"cover", Rule::T}, {"plot", Rule::T}, {"cast", Rule::T}, {"director", Rule::T},
        {"genre", Rule::T}, {"releaseDate", Rule::T}, {"last_modified", Rule::T}, {"rating", Rule::T},
        {"rating_5based", Rule::T}, {"backdrop_path", Rule::Custom}, {"youtube_trailer", Rule::S},
        {"episode_run_time", Rule::T}, {"category_id", Rule::T},
    });
};
class InfoSerie : public json::TextRecord<InfoSerie, InfoSerieSpec> {
public:
    static InfoSerie read(json::od::object object);
    const std::string& name() const { return *at(0); }
    std::vector<std::string> backdropPath;

    void readCustom(size_t index, json::od::value value);
    ordered_json writeCustom(size_t) const { return backdropPath; }
    friend bool operator==(const InfoSerie& a, const InfoSerie& b)
    {
        return a.textsEqual(b) && a.backdropPath == b.backdropPath;
    }
};

struct InfoEpisodeSpec {
    static constexpr auto kFields = json::fields({
        {"movie_image", Rule::T}, {"plot", Rule::TextOrEmpty}, {"releasedate", Rule::T}, {"rating", Rule::T},
        {"name", Rule::S}, {"duration_secs", Rule::T}, {"duration", Rule::T}, {"bitrate", Rule::T},
    });
};
class InfoEpisode : public json::TextRecord<InfoEpisode, InfoEpisodeSpec> {
public:
    static InfoEpisode read(json::od::object object);
    const std::string& movieImage() const { return *at(0); }
    const std::string& plot() const { return *at(1); }
    const std::string& durationSecs() const { return *at(5); }
    friend bool operator==(const InfoEpisode& a, const InfoEpisode& b) { return a.textsEqual(b); }
};

struct EpisodeSpec {
    static constexpr auto kFields = json::fields({
        {"id", Rule::T}, {"episode_num", Rule::T}, {"title", Rule::S}, {"container_extension", Rule::T},
        {"info", Rule::Custom}, {"custom_sid", Rule::T}, {"added", Rule::T}, {"season", Rule::T},
        {"direct_source", Rule::T},
    });
};
class Episode : public json::TextRecord<Episode, EpisodeSpec> {
public:
    static Episode read(json::od::object object);
    const std::string& id() const { return *at(0); }
    const std::string& episodeNum() const { return *at(1); }
    const std::optional<std::string>& title() const { return at(2); }
    const std::string& containerExtension() const { return *at(3); }
    const std::string& season() const { return *at(7); }
    std::optional<InfoEpisode> info;

    void readCustom(size_t index, json::od::value value);
    ordered_json writeCustom(size_t) const { return info ? info->toJson() : ordered_json(nullptr); }
    friend bool operator==(const Episode& a, const Episode& b) { return a.textsEqual(b) && a.info == b.info; }
};

class SerieDetails {
public:
    std::vector<Season> seasons;
    std::optional<InfoSerie> info;
    // Season key as the provider sent it ("1", "2", ...) to that season's episodes, in the
    // provider's order.
    std::vector<std::pair<std::string, std::vector<Episode>>> episodes;

    const std::vector<Episode>* episodesOf(std::string_view seasonKey) const;

    static SerieDetails read(json::od::object object);
    static SerieDetails parse(std::string_view json);
    // Seasons are written under "seasons"; episodes are not written.
    ordered_json toJson() const;
};

}  // namespace quorvel
