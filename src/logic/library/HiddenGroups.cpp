/*
 * Converts the id lists to UTF-8 sets once, at construction, so that later lookups can compare
 * record text directly; duplicates collapse.
 */
#include "logic/library/HiddenGroups.h"

namespace quorvel {

HiddenGroups::HiddenGroups(const QStringList& groupIds, const QStringList& entryIds)
    : groups_(idsOf(groupIds)), entries_(idsOf(entryIds))
{
}

HiddenGroups::Ids HiddenGroups::idsOf(const QStringList& ids)
{
    Ids out;
    out.reserve(size_t(ids.size()));
    for (const QString& id : ids)
        out.insert(id.toStdString());
    return out;
}

}  // namespace quorvel
