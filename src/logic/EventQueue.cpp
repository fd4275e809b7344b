/*
 * Runs posted coroutines in order through a single detached drain. The queue and the drain share
 * their state, so the drain can outlive the queue: the current event finishes and the waiting ones
 * are dropped. No lock guards that state, so use it from one thread.
 */
#include "logic/EventQueue.h"

#include "core/ErrorZone.h"

namespace quorvel {

struct EventQueue::Shared {
    std::deque<Event> pending;
    bool running = false;
    bool alive = true;
};

namespace {
QCoro::Task<void> drain(std::shared_ptr<EventQueue::Shared> shared)
{
    while (shared->alive && !shared->pending.empty()) {
        EventQueue::Event event = std::move(shared->pending.front());
        shared->pending.pop_front();
        try {
            co_await event();
        } catch (...) {
            // Caught here so that a failed event doesn't stop those behind it.
            reportUncaught(std::current_exception());
        }
    }
    shared->running = false;
}
}  // namespace

EventQueue::EventQueue() : shared_(std::make_shared<Shared>()) {}

EventQueue::~EventQueue() { shared_->alive = false; }

void EventQueue::post(Event event)
{
    shared_->pending.push_back(std::move(event));
    if (shared_->running)
        return;
    // Set before the drain starts, so an event that posts another only appends it.
    shared_->running = true;
    runDetached(drain(shared_));
}

bool EventQueue::idle() const { return !shared_->running && shared_->pending.empty(); }

}  // namespace quorvel
