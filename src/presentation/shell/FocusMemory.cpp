/*
 * Keeps a short queue of screen and control pairs, oldest at the front. remember() drops a
 * screen's former pair before adding the new one, so recall() finds at most one match.
 */
#include "presentation/shell/FocusMemory.h"

#include <algorithm>

namespace quorvel {

FocusMemory& FocusMemory::instance()
{
    static FocusMemory memory;
    return memory;
}

void FocusMemory::remember(const QString& screen, const QString& control)
{
    if (screen.isEmpty() || control.isEmpty())
        return;
    // One entry per screen: the newest position moves to the back.
    forget(screen);
    entries_.push_back({screen, control});
    // With 50 screens held, a 51st pushes out the one remembered longest ago.
    while (entries_.size() > kCapacity)
        entries_.pop_front();
}

QString FocusMemory::recall(const QString& screen) const
{
    auto it = std::find_if(entries_.rbegin(), entries_.rend(), [&](const Entry& e) { return e.screen == screen; });
    return it == entries_.rend() ? QString() : it->control;
}

void FocusMemory::forget(const QString& screen)
{
    // For an unknown screen the range is empty and nothing is erased.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.screen == screen; }),
                   entries_.end());
}

}  // namespace quorvel
