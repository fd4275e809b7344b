/*
 * Holds a single process-wide flag for the TV layout, atomic so that threads can read it without a
 * lock.
 */
#include "main/PlatformState.h"

#include <atomic>

namespace quorvel::PlatformState {

namespace {
std::atomic<bool> tvLayout{false};
}

bool isTV() { return tvLayout.load(); }
void setTV(bool tv) { tvLayout.store(tv); }

void initPlatformState(const QStringList& arguments)
{
    setTV(arguments.contains(QStringLiteral("--tv")));
}

}  // namespace quorvel::PlatformState
