#pragma once

// The live channels in a profile's own order, and the numbers that order gives them.

#include "logic/library/HiddenGroups.h"
#include "logic/library/OwnOrder.h"
#include "repository/models/CatalogueRecords.h"

#include <QHash>
#include <QStringList>

#include <vector>

namespace quorvel {

// Group by group in `groupOrder` (the profile's arrangement of the provider's group ids), each
// group's channels as its choices in `channelChoices` arrange them; channels of a group not in
// `groupOrder` follow at the end, in the order they came.
std::vector<ChannelLive> inOwnOrder(std::vector<ChannelLive> channels, const QStringList& groupOrder,
                                    const QHash<QString, OwnOrder>& channelChoices);

// One group's channels as its choices arrange them.
std::vector<ChannelLive> inOwnOrder(std::vector<ChannelLive> channels, const OwnOrder& choices);

// Each channel's number: its place (from 1) in `arranged`, by stream id.
QHash<QString, int> ownNumbers(const std::vector<ChannelLive>& arranged);

// The numbers of the profile's own list: every live channel `hidden` does not hide, arranged as
// inOwnOrder does. What is hidden has no number, even while a setting shows it.
QHash<QString, int> ownNumbers(const LiveList& all, const QStringList& groupOrder, const QHash<QString, OwnOrder>& channelChoices,
                               const HiddenGroups& hidden);

}  // namespace quorvel
