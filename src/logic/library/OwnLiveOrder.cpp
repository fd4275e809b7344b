/*
 * Arranges live channels by a profile's choices and numbers them from the result. The channels are
 * split by group, each group is arranged by its OwnOrder, and the groups are joined in the given
 * order; numbering then walks that list once. Channels are taken by value and moved along.
 */
#include "logic/library/OwnLiveOrder.h"

#include "logic/blocs/ChannelsBloc.h"
#include "repository/models/json/JsonText.h"

#include <string>
#include <unordered_map>

namespace quorvel {

// Without an own order the list comes back untouched, repeats included. Otherwise arrange works on
// the ids and at leads back to the channels: ids 5, 6, 7 arranged as 7, 5, 6 take places 2, 0, 1.
std::vector<ChannelLive> inOwnOrder(std::vector<ChannelLive> channels, const OwnOrder& choices)
{
    if (!choices.hasOwnOrder())
        return channels;
    QStringList ids;
    ids.reserve(qsizetype(channels.size()));
    QHash<QString, size_t> at;
    at.reserve(qsizetype(channels.size()));
    for (size_t i = 0; i < channels.size(); ++i) {
        const QString id = json::toQString(channels[i].streamId());
        if (at.contains(id))
            continue;  // listed twice by the provider: the first place counts
        at.insert(id, i);
        ids.append(id);
    }
    std::vector<ChannelLive> out;
    out.reserve(channels.size());
    // Ids are unique here and arrange returns only ids it was given, so no channel is moved from
    // twice.
    for (const QString& id : choices.arrange(ids))
        out.push_back(std::move(channels[at.value(id)]));
    return out;
}

std::vector<ChannelLive> inOwnOrder(std::vector<ChannelLive> channels, const QStringList& groupOrder,
                                    const QHash<QString, OwnOrder>& channelChoices)
{
    std::unordered_map<std::string, std::vector<ChannelLive>> byGroup;
    std::vector<ChannelLive> elsewhere;
    std::unordered_map<std::string, bool> listed;
    for (const QString& group : groupOrder)
        listed.emplace(group.toStdString(), true);
    for (ChannelLive& channel : channels) {
        std::string group(channel.categoryId());
        if (listed.count(group))
            byGroup[group].push_back(std::move(channel));
        else
            elsewhere.push_back(std::move(channel));
    }
    std::vector<ChannelLive> out;
    // The channels were moved out one by one, but the vector still has its full size.
    out.reserve(channels.size());
    static const OwnOrder none;
    for (const QString& group : groupOrder) {
        auto it = byGroup.find(group.toStdString());
        if (it == byGroup.end())
            continue;
        const auto choices = channelChoices.constFind(group);
        for (ChannelLive& channel : inOwnOrder(std::move(it->second), choices == channelChoices.constEnd() ? none : *choices))
            out.push_back(std::move(channel));
        // A group named twice in groupOrder is thus placed once.
        byGroup.erase(it);
    }
    for (ChannelLive& channel : elsewhere)
        out.push_back(std::move(channel));
    return out;
}

// A repeated id keeps its first number and uses up none: 7, 9, 7, 4 gives 7 the 1, 9 the 2 and 4
// the 3.
QHash<QString, int> ownNumbers(const std::vector<ChannelLive>& arranged)
{
    QHash<QString, int> numbers;
    numbers.reserve(qsizetype(arranged.size()));
    int next = 1;
    for (const ChannelLive& channel : arranged) {
        const QString id = json::toQString(channel.streamId());
        if (!numbers.contains(id))
            numbers.insert(id, next++);
    }
    return numbers;
}

// Hidden channels are left out before counting, so they leave no gaps.
QHash<QString, int> ownNumbers(const LiveList& all, const QStringList& groupOrder, const QHash<QString, OwnOrder>& channelChoices,
                               const HiddenGroups& hidden)
{
    return ownNumbers(inOwnOrder(channelsOf(all, QStringLiteral("all"), hidden), groupOrder, channelChoices));
}

}  // namespace quorvel
