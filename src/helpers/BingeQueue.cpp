/*
 * Steps through a list of episodes by index. A change of list or index raises version_ and emits
 * it after the new state is in place, so bindings on version can read the queue again. Advancing
 * past the last item empties the queue.
 */
#include "helpers/BingeQueue.h"

#include <algorithm>

namespace quorvel {

BingeQueue& BingeQueue::instance()
{
    static BingeQueue* queue = new BingeQueue();
    return *queue;
}

void BingeQueue::bump()
{
    ++version_;
    emit versionChanged(version_);
}

void BingeQueue::setQueue(std::vector<BingeItem> items, int start)
{
    items_ = std::move(items);
    index_ = items_.empty() ? 0 : std::clamp(start, 0, int(items_.size()) - 1);
    bump();
}

std::optional<BingeItem> BingeQueue::nextUp() const
{
    if (index_ + 1 < int(items_.size()))
        return items_[size_t(index_ + 1)];
    return std::nullopt;
}

std::optional<BingeItem> BingeQueue::advance()
{
    if (items_.empty())
        return std::nullopt;
    if (index_ + 1 < int(items_.size())) {
        ++index_;
        bump();
        return items_[size_t(index_)];
    }
    clear();
    return std::nullopt;
}

void BingeQueue::clear()
{
    items_.clear();
    index_ = 0;
    bump();
}

double WatchingProgress::fraction(double duration, double position)
{
    // Written as a negation so that NaN is rejected too.
    if (!(duration > 0))
        return 0;
    return std::clamp(position / duration, 0.0, 1.0);
}

bool WatchingProgress::isResumable(double duration, double position)
{
    const double f = fraction(duration, position);
    // In an episode of 2400 s this accepts positions from 48 s up to just below 2160 s.
    return f >= 0.02 && f < 0.9;
}

}  // namespace quorvel
