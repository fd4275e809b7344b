#pragma once

// One-shot timers that tests can drive. The program uses real Qt timers; a test installs a
// ManualTimers source and advances it, so a 1-second rule is checked without waiting a second.

#include <QObject>
#include <QTimer>

#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

namespace quorvel {

class OneShot;

class TimerSource {
public:
    virtual ~TimerSource() = default;
    virtual void arm(OneShot* timer, int ms) = 0;
    virtual void disarm(OneShot* timer) = 0;

    static TimerSource& instance();
    // nullptr restores the real timers.
    static void setInstance(TimerSource* source);
};

// A restartable one-shot: start() cancels a pending run and schedules `action` again.
class OneShot {
public:
    explicit OneShot(std::function<void()> action = {});
    ~OneShot();
    OneShot(const OneShot&) = delete;
    OneShot& operator=(const OneShot&) = delete;

    void setAction(std::function<void()> action) { action_ = std::move(action); }
    // Runs on this source instead of the program's (nullptr: the program's again).
    void setSource(TimerSource* source) { fixed_ = source; }
    void start(int ms);
    void cancel();
    bool isActive() const { return active_; }

    // Called by the timer source when the time is up.
    void fire();

private:
    std::function<void()> action_;
    TimerSource* source_ = nullptr;
    TimerSource* fixed_ = nullptr;
    bool active_ = false;
};

// Test timers: nothing fires until advance() moves the time past a timer's due point.
class ManualTimers : public TimerSource {
public:
    void arm(OneShot* timer, int ms) override;
    void disarm(OneShot* timer) override;
    void advance(int ms);
    qint64 now() const { return now_; }

private:
    struct Entry {
        OneShot* timer;
        qint64 due;
    };
    std::vector<Entry> entries_;
    qint64 now_ = 0;
};

// `co_await delay(ms)`: resumes after ms through the timer source (so tests can advance it).
class DelayAwaiter {
public:
    explicit DelayAwaiter(int ms) : ms_(ms) {}
    bool await_ready() const { return ms_ <= 0; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        timer_ = std::make_unique<OneShot>([handle] { handle.resume(); });
        timer_->start(ms_);
    }
    void await_resume() {}

private:
    int ms_;
    std::unique_ptr<OneShot> timer_;
};
inline DelayAwaiter delay(int ms) { return DelayAwaiter(ms); }

// Runs the last action given 300 ms after the last call; dispose() (or destruction) cancels it.
class Debouncer {
public:
    static constexpr int kDelayMs = 300;
    void run(std::function<void()> action);
    void dispose() { timer_.cancel(); }

private:
    OneShot timer_;
};

}  // namespace quorvel
