/*
 * Passes or refuses tries by comparing a smoothed interval with the target; a reset lets the next
 * try pass and restarts smoothing at the target.
 */
#include "capi/KvRateLimit.h"

#include <cmath>

namespace {

// Weight of the previous smoothed interval.
constexpr float kSmoothing = 0.95f;

} // namespace

KvRateLimit::KvRateLimit(float operationsPerSecond, const KbClock& clock)
    : clock_(&clock), targetInterval_(1.0f / operationsPerSecond) {}

void KvRateLimit::setOperationsTarget(float operationsPerSecond) {
    targetInterval_ = 1.0f / operationsPerSecond;
    reset_ = true;
}

bool KvRateLimit::tryOperation() {
    const long long now = clock_->nanoseconds();
    if (reset_) {
        lastTime_ = now;
        smoothedInterval_ = targetInterval_;
        reset_ = false;
        return true;
    }
    const float elapsedSeconds = static_cast<float>(now - lastTime_) / 1e9f;
    // With a 0.1 s target, a 0.2 s gap gives 0.01 + 0.095 = 0.105, after which 0.005 s suffices.
    const float smoothed = elapsedSeconds * (1.0f - kSmoothing) + smoothedInterval_ * kSmoothing;
    // A target of 0 gives an infinite interval, which no gap reaches.
    if (std::isinf(smoothed) || smoothed < targetInterval_)
        return false;
    // Refused tries record nothing, so the gap keeps growing.
    smoothedInterval_ = smoothed;
    lastTime_ = now;
    return true;
}
