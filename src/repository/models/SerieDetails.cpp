#include "repository/models/SerieDetails.h"

#include "repository/models/json/ObjectReaders.h"

namespace quorvel {

using json::od::json_type;

namespace {
template <class R>
std::vector<R> readObjectList(json::od::value value, std::string_view key)
{
    std::vector<R> result;
    const json_type type = value.type();
    if (type == json_type::null) {
        if (!value.is_null())
            throw json::ParseError("malformed literal");
        return result;
    }
    if (type != json_type::array)
        throw json::ParseError("\"" + std::string(key) + "\" must be a list");
    for (auto element : value.get_array()) {
        json::od::value item = element.value();
        if (item.type() != json_type::object)
            throw json::ParseError("\"" + std::string(key) + "\" must hold objects");
        result.push_back(R::read(item.get_object()));
    }
    return result;
}
}  // namespace

Season Season::read(json::od::object object)
{
    Season season;
    season.readFields(object);
    return season;
}

InfoSerie InfoSerie::read(json::od::object object)
{
    InfoSerie info;
    info.readFields(object);
    return info;
}

void InfoSerie::readCustom(size_t index, json::od::value value)
{
    backdropPath = json::readTextList(value, kFields[index].key, json::ListMissing::Empty, json::ListText::Empty);
}

InfoEpisode InfoEpisode::read(json::od::object object)
{
    InfoEpisode info;
    info.readFields(object);
    return info;
}

Episode Episode::read(json::od::object object)
{
    Episode episode;
    episode.readFields(object);
    return episode;
}

void Episode::readCustom(size_t, json::od::value value)
{
    // "info": an object gives the episode information; missing, null or a list leave it out.
    const json_type type = value.type();
    if (type == json_type::object)
        info = InfoEpisode::read(value.get_object());
    else if (type == json_type::null || type == json_type::array)
        info.reset();
    else
        throw json::ParseError("\"info\" must be an object");
}

const std::vector<Episode>* SerieDetails::episodesOf(std::string_view seasonKey) const
{
    for (const auto& [key, list] : episodes)
        if (key == seasonKey)
            return &list;
    return nullptr;
}

SerieDetails SerieDetails::read(json::od::object object)
{
    SerieDetails details;
    bool sawEpisodes = false;
    for (auto field : object) {
        const std::string_view key = field.unescaped_key();
        if (key == "season") {
            details.seasons = readObjectList<Season>(field.value(), key);
        } else if (key == "info") {
            json::od::value value = field.value();
            if (value.type() == json_type::object)
                details.info = InfoSerie::read(value.get_object());
            else if (value.type() == json_type::null && value.is_null())
                details.info.reset();
            else
                throw json::ParseError("\"info\" must be an object");
        } else if (key == "episodes") {
            json::od::value value = field.value();
            if (value.type() != json_type::object)
                throw json::ParseError("\"episodes\" must be an object of seasons");
            details.episodes.clear();
            for (auto season : value.get_object()) {
                std::string seasonKey(std::string_view(season.unescaped_key()));
                details.episodes.emplace_back(std::move(seasonKey), readObjectList<Episode>(season.value(), "episodes"));
            }
            sawEpisodes = true;
        }
    }
    if (!sawEpisodes)
        throw json::ParseError("\"episodes\" must be an object of seasons");
    return details;
}

SerieDetails SerieDetails::parse(std::string_view text) { return json::parseObject<SerieDetails>(text, &SerieDetails::read); }

ordered_json SerieDetails::toJson() const
{
    ordered_json out = ordered_json::object();
    ordered_json list = ordered_json::array();
    for (const auto& season : seasons)
        list.push_back(season.toJson());
    out["seasons"] = std::move(list);
    out["info"] = info ? info->toJson() : ordered_json(nullptr);
    return out;
}

}  // namespace quorvel
