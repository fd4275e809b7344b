#pragma once

#include <QCoro/QCoroTask>

#include <deque>
#include <functional>
#include <memory>

namespace quorvel {

// Runs a state holder's events one at a time, in arrival order, each to its end (including its
// awaits) before the next starts.
class EventQueue {
public:
    using Event = std::function<QCoro::Task<void>()>;

    EventQueue();
    ~EventQueue();
    void post(Event event);
    bool idle() const;

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace quorvel
