/*
 * Reads a movie answer made of the two parts "info" and "movie_data", and writes it back as JSON.
 * parse hands the text to MovieDetail::read, which lets each part's own read fill its table of
 * fields through readFields. Fields marked Rule::Custom, which are nested objects or lists, go
 * through readCustom and writeCustom instead.
 */
#include "repository/models/MovieDetail.h"

#include "repository/models/json/ObjectReaders.h"

namespace quorvel {

using json::od::json_type;

Tags Tags::read(json::od::object object)
{
    Tags tags;
    tags.readFields(object);
    return tags;
}

Video Video::read(json::od::object object)
{
    Video video;
    video.readFields(object);
    return video;
}

void Video::readCustom(size_t, json::od::value value)
{
    // "tags": an object gives the tags, anything else leaves them out.
    tags = value.type() == json_type::object ? std::optional<Tags>(Tags::read(value.get_object())) : std::nullopt;
}

Info Info::read(json::od::object object)
{
    Info info;
    info.readFields(object);
    return info;
}

void Info::readCustom(size_t index, json::od::value value)
{
    // The key is looked up by index, so these branches still hold when the table is reordered.
    const auto key = kFields[index].key;
    if (key == "backdrop_path") {
        backdropPath = json::readTextList(value, key, json::ListMissing::Empty, json::ListText::Fails);
    } else if (key == "video") {
        const json_type type = value.type();
        // Null or a list clears the video, whereas a text, number or boolean makes the whole parse
        // fail.
        if (type == json_type::object)
            video = Video::read(value.get_object());
        else if (type == json_type::null || type == json_type::array)
            video.reset();
        else
            throw json::ParseError("\"video\" must be an object");
    }
}

ordered_json Info::writeCustom(size_t index) const
{
    // The table has two Custom entries, so whatever is not "backdrop_path" is the video. A third
    // Custom entry needs its own branch here, or the video would be written under its key.
    if (kFields[index].key == "backdrop_path")
        return backdropPath;
    return video ? video->toJson() : ordered_json(nullptr);
}

MovieData MovieData::read(json::od::object object)
{
    MovieData data;
    data.readFields(object);
    return data;
}

namespace {
// An object, or nothing for null and for the empty list some panels send in its place.
template <class R>
std::optional<R> readPart(json::od::value value, std::string_view key)
{
    // The type test comes first because only a list has elements to count. [] gives nothing, while
    // [1] goes on to readOptionalObject.
    if (value.type() == json_type::array && value.count_elements() == 0)
        return std::nullopt;
    return json::readOptionalObject<R>(value, key);
}
}  // namespace

// A part whose key is absent stays empty, and other keys are skipped, so {} gives a MovieDetail
// with neither part.
MovieDetail MovieDetail::read(json::od::object object)
{
    MovieDetail detail;
    for (auto field : object) {
        const std::string_view key = field.unescaped_key();
        if (key == "info")
            detail.info = readPart<Info>(field.value(), key);
        else if (key == "movie_data")
            detail.movieData = readPart<MovieData>(field.value(), key);
    }
    return detail;
}

MovieDetail MovieDetail::parse(std::string_view text) { return json::parseObject<MovieDetail>(text, &MovieDetail::read); }

ordered_json MovieDetail::toJson() const
{
    ordered_json out = ordered_json::object();
    out["info"] = info ? info->toJson() : ordered_json(nullptr);
    out["movie_data"] = movieData ? movieData->toJson() : ordered_json(nullptr);
    return out;
}

}  // namespace quorvel
