#include "helpers/Timers.h"

#include <unordered_map>

#include <algorithm>

namespace quorvel {

namespace {

// Real timers: one QTimer per armed one-shot, owned here.
class QtTimers : public TimerSource {
public:
    void arm(OneShot* timer, int ms) override
    {
        auto& q = timers_[timer];
        if (!q) {
            q = std::make_unique<QTimer>();
            q->setSingleShot(true);
            QObject::connect(q.get(), &QTimer::timeout, [timer] { timer->fire(); });
        }
        q->start(ms);
    }
    void disarm(OneShot* timer) override
    {
        // The timer may be the one whose timeout is running right now: let it finish first.
        auto it = timers_.find(timer);
        if (it == timers_.end())
            return;
        it->second->stop();
        it->second.release()->deleteLater();
        timers_.erase(it);
    }

private:
    std::unordered_map<OneShot*, std::unique_ptr<QTimer>> timers_;
};

TimerSource* installed = nullptr;

}  // namespace

TimerSource& TimerSource::instance()
{
    // Never destroyed: objects with a timer of their own may be statics too, and one destroyed at
    // exit after this source would call into a source that is gone.
    static QtTimers* const real = new QtTimers;
    return installed ? *installed : *real;
}

// The source is not owned and must outlive the timers armed on it.
void TimerSource::setInstance(TimerSource* source) { installed = source; }

OneShot::OneShot(std::function<void()> action) : action_(std::move(action)) {}

OneShot::~OneShot() { cancel(); }

void OneShot::start(int ms)
{
    cancel();
    source_ = fixed_ ? fixed_ : &TimerSource::instance();
    active_ = true;
    source_->arm(this, ms);
}

void OneShot::cancel()
{
    // Goes to the source that armed the timer, even if another has been installed since.
    if (source_)
        source_->disarm(this);
    source_ = nullptr;
    active_ = false;
}

void OneShot::fire()
{
    if (!active_)
        return;
    // Cleared before the action runs, so a start() inside the action isn't undone afterwards.
    active_ = false;
    auto action = action_;  // the action may restart or destroy this timer's owner's state
    if (action)
        action();
}

void ManualTimers::arm(OneShot* timer, int ms)
{
    disarm(timer);
    entries_.push_back({timer, now_ + ms});
}

void ManualTimers::disarm(OneShot* timer)
{
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [timer](const Entry& e) { return e.timer == timer; }),
                   entries_.end());
}

void ManualTimers::advance(int ms)
{
    const qint64 end = now_ + ms;
    // The earliest entry is looked up anew each round, because an action may arm or cancel timers.
    // A timer that rearms itself every 300 ms fires at 300, 600 and 900 during advance(1000) from
    // 0.
    for (;;) {
        auto next = std::min_element(entries_.begin(), entries_.end(),
                                     [](const Entry& a, const Entry& b) { return a.due < b.due; });
        if (next == entries_.end() || next->due > end)
            break;
        now_ = next->due;
        OneShot* timer = next->timer;
        // Removed before firing, since the action may change the list and invalidate the iterator.
        entries_.erase(next);
        timer->fire();
    }
    now_ = end;
}

void Debouncer::run(std::function<void()> action)
{
    timer_.setAction(std::move(action));
    timer_.start(kDelayMs);
}

}  // namespace quorvel
