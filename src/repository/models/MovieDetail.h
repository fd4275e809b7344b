#pragma once

// The answer of get_vod_info: movie information with its video description, and the stream data.

#include "repository/models/json/Records.h"

#include <vector>

namespace quorvel {

using json::ordered_json;
using json::Rule;

struct TagsSpec {
    static constexpr auto kFields = json::fields({{"language", Rule::O}, {"handler_name", Rule::O}});
};
class Tags : public json::TextRecord<Tags, TagsSpec> {
public:
    static Tags read(json::od::object object);
    friend bool operator==(const Tags& a, const Tags& b) { return a.textsEqual(b); }
};

struct VideoSpec {
    static constexpr auto kFields = json::fields({
        {"index", Rule::O}, {"codec_name", Rule::O}, {"codec_long_name", Rule::O}, {"profile", Rule::O},
        {"codec_type", Rule::O}, {"codec_time_base", Rule::O}, {"codec_tag_string", Rule::O},
        {"codec_tag", Rule::O}, {"width", Rule::O}, {"height", Rule::O}, {"coded_width", Rule::O},
        {"coded_height", Rule::O}, {"has_b_frames", Rule::O}, {"sample_aspect_ratio", Rule::O},
        {"display_aspect_ratio", Rule::O}, {"pix_fmt", Rule::O}, {"level", Rule::O}, {"color_range", Rule::O},
        {"color_space", Rule::O}, {"color_transfer", Rule::O}, {"color_primaries", Rule::O},
        {"chroma_location", Rule::O}, {"refs", Rule::O}, {"is_avc", Rule::O}, {"nal_length_size", Rule::O},
        {"r_frame_rate", Rule::O}, {"avg_frame_rate", Rule::O}, {"time_base", Rule::O}, {"start_pts", Rule::O},
        {"start_time", Rule::O}, {"duration_ts", Rule::O}, {"duration", Rule::O}, {"bit_rate", Rule::O},
        {"bits_per_raw_sample", Rule::O}, {"nb_frames", Rule::O}, {"tags", Rule::Custom},
    });
};
class Video : public json::TextRecord<Video, VideoSpec> {
public:
    static Video read(json::od::object object);
    std::optional<Tags> tags;

    void readCustom(size_t index, json::od::value value);
    ordered_json writeCustom(size_t) const { return tags ? tags->toJson() : ordered_json(nullptr); }
    friend bool operator==(const Video& a, const Video& b) { return a.textsEqual(b) && a.tags == b.tags; }
};

struct InfoSpec {
    static constexpr auto kFields = json::fields({
        {"movie_image", Rule::O}, {"tmdb_id", Rule::O}, {"backdrop", Rule::O}, {"youtube_trailer", Rule::O},
        {"genre", Rule::O}, {"plot", Rule::O}, {"cast", Rule::O}, {"rating", Rule::O}, {"director", Rule::O},
        {"releasedate", Rule::O}, {"backdrop_path", Rule::Custom}, {"duration_secs", Rule::O},
        {"duration", Rule::O}, {"video", Rule::Custom}, {"bitrate", Rule::O},
    });
};
class Info : public json::TextRecord<Info, InfoSpec> {
public:
    static Info read(json::od::object object);
    const std::optional<std::string>& movieImage() const { return at(0); }
    const std::optional<std::string>& plot() const { return at(5); }
    const std::optional<std::string>& rating() const { return at(7); }
    const std::optional<std::string>& durationSecs() const { return at(11); }

    std::vector<std::string> backdropPath;
    std::optional<Video> video;

    void readCustom(size_t index, json::od::value value);
    ordered_json writeCustom(size_t index) const;
    friend bool operator==(const Info& a, const Info& b)
    {
        return a.textsEqual(b) && a.backdropPath == b.backdropPath && a.video == b.video;
    }
};

struct MovieDataSpec {
    static constexpr auto kFields = json::fields({
        {"stream_id", Rule::O}, {"name", Rule::O}, {"added", Rule::O}, {"category_id", Rule::O},
        {"container_extension", Rule::O}, {"custom_sid", Rule::O}, {"direct_source", Rule::O},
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
    std::optional<Info> info;
    std::optional<MovieData> movieData;

    static MovieDetail read(json::od::object object);
    static MovieDetail parse(std::string_view json);
    ordered_json toJson() const;
    friend bool operator==(const MovieDetail&, const MovieDetail&) = default;
};

}  // namespace quorvel
