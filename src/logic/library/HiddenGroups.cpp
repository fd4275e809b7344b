#include "logic/library/HiddenGroups.h"

namespace quorvel {

HiddenGroups::HiddenGroups(const QStringList& ids)
{
    for (const QString& id : ids)
        ids_.insert(id.toStdString());
}

}  // namespace quorvel
