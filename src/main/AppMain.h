#pragma once

#include "core/StartupLog.h"

#include <QQuickView>
#include <QStringList>
#include <QCoro/QCoroTask>

#include <vector>

namespace quorvel {

struct StartupStep {
    QString label;
    InitStep run;
};

// The initialisation steps in their fixed order. Each runs through tryInit, so a failing step is
// logged and start-up goes on without its facility.
std::vector<StartupStep> startupSteps(const QStringList& arguments);
QCoro::Task<void> runStartupSteps(std::vector<StartupStep> steps);

// The entry of the application logic: error zone, start-up log, the steps, then the shell in
// `view`. The host program calls it once with its command-line arguments (program name dropped).
QCoro::Task<void> appMain(QQuickView& view, QStringList arguments);

}  // namespace quorvel
