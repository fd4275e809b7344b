/*
 * Keeps one callback that rebuilds the interface; a restart asked for before setRestarter has
 * supplied it is logged and refused.
 */
#include "presentation/shell/RestartService.h"

#include "helpers/DebugLog.h"

#include <QGuiApplication>
#include <stdexcept>

namespace quorvel {

RestartService& RestartService::instance()
{
    static RestartService service;
    return service;
}

void RestartService::initialize()
{
    // The Qt application object must be constructed before this call; otherwise it throws and
    // leaves initialized_ as it was.
    if (!QGuiApplication::instance())
        throw std::runtime_error("no application to restart");
    initialized_ = true;
}

void RestartService::setRestarter(std::function<void()> restarter) { restarter_ = std::move(restarter); }

bool RestartService::restartApp()
{
    if (!restarter_) {
        debugLine(lcUi(), QStringLiteral("Restart not possible: "), "the interface does not exist yet");
        return false;
    }
    restarter_();
    return true;
}

}  // namespace quorvel
