/*
 * Converts one stored download record between JSON text and a DownloadModel. fromJson passes read
 * to json::parseObject; read walks the fields once in whatever order they come, skips keys it does
 * not know and leaves defaults for those that are absent. toMap writes the same ten keys back in a
 * fixed order, so key names must match in both places.
 */
#include "repository/models/DownloadModel.h"

#include "repository/models/json/Records.h"

namespace quorvel {

using json::od::json_type;

namespace {
// Null becomes an empty text. A number such as 5 is not converted but throws, naming the key.
std::string textOrEmpty(json::od::value value, std::string_view key)
{
    // type() judges by the first character, so is_null() has to confirm the whole literal; a
    // misspelt one like nulx does not pass as null.
    if (value.type() == json_type::null && value.is_null())
        return {};
    if (value.type() != json_type::string)
        throw json::ParseError("\"" + std::string(key) + "\" must be a text");
    return std::string(std::string_view(value.get_string()));
}

bool boolOrFalse(json::od::value value, std::string_view key)
{
    if (value.type() == json_type::null && value.is_null())
        return false;
    if (value.type() != json_type::boolean)
        throw json::ParseError("\"" + std::string(key) + "\" must be true or false");
    return bool(value.get_bool());
}
}  // namespace

DownloadModel DownloadModel::read(json::od::object object)
{
    DownloadModel model;
    // A date of 0 is a valid value and also the default, so a separate flag records whether the
    // key came.
    bool hasDate = false;
    for (auto result : object) {
        json::od::field field = std::move(result);
        const std::string_view key = json::keyOf(field);
        json::od::value value = field.value();
        if (key == "id")
            model.id = textOrEmpty(value, key);
        else if (key == "title")
            model.title = textOrEmpty(value, key);
        else if (key == "image")
            model.image = textOrEmpty(value, key);
        else if (key == "url")
            model.url = textOrEmpty(value, key);
        else if (key == "filePath")
            model.filePath = textOrEmpty(value, key);
        else if (key == "type")
            model.type = textOrEmpty(value, key);
        else if (key == "downloadDate") {
            // 1700000000000 passes, while 1.7e12 counts as floating point and throws. Null throws
            // too, unlike in the other fields.
            if (value.type() != json_type::number || value.get_number_type() == json::od::number_type::floating_point_number)
                throw json::ParseError("\"downloadDate\" must be a whole number");
            model.downloadDate = qint64(value.get_int64());
            hasDate = true;
        } else if (key == "progress") {
            // Whole numbers are accepted as well, so 1 is read as 1.0. Null leaves the value
            // already in the model.
            if (value.type() == json_type::number)
                model.progress = double(value.get_double());
            else if (!(value.type() == json_type::null && value.is_null()))
                throw json::ParseError("\"progress\" must be a number");
        } else if (key == "isCompleted")
            model.isCompleted = boolOrFalse(value, key);
        else if (key == "isPaused")
            model.isPaused = boolOrFalse(value, key);
    }
    // This can be checked only after the loop, because the key may come last.
    if (!hasDate)
        throw json::ParseError("a download record needs its \"downloadDate\"");
    return model;
}

DownloadModel DownloadModel::fromJson(std::string_view text) { return json::parseObject<DownloadModel>(text, &DownloadModel::read); }

ordered_json DownloadModel::toMap() const
{
    ordered_json out = ordered_json::object();
    out["id"] = id;
    out["title"] = title;
    out["image"] = image;
    out["url"] = url;
    out["filePath"] = filePath;
    out["type"] = type;
    out["downloadDate"] = downloadDate;
    out["progress"] = progress;
    out["isCompleted"] = isCompleted;
    out["isPaused"] = isPaused;
    return out;
}

// An empty optional keeps the current value, so copyWith(0.5, {}, {}) changes the progress and
// leaves both flags alone.
DownloadModel DownloadModel::copyWith(std::optional<double> newProgress, std::optional<bool> completed, std::optional<bool> paused) const
{
    DownloadModel copy = *this;
    if (newProgress)
        copy.progress = *newProgress;
    if (completed)
        copy.isCompleted = *completed;
    if (paused)
        copy.isPaused = *paused;
    return copy;
}

}  // namespace quorvel
