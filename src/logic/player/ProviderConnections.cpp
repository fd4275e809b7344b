/*
 * Counts the provider connections held through Hold objects and compares them with the account's
 * limit.
 */
#include "logic/player/ProviderConnections.h"

#include "repository/locale/LocaleApi.h"

#include <QString>

namespace quorvel {

namespace {
int held = 0;  // interface thread only
}

ProviderConnections::Hold::Hold() { ++held; }
ProviderConnections::Hold::~Hold() { --held; }

int ProviderConnections::inUse() { return held; }

int ProviderConnections::limit()
{
    const auto profile = LocaleApi::getUser();
    if (!profile || !profile->userInfo)
        return 0;
    bool ok = false;
    const int limit = QString::fromStdString(profile->userInfo->maxConnections()).trimmed().toInt(&ok);
    return ok && limit > 0 ? limit : 0;
}

bool ProviderConnections::oneMorePasses()
{
    // A limit of 0 means none is known, so nothing passes it. With a limit of 2 and two held, 2 +
    // 1 > 2 is true.
    const int max = limit();
    return max > 0 && inUse() + 1 > max;
}

}  // namespace quorvel
