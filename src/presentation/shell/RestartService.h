#pragma once

// Restarts the application after a change of interface language. The restart happens inside
// this process: every screen and its state go, and the interface starts again from its first
// route, so the new language shows everywhere. Initialised among the start-up steps; the shell
// hands it the way to restart once the interface exists.

#include <functional>

namespace quorvel {

class RestartService {
public:
    static RestartService& instance();
    void initialize();
    bool initialized() const { return initialized_; }
    void setRestarter(std::function<void()> restarter);
    // False (and a debug line) when there is no interface to restart yet.
    bool restartApp();

private:
    bool initialized_ = false;
    std::function<void()> restarter_;
};

}  // namespace quorvel
