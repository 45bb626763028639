#pragma once

#include "base/KbClock.h"

// The record behind a rate-limit handle. A try passes when the exponentially
// smoothed interval between passed tries, with the time since the last one as its
// newest sample, has reached the target interval.
class KvRateLimit {
public:
    explicit KvRateLimit(float operationsPerSecond, const KbClock& clock = kbSteadyClock());

    // The next try passes.
    void setOperationsTarget(float operationsPerSecond);
    void resetStatistics() { reset_ = true; }
    // +infinity before the first passed try.
    float currentOperationsPerSecond() const { return 1.0f / smoothedInterval_; }
    bool tryOperation();

private:
    const KbClock* clock_;
    bool reset_ = true;
    float targetInterval_;
    float smoothedInterval_ = 0.0f;
    long long lastTime_ = 0;
};
