/*
 * Keeps two records of live viewing in the settings: a short list of recent channels shared by all
 * profiles, and one last channel per profile. Both go through SettingsStore as JSON, and what
 * comes back is checked for its shape before use. Changes to the list raise a version number,
 * which tells the screens to read it again; the last channel has no such signal.
 */
#include "helpers/RecentChannels.h"

#include "helpers/Clock.h"
#include "helpers/SettingsStore.h"

namespace quorvel {

namespace {
// Ids may be stored as text or as numbers: "42" and 42 both give 42 as text, and null gives an
// empty string.
QString textForm(const ordered_json& value)
{
    if (value.is_null())
        return {};
    return QString::fromStdString(value.is_string() ? value.get<std::string>() : value.dump());
}
}  // namespace

RecentChannels& RecentChannels::instance()
{
    // Never deleted, so it stays valid for code that still runs while the program shuts down.
    static RecentChannels* recent = new RecentChannels();
    return *recent;
}

std::vector<RecentChannel> RecentChannels::read()
{
    std::vector<RecentChannel> list;
    const auto stored = SettingsStore::read("recent_channels_v1");
    if (!stored || !stored->is_array())
        return list;
    for (const auto& element : *stored) {
        if (!element.is_object())
            continue;
        RecentChannel channel;
        channel.streamId = textForm(element.value("streamId", ordered_json()));
        channel.catyId = textForm(element.value("catyId", ordered_json()));
        channel.name = textForm(element.value("name", ordered_json()));
        if (const auto icon = element.find("icon"); icon != element.end() && icon->is_string())
            channel.icon = QString::fromStdString(icon->get<std::string>());
        // An entry without a stream id is dropped, since push() tells channels apart by that id.
        if (!channel.streamId.isEmpty())
            list.push_back(channel);
    }
    return list;
}

void RecentChannels::push(const RecentChannel& channel)
{
    // The new channel goes first and its older entry is skipped, so a repeat moves to the front.
    // With A, B, C stored, pushing C gives C, A, B; a sixth distinct channel pushes out the
    // oldest.
    std::vector<RecentChannel> list{channel};
    for (const auto& existing : read())
        if (existing.streamId != channel.streamId && int(list.size()) < kMax)
            list.push_back(existing);
    ordered_json array = ordered_json::array();
    for (const auto& each : list)
        array.push_back({{"streamId", each.streamId.toStdString()},
                         {"catyId", each.catyId.toStdString()},
                         {"name", each.name.toStdString()},
                         {"icon", each.icon ? ordered_json(each.icon->toStdString()) : ordered_json(nullptr)}});
    SettingsStore::write("recent_channels_v1", std::move(array));
    ++version_;
    emit versionChanged(version_);
}

std::string LastChannel::key()
{
    // The key is built from the stored user on each call, so save() and read() follow a change of
    // profile. User anna on server 3 gives last_live_channel_anna_3; a missing name or server
    // becomes guest or default, and without a stored user the key has no suffix.
    const auto stored = SettingsStore::read("user");
    if (!stored || !stored->is_object())
        return "last_live_channel";
    auto textOr = [](const ordered_json* value, const char* fallback) {
        if (!value || value->is_null())
            return std::string(fallback);
        return value->is_string() ? value->get<std::string>() : value->dump();
    };
    const ordered_json* username = nullptr;
    if (const auto info = stored->find("user_info"); info != stored->end() && info->is_object())
        if (const auto name = info->find("username"); name != info->end())
            username = &*name;
    const ordered_json* serverId = nullptr;
    if (const auto id = stored->find("server_id"); id != stored->end())
        serverId = &*id;
    return "last_live_channel_" + textOr(username, "guest") + "_" + textOr(serverId, "default");
}

void LastChannel::save(const QString& categoryName, const QString& catyId, const QString& channelName, const QString& streamIcon,
                       const QString& streamId)
{
    SettingsStore::write(key(), {{"streamId", streamId.toStdString()},
                                 {"catyId", catyId.toStdString()},
                                 {"channelName", channelName.toStdString()},
                                 {"categoryName", categoryName.toStdString()},
                                 {"streamIcon", streamIcon.toStdString()},
                                 {"savedAt", Clock::instance().nowMs()}});
}

std::optional<ordered_json> LastChannel::read()
{
    const auto stored = SettingsStore::read(key());
    if (!stored || !stored->is_object())
        return std::nullopt;
    return stored;
}

}  // namespace quorvel
