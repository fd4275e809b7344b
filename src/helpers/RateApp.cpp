/*
 * Counts a start in the default container, then asks the platform for a review only if the launch
 * count, the time since the last prompt and the service's availability all allow it.
 */
#include "helpers/RateApp.h"

#include "helpers/Clock.h"
#include "helpers/DebugLog.h"
#include "repository/locale/Storage.h"

#include <QCoro/QCoroFuture>

namespace quorvel {

ReviewService& ReviewService::platform()
{
    static ReviewService desktop;
    return desktop;
}

namespace {
qint64 readInteger(const JsonContainer& container, const std::string& key)
{
    const auto value = container.read(key);
    return value && value->is_number_integer() ? value->get<qint64>() : 0;
}
}  // namespace

QCoro::Task<void> RateApp::maybePrompt(ReviewService& service)
{
    try {
        JsonContainer& settings = Storage::container(QString::fromLatin1(Storage::kDefault));
        const qint64 launches = readInteger(settings, "rate_app_launch_count") + 1;
        // Stored before the checks, so starts that end early still add up: 7 stored becomes 8,
        // which passes.
        co_await settings.write("rate_app_launch_count", launches);
        if (launches < kMinimumLaunches)
            co_return;
        const qint64 last = readInteger(settings, "rate_app_last_prompt_ms");
        const qint64 now = Clock::instance().nowMs();
        if (double(now - last) / 86400000.0 < kDaysBetweenPrompts)
            co_return;
        if (!service.isAvailable())
            co_return;
        // Reached only with an available service, so a start without one leaves the 30-day wait
        // unchanged.
        co_await settings.write("rate_app_last_prompt_ms", now);
        service.requestReview();
    } catch (const std::exception& e) {
        debugLine(lcLogic(), QStringLiteral("RateApp: "), e.what());
    }
}

}  // namespace quorvel
