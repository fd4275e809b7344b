/*
 * Indexes the catalogue by comparison key, then ties each guide channel to the catalogue channels
 * that name it. `addGuideChannel` looks candidates up in the three indexes and passes each better
 * find to `assign`, which keeps `rule_`, `found_`, `matches_` and `matched_` in step. Guide
 * channels must arrive in guide order, since order decides between duplicates.
 */
#include "repository/guide/GuideMatch.h"

namespace quorvel::guide {

GuideMatch::GuideMatch(std::vector<CatalogueChannel> channels)
    : channels_(std::move(channels)), rule_(channels_.size(), 0), found_(channels_.size())
{
    for (int i = 0; i < int(channels_.size()); ++i) {
        const CatalogueChannel& channel = channels_[size_t(i)];
        if (const QString key = idKey(channel.guideId); !key.isEmpty())
            byGuideId_[key].append(i);
        if (!channel.tvgName.trimmed().isEmpty())
            byTvgName_[nameKey(channel.tvgName)].append(i);
        if (!channel.name.trimmed().isEmpty())
            byName_[nameKey(channel.name)].append(i);
    }
}

QString GuideMatch::idKey(const QString& id) { return id.trimmed().toCaseFolded(); }

QString GuideMatch::nameKey(const QString& name)
{
    QString key = name.toCaseFolded();
    key.replace(QLatin1Char('_'), QLatin1Char(' '));
    return key.simplified();
}

// Moves a catalogue channel to a guide channel. The old entry goes first, so a channel sits under
// one guide id at a time, and `matched_` grows only on its first match.
void GuideMatch::assign(int channel, int rule, const QString& guideId)
{
    const size_t at = size_t(channel);
    if (rule_[at] == rule && found_[at] == guideId)
        return;
    const CatalogueChannel& catalogue = channels_[at];
    if (rule_[at] != 0) {
        QVector<MatchedChannel>& before = matches_[found_[at]];
        before.removeIf([&](const MatchedChannel& m) { return m.streamId == catalogue.streamId; });
        if (before.isEmpty())
            matches_.remove(found_[at]);
    } else {
        ++matched_;
    }
    rule_[at] = quint8(rule);
    found_[at] = guideId;
    matches_[guideId].append({catalogue.streamId, catalogue.shiftSeconds});
    changed_.insert(guideId);
}

void GuideMatch::addGuideChannel(const QString& id, const QStringList& displayNames)
{
    // Rule 1: the id; of guide channels with the same id, the last one listed.
    for (const int channel : byGuideId_.value(idKey(id)))
        assign(channel, 1, id);
    // Rules 2 and 3: a display name; of guide channels with the same name, the first one listed.
    for (const QString& name : displayNames) {
        const QString key = nameKey(name);
        // A name is claimed even when no catalogue channel bears it, so a later guide channel
        // cannot take it.
        if (key.isEmpty() || namesSeen_.contains(key))
            continue;
        namesSeen_.insert(key);
        // A tvg-name replaces a match by name (3) but not one by id (1).
        for (const int channel : byTvgName_.value(key))
            if (rule_[size_t(channel)] == 0 || rule_[size_t(channel)] > 2)
                assign(channel, 2, id);
        for (const int channel : byName_.value(key))
            if (rule_[size_t(channel)] == 0)
                assign(channel, 3, id);
    }
}

QStringList GuideMatch::resolve()
{
    QStringList changed(changed_.begin(), changed_.end());
    changed_.clear();
    return changed;
}

// The reference must not be held across `addGuideChannel`, which may rehash or remove entries.
const QVector<MatchedChannel>& GuideMatch::matchesOf(const QString& guideId) const
{
    static const QVector<MatchedChannel> none;
    const auto found = matches_.constFind(guideId);
    return found == matches_.constEnd() ? none : *found;
}

}  // namespace quorvel::guide
