#pragma once

#include <QCoro/QCoroTask>

namespace quorvel {

// The platform's in-app review service. The desktop has none, so its answer is always "no".
class ReviewService {
public:
    virtual ~ReviewService() = default;
    virtual bool isAvailable() { return false; }
    virtual void requestReview() {}
    static ReviewService& platform();
};

// Offers a review prompt from the eighth start on, at most once every 30 days.
class RateApp {
public:
    static constexpr int kMinimumLaunches = 8;
    static constexpr double kDaysBetweenPrompts = 30;

    // Never throws; every error is swallowed.
    static QCoro::Task<void> maybePrompt(ReviewService& service = ReviewService::platform());
};

}  // namespace quorvel
