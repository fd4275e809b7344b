/*
 * Links catalogue channels to guide channels by id first, then by name. Guide channels are added
 * before resolve(), which rebuilds all matches from scratch, and matchesOf() reads that result.
 * Lookup keys are normalised, but matches are filed under the id as the guide spells it, so
 * matchesOf() needs that exact spelling.
 */
#include "repository/guide/GuideMatch.h"


namespace quorvel::guide {

GuideMatch::GuideMatch(std::vector<CatalogueChannel> channels) : channels_(std::move(channels)) {}

QString GuideMatch::idKey(const QString& id) { return id.trimmed().toCaseFolded(); }

QString GuideMatch::nameKey(const QString& name)
{
    // `News_One  HD` and `news one hd` both become `news one hd`.
    QString key = name.toCaseFolded();
    key.replace(QLatin1Char('_'), QLatin1Char(' '));
    return key.simplified();
}

void GuideMatch::addGuideChannel(const QString& id, const QStringList& displayNames)
{
    byId_.insert(idKey(id), id);
    for (const QString& name : displayNames) {
        const QString key = nameKey(name);
        // The first guide channel to claim a name keeps it, whereas a repeated id above takes the
        // latest spelling.
        if (!key.isEmpty() && !byName_.contains(key))
            byName_.insert(key, id);
    }
}

void GuideMatch::resolve()
{
    matches_.clear();
    matched_ = 0;
    for (const CatalogueChannel& channel : channels_) {
        QString guideId;
        if (const QString key = idKey(channel.guideId); !key.isEmpty())
            guideId = byId_.value(key);
        if (guideId.isEmpty() && !channel.tvgName.trimmed().isEmpty())
            guideId = byName_.value(nameKey(channel.tvgName));
        if (guideId.isEmpty() && !channel.name.trimmed().isEmpty())
            guideId = byName_.value(nameKey(channel.name));
        if (guideId.isEmpty())
            continue;
        // Several streams may share one guide channel, each with its own shift.
        matches_[guideId].append({channel.streamId, channel.shiftSeconds});
        ++matched_;
    }
}

const QVector<MatchedChannel>& GuideMatch::matchesOf(const QString& guideId) const
{
    static const QVector<MatchedChannel> none;
    const auto found = matches_.constFind(guideId);
    return found == matches_.constEnd() ? none : *found;
}

}  // namespace quorvel::guide
