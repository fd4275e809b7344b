/*
 * Drives RateApp::maybePrompt with a counting review service and a hand-moved clock, to pin when
 * the user is asked for a rating. Each call stands for one program start, and what earlier starts
 * left in the "settings" container decides whether the next one asks. The second test leaves the
 * containers unopened and expects a quiet return.
 */
#include "helpers/Clock.h"
#include "helpers/RateApp.h"
#include "repository/locale/Storage.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

using namespace quorvel;
using namespace std::chrono;

namespace {
class CountingReviewService : public ReviewService {
public:
    bool isAvailable() override { return true; }
    void requestReview() override { ++requests; }
    int requests = 0;
};
}  // namespace

TEST(RateApp, TheEighthStartIsTheFirstPromptAndThenNotFor30Days)
{
    test::TempDataDir data;
    data.openContainers();
    ManualClock clock;
    clock.setNowMs(1'800'000'000'000);
    Clock::setInstance(&clock);
    CountingReviewService service;

    for (int start = 1; start <= 7; ++start)
        QCoro::waitFor(RateApp::maybePrompt(service));
    EXPECT_EQ(service.requests, 0);
    QCoro::waitFor(RateApp::maybePrompt(service));  // eighth start
    EXPECT_EQ(service.requests, 1);
    EXPECT_EQ(Storage::container(QStringLiteral("settings")).read("rate_app_last_prompt_ms"), ordered_json(clock.nowMs()));

    // Stops one minute short of 30 days after the prompt; the remaining minute then lands exactly
    // on the limit, which already counts as due.
    clock.advance(hours(24 * 30) - minutes(1));
    QCoro::waitFor(RateApp::maybePrompt(service));
    EXPECT_EQ(service.requests, 1);
    clock.advance(minutes(1));
    QCoro::waitFor(RateApp::maybePrompt(service));
    EXPECT_EQ(service.requests, 2);
    // Starts that prompt nothing are counted too: 7 + 1 + 1 + 1 = 10.
    EXPECT_EQ(Storage::container(QStringLiteral("settings")).read("rate_app_launch_count"), ordered_json(10));

    // The desktop has no review service: never a prompt, however many starts.
    for (int start = 0; start < 3; ++start)
        QCoro::waitFor(RateApp::maybePrompt());
    EXPECT_FALSE(ReviewService::platform().isAvailable());
    // The clock is a local variable, so the global pointer must be dropped before it goes out of
    // scope.
    Clock::setInstance(nullptr);
}

TEST(RateApp, WithoutAStoreItSwallowsTheError)
{
    test::TempDataDir data;
    CountingReviewService service;
    QCoro::waitFor(RateApp::maybePrompt(service));
    EXPECT_EQ(service.requests, 0);
}
