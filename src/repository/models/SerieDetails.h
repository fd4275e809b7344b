/*
 * Declares the records of a series answer: key tables with reading rules, and classes that reach
 * the texts by position in those tables. Unlike the movie records, most accessors here return a
 * plain string reference and dereference the slot unchecked, which depends on the rule given to
 * that field. SerieDetails holds the seasons, the series information and the episodes side by
 * side.
 */
#pragma once

// The answer of get_series_info: seasons, series information and episodes by season.

#include "repository/models/json/Records.h"

#include <map>
#include <vector>

namespace quorvel {

using json::ordered_json;
using json::Rule;

// Season's accessors use position 3 for "name" and 5 for "season_number", so inserting a key
// before them shifts what they return.
struct SeasonSpec {
    static constexpr auto kFields = json::fields({
        {"air_date", Rule::AnyAsText}, {"episode_count", Rule::AnyAsText}, {"id", Rule::AnyAsText}, {"name", Rule::AnyAsText},
        {"overview", Rule::AnyAsText}, {"season_number", Rule::AnyAsText}, {"cover", Rule::AnyAsText}, {"cover_big", Rule::AnyAsText},
    });
};
class Season : public json::TextRecord<Season, SeasonSpec> {
public:
    static Season read(json::od::object object);
    // Dereferenced without a check, so the slot must hold a text. Do not give such a field a rule
    // that can leave it empty without changing the return type as well.
    const std::string& name() const { return *at(3); }
    const std::string& seasonNumber() const { return *at(5); }
    friend bool operator==(const Season& a, const Season& b) { return a.textsEqual(b); }
};

// "backdrop_path" is the only Custom entry, which is why writeCustom can ignore its index and
// return the list directly.
struct InfoSerieSpec {
    static constexpr auto kFields = json::fields({
        {"name", Rule::AnyAsText}, {"cover", Rule::AnyAsText}, {"plot", Rule::AnyAsText}, {"cast", Rule::AnyAsText}, {"director", Rule::AnyAsText},
        {"genre", Rule::AnyAsText}, {"releaseDate", Rule::AnyAsText}, {"last_modified", Rule::AnyAsText}, {"rating", Rule::AnyAsText},
        {"rating_5based", Rule::AnyAsText}, {"backdrop_path", Rule::Custom}, {"youtube_trailer", Rule::StrictText},
        {"episode_run_time", Rule::AnyAsText}, {"category_id", Rule::AnyAsText},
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

// The accessors rely on positions 0, 1 and 5. "name" has Rule::StrictText and no accessor that
// dereferences it.
struct InfoEpisodeSpec {
    static constexpr auto kFields = json::fields({
        {"movie_image", Rule::AnyAsText}, {"plot", Rule::TextOrEmpty}, {"releasedate", Rule::AnyAsText}, {"rating", Rule::AnyAsText},
        {"name", Rule::StrictText}, {"duration_secs", Rule::AnyAsText}, {"duration", Rule::AnyAsText}, {"bitrate", Rule::AnyAsText},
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

// Position 7, "season", is also used directly by the episode grouping in SerieDetails.cpp, so
// moving it means changing that code along with the accessors.
struct EpisodeSpec {
    static constexpr auto kFields = json::fields({
        {"id", Rule::AnyAsText}, {"episode_num", Rule::AnyAsText}, {"title", Rule::StrictText}, {"container_extension", Rule::AnyAsText},
        {"info", Rule::Custom}, {"custom_sid", Rule::AnyAsText}, {"added", Rule::AnyAsText}, {"season", Rule::AnyAsText},
        {"direct_source", Rule::AnyAsText},
    });
};
class Episode : public json::TextRecord<Episode, EpisodeSpec> {
public:
    static Episode read(json::od::object object);
    const std::string& id() const { return *at(0); }
    const std::string& episodeNum() const { return *at(1); }
    // Returns the optional where its neighbours return a string: "title" has Rule::StrictText
    // instead of Rule::AnyAsText, and callers must allow for no title.
    const std::optional<std::string>& title() const { return at(2); }
    const std::string& containerExtension() const { return *at(3); }
    const std::string& season() const { return *at(7); }
    // Empty when "info" is missing, null or a list, and then written as null.
    std::optional<InfoEpisode> info;

    void readCustom(size_t index, json::od::value value);
    ordered_json writeCustom(size_t) const { return info ? info->toJson() : ordered_json(nullptr); }
    friend bool operator==(const Episode& a, const Episode& b) { return a.textsEqual(b) && a.info == b.info; }
};

class SerieDetails {
public:
    // Nothing ties this list to `episodes`: a season may be listed without episodes, and episodes
    // may have a key that no season here mentions.
    std::vector<Season> seasons;
    std::optional<InfoSerie> info;
    // Season key as the provider sent it ("1", "2", ...) to that season's episodes, in the
    // provider's order.
    std::vector<std::pair<std::string, std::vector<Episode>>> episodes;

    // Returns nullptr for an unknown key. The list stays owned by this object, so callers must not
    // keep the pointer beyond it.
    const std::vector<Episode>* episodesOf(std::string_view seasonKey) const;

    static SerieDetails read(json::od::object object);
    static SerieDetails parse(std::string_view json);
    // Seasons are written under "seasons"; episodes are not written.
    ordered_json toJson() const;
};

}  // namespace quorvel
