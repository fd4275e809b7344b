/*
 * Reads a series answer into seasons, series information and episodes grouped by season, accepting
 * the several shapes in which the episodes arrive. parse leads to SerieDetails::read, which sends
 * lists of records through readObjectList and the episodes through readEpisodes. The single
 * records fill themselves with readFields. The order of the top-level keys does not matter, since
 * choices that depend on more than one key wait until the loop has ended.
 */
#include "repository/models/SerieDetails.h"

#include "repository/models/json/ObjectReaders.h"

#include <algorithm>

namespace quorvel {

using json::od::json_type;

namespace {
// Null gives an empty list. Any other type than a list throws, and so does a single element that
// is not an object: the list is read whole or not at all.
template <class R>
std::vector<R> readObjectList(json::od::value value, std::string_view key)
{
    std::vector<R> result;
    const json_type type = value.type();
    // type() goes by the first character, so the literal is confirmed before null is accepted.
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

// "backdrop_path" is the one Custom entry of InfoSerieSpec, so the index only serves to name the
// key. The list mode is ListText::Empty here, where the movie reader passes ListText::Fails.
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

// Compares the key as exact text, so "1" does not find "01", and returns the first match. The
// pointer leads into `episodes` and is invalid once that vector changes or the object is gone.
const std::vector<Episode>* SerieDetails::episodesOf(std::string_view seasonKey) const
{
    for (const auto& [key, list] : episodes)
        if (key == seasonKey)
            return &list;
    return nullptr;
}

namespace {

// The key an episode list is filed under when the provider sends episodes as a list: the
// "season" the episodes name, else `fallback`.
std::string seasonKeyOf(const std::vector<Episode>& episodes, const std::string& fallback)
{
    // Position 7 is "season" in EpisodeSpec. The first episode with a usable value decides for the
    // whole list; an empty text and the text "null" are passed over. A list at position 2 is filed
    // under "3" if an episode says so, and under "2" if none names a season.
    for (const auto& episode : episodes)
        if (const auto& season = episode.at(7); season && !season->empty() && *season != "null")
            return *season;
    return fallback;
}

// "episodes" as real panels send it: an object keyed by season, or (when the panel's seasons
// are numbered 0, 1, 2...) a list of season lists, or one flat list of episodes that each name
// their season.
std::vector<std::pair<std::string, std::vector<Episode>>> readEpisodes(json::od::value value)
{
    std::vector<std::pair<std::string, std::vector<Episode>>> out;
    const json_type type = value.type();
    // With an object the keys are taken as they stand, and the season named inside the episodes is
    // not consulted.
    if (type == json_type::object) {
        for (auto season : value.get_object()) {
            std::string seasonKey(std::string_view(season.unescaped_key()));
            out.emplace_back(std::move(seasonKey), readObjectList<Episode>(season.value(), "episodes"));
        }
        return out;
    }
    if (type != json_type::array)
        throw json::ParseError("\"episodes\" must be an object of seasons");
    // Counts list elements from 0 and supplies the fallback key for a season list that does not
    // name its season.
    size_t position = 0;
    for (auto element : value.get_array()) {
        json::od::value item = element.value();
        if (item.type() == json_type::array) {
            auto list = readObjectList<Episode>(item, "episodes");
            // The key must be worked out before the list is moved from in the next line.
            std::string key = seasonKeyOf(list, std::to_string(position));
            out.emplace_back(std::move(key), std::move(list));
        } else if (item.type() == json_type::object) {
            Episode episode = Episode::read(item.get_object());
            const auto& named = episode.at(7);
            // `named` refers into the episode, so the key is copied before the episode is moved. A
            // flat episode without a usable season goes to "1".
            const std::string key = named && !named->empty() && *named != "null" ? *named : std::string("1");
            // Groups flat episodes by season in order of first appearance: seasons 2, 1, 2 give
            // the entry "2" with two episodes, then "1" with one.
            auto it = std::find_if(out.begin(), out.end(), [&](const auto& entry) { return entry.first == key; });
            if (it == out.end())
                it = out.insert(out.end(), {key, {}});
            it->second.push_back(std::move(episode));
        } else {
            throw json::ParseError("\"episodes\" must hold season lists or episodes");
        }
        ++position;
    }
    return out;
}

}  // namespace

SerieDetails SerieDetails::read(json::od::object object)
{
    SerieDetails details;
    bool sawEpisodes = false;
    // Records that "season" was present, since its list may be empty and still has to win over
    // "seasons".
    bool sawSeason = false;
    std::vector<Season> seasonsKey;  // "seasons": what real panels send; "season" wins when both come
    for (auto field : object) {
        const std::string_view key = field.unescaped_key();
        if (key == "season") {
            details.seasons = readObjectList<Season>(field.value(), key);
            sawSeason = true;
        } else if (key == "seasons") {
            seasonsKey = readObjectList<Season>(field.value(), key);
        } else if (key == "info") {
            json::od::value value = field.value();
            if (value.type() == json_type::object)
                details.info = InfoSerie::read(value.get_object());
            else if (value.type() == json_type::null && value.is_null())
                details.info.reset();
            else if (value.type() == json_type::array && value.count_elements() == 0)
                details.info.reset();  // an empty PHP array where the object should be
            else
                throw json::ParseError("\"info\" must be an object");
        } else if (key == "episodes") {
            details.episodes = readEpisodes(field.value());
            sawEpisodes = true;
        }
    }
    // Decided after the loop, so "season" wins whichever of the two keys comes first.
    if (!sawSeason)
        details.seasons = std::move(seasonsKey);
    // The key is required, but it may hold {} or [], which gives a series without episodes. Null
    // is refused by readEpisodes.
    if (!sawEpisodes)
        throw json::ParseError("\"episodes\" must be an object of seasons");
    return details;
}

SerieDetails SerieDetails::parse(std::string_view text) { return json::parseObject<SerieDetails>(text, &SerieDetails::read); }

// As the episodes are left out, parse would reject this output for lack of "episodes".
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
