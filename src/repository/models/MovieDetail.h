/*
 * Declares the records of a movie answer as tables of JSON keys plus thin classes over them. Each
 * spec struct lists keys with the rule for reading them, and json::TextRecord keeps the texts,
 * which the accessors fetch by position in that table. Values that are not plain texts are members
 * of the class itself and are read and written by readCustom and writeCustom. MovieDetail joins
 * the two top-level parts.
 */
#pragma once

// The answer of get_vod_info: movie information with its video description, and the stream data.

#include "repository/models/json/Records.h"

#include <vector>

namespace quorvel {

using json::ordered_json;
using json::Rule;

struct TagsSpec {
    static constexpr auto kFields = json::fields({{"language", Rule::OptionalText}, {"handler_name", Rule::OptionalText}});
};
// Both fields are optional texts, so the shared text storage is the whole state and textsEqual
// alone decides equality.
class Tags : public json::TextRecord<Tags, TagsSpec> {
public:
    static Tags read(json::od::object object);
    friend bool operator==(const Tags& a, const Tags& b) { return a.textsEqual(b); }
};

// "tags" is the one Custom entry here. Video::readCustom and writeCustom rely on that and ignore
// the index they are given, so a second Custom entry would require them to check it.
struct VideoSpec {
    static constexpr auto kFields = json::fields({
        {"index", Rule::OptionalText}, {"codec_name", Rule::OptionalText}, {"codec_long_name", Rule::OptionalText}, {"profile", Rule::OptionalText},
        {"codec_type", Rule::OptionalText}, {"codec_time_base", Rule::OptionalText}, {"codec_tag_string", Rule::OptionalText},
        {"codec_tag", Rule::OptionalText}, {"width", Rule::OptionalText}, {"height", Rule::OptionalText}, {"coded_width", Rule::OptionalText},
        {"coded_height", Rule::OptionalText}, {"has_b_frames", Rule::OptionalText}, {"sample_aspect_ratio", Rule::OptionalText},
        {"display_aspect_ratio", Rule::OptionalText}, {"pix_fmt", Rule::OptionalText}, {"level", Rule::OptionalText}, {"color_range", Rule::OptionalText},
        {"color_space", Rule::OptionalText}, {"color_transfer", Rule::OptionalText}, {"color_primaries", Rule::OptionalText},
        {"chroma_location", Rule::OptionalText}, {"refs", Rule::OptionalText}, {"is_avc", Rule::OptionalText}, {"nal_length_size", Rule::OptionalText},
        {"r_frame_rate", Rule::OptionalText}, {"avg_frame_rate", Rule::OptionalText}, {"time_base", Rule::OptionalText}, {"start_pts", Rule::OptionalText},
        {"start_time", Rule::OptionalText}, {"duration_ts", Rule::OptionalText}, {"duration", Rule::OptionalText}, {"bit_rate", Rule::OptionalText},
        {"bits_per_raw_sample", Rule::OptionalText}, {"nb_frames", Rule::OptionalText}, {"tags", Rule::Custom},
    });
};
class Video : public json::TextRecord<Video, VideoSpec> {
public:
    static Video read(json::od::object object);
    // Empty when "tags" is missing or is anything but an object; such a value is dropped without
    // an error.
    std::optional<Tags> tags;

    void readCustom(size_t index, json::od::value value);
    // Missing tags are written as null, which readCustom turns back into an empty optional.
    ordered_json writeCustom(size_t) const { return tags ? tags->toJson() : ordered_json(nullptr); }
    // The tags live outside the text storage, so they have to be compared on their own.
    friend bool operator==(const Video& a, const Video& b) { return a.textsEqual(b) && a.tags == b.tags; }
};

// Order matters, because Info's accessors use fixed positions counted from 0. Custom entries take
// a position too: "backdrop_path" holds 10, which puts "duration_secs" at 11. Append new keys at
// the end, or renumber the accessors.
struct InfoSpec {
    static constexpr auto kFields = json::fields({
        {"movie_image", Rule::OptionalText}, {"tmdb_id", Rule::OptionalText}, {"backdrop", Rule::OptionalText}, {"youtube_trailer", Rule::OptionalText},
        {"genre", Rule::OptionalText}, {"plot", Rule::OptionalText}, {"cast", Rule::OptionalText}, {"rating", Rule::OptionalText}, {"director", Rule::OptionalText},
        {"releasedate", Rule::OptionalText}, {"backdrop_path", Rule::Custom}, {"duration_secs", Rule::OptionalText},
        {"duration", Rule::OptionalText}, {"video", Rule::Custom}, {"bitrate", Rule::OptionalText},
    });
};
class Info : public json::TextRecord<Info, InfoSpec> {
public:
    static Info read(json::od::object object);
    // The accessors return the optional itself, so callers must check for a missing text before
    // using it.
    const std::optional<std::string>& movieImage() const { return at(0); }
    const std::optional<std::string>& plot() const { return at(5); }
    const std::optional<std::string>& rating() const { return at(7); }
    const std::optional<std::string>& durationSecs() const { return at(11); }

    // Filled by readCustom. No entries is a plain empty list, so unlike the video there is no
    // separate state for "missing".
    std::vector<std::string> backdropPath;
    std::optional<Video> video;

    void readCustom(size_t index, json::od::value value);
    // Unlike Video's version this one needs the index, since two fields of Info are Custom.
    ordered_json writeCustom(size_t index) const;
    friend bool operator==(const Info& a, const Info& b)
    {
        // Members kept beside the texts must be listed here; a new one left out would make
        // different records compare equal.
        return a.textsEqual(b) && a.backdropPath == b.backdropPath && a.video == b.video;
    }
};

// No Custom entries, so MovieData needs no hooks. The accessors depend on "stream_id" at 0, "name"
// at 1 and "container_extension" at 4.
struct MovieDataSpec {
    static constexpr auto kFields = json::fields({
        {"stream_id", Rule::OptionalText}, {"name", Rule::OptionalText}, {"added", Rule::OptionalText}, {"category_id", Rule::OptionalText},
        {"container_extension", Rule::OptionalText}, {"custom_sid", Rule::OptionalText}, {"direct_source", Rule::OptionalText},
    });
};
class MovieData : public json::TextRecord<MovieData, MovieDataSpec> {
public:
    static MovieData read(json::od::object object);
    const std::optional<std::string>& streamId() const { return at(0); }
    const std::optional<std::string>& name() const { return at(1); }
    const std::optional<std::string>& containerExtension() const { return at(4); }
    friend bool operator==(const MovieData& a, const MovieData& b) { return a.textsEqual(b); }
};

class MovieDetail {
public:
    // Empty when "info" is missing, null or an empty list; the same goes for movieData and
    // "movie_data". Callers have to check both separately, as one can come without the other.
    std::optional<Info> info;
    std::optional<MovieData> movieData;

    static MovieDetail read(json::od::object object);
    static MovieDetail parse(std::string_view json);
    // Writes both keys, with null for an empty part.
    ordered_json toJson() const;
    friend bool operator==(const MovieDetail&, const MovieDetail&) = default;
};

}  // namespace quorvel
