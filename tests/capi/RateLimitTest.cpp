/*
 * Drives a rate limit through its C functions and checks which tries pass and what rate it
 * reports. The fixture's tests advance a manual clock, so their outcome does not depend on real
 * time; the last test uses the limit's own clock.
 */
#include "korvane/kv_rate_limit.h"

#include "capi/KvHandles.h"
#include "capi/KvRateLimit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A rate limit on a clock the test moves, driven through the exported functions.
class RateLimit : public ::testing::Test {
protected:
    void TearDown() override { kv_rate_limit_free(limit_); }

    // Call this once in a test: TearDown frees only the handle held last. The limit works on
    // clock_, so advancing that clock moves the limit's time.
    void make(float operationsPerSecond) {
        limit_ = kvHandle<KvOpaqueRateLimit>(new KvRateLimit(operationsPerSecond, clock_));
    }

    // Tries every stepMs for the given time; returns the gaps between passed tries in ms.
    std::vector<long long> tryEvery(long long stepMs, long long totalMs) {
        std::vector<long long> gaps;
        // Marks that no try has passed yet; 0 would not do, since the first try happens at time 0.
        long long last = -1;
        for (long long t = 0; t < totalMs; t += stepMs) {
            if (kv_rate_limit_try(limit_)) {
                if (last >= 0)
                    gaps.push_back(t - last);
                last = t;
            }
            clock_.advanceSeconds(stepMs / 1000.0);
        }
        return gaps;
    }

    KbManualClock clock_;
    KvOpaqueRateLimit* limit_ = nullptr;
};

}  // namespace

TEST_F(RateLimit, FirstTryPassesAndAnImmediateSecondFails) {
    make(60);
    EXPECT_TRUE(std::isinf(kv_rate_limit_get_current_ops(limit_)));
    EXPECT_TRUE(kv_rate_limit_try(limit_));
    // With a single passed try there is no gap to measure, and the reported rate is the target of
    // 60.
    EXPECT_FLOAT_EQ(kv_rate_limit_get_current_ops(limit_), 1.0f / (1.0f / 60.0f));
    EXPECT_FALSE(kv_rate_limit_try(limit_));
}

TEST_F(RateLimit, TriesFasterThanTheTargetSettleNearIt) {
    make(60);
    const std::vector<long long> gaps = tryEvery(10, 10000);
    // The target gap of 16.7 ms lies between two tries. Waiting 20 ms each time would give only 50
    // a second, below the bound of 57, so some gaps have to be 10 ms.
    for (const long long gap : gaps)
        EXPECT_TRUE(gap == 10 || gap == 20) << gap;
    const double perSecond = (gaps.size() + 1) / 10.0;
    EXPECT_GT(perSecond, 57);
    EXPECT_LT(perSecond, 61);
}

TEST_F(RateLimit, TriesSlowerThanTheTargetAllPass) {
    make(60);
    const std::vector<long long> gaps = tryEvery(33, 3300);
    // 3300 ms in steps of 33 make 100 tries, and 100 passes have 99 gaps between them.
    EXPECT_EQ(gaps.size(), 99u);
}

TEST_F(RateLimit, ARefusedTryChangesNothing) {
    make(10);
    ASSERT_TRUE(kv_rate_limit_try(limit_));
    clock_.advanceSeconds(0.05);
    EXPECT_FALSE(kv_rate_limit_try(limit_));
    // The gap keeps growing from the last passed try: 0.1 s since it passes.
    clock_.advanceSeconds(0.05);
    EXPECT_TRUE(kv_rate_limit_try(limit_));
}

// The clock stands still throughout, so a second pass can come only from the reset or the new
// target.
TEST_F(RateLimit, ResetsAndNewTargetsLetTheNextTryPass) {
    make(1);
    ASSERT_TRUE(kv_rate_limit_try(limit_));
    EXPECT_FALSE(kv_rate_limit_try(limit_));
    kv_rate_limit_reset_statistics(limit_);
    EXPECT_TRUE(kv_rate_limit_try(limit_));
    EXPECT_FALSE(kv_rate_limit_try(limit_));
    kv_rate_limit_set_ops_target(limit_, 2);
    EXPECT_TRUE(kv_rate_limit_try(limit_));
    EXPECT_FLOAT_EQ(kv_rate_limit_get_current_ops(limit_), 2.0f);
}

// A target of 0 passes one try and then refuses even an hour later, while a negative one lets
// tries through with no time between them.
TEST_F(RateLimit, ZeroAndNegativeTargets) {
    make(0);
    EXPECT_TRUE(kv_rate_limit_try(limit_));
    clock_.advanceSeconds(3600);
    EXPECT_FALSE(kv_rate_limit_try(limit_));
    kv_rate_limit_set_ops_target(limit_, -5);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(kv_rate_limit_try(limit_));
}

// Only the first try is checked, because the result of a second would depend on how much real time
// had passed.
TEST(RateLimitInterface, CreatesAndFreesOnTheSteadyClock) {
    KvOpaqueRateLimit* limit = kv_rate_limit_new(60);
    ASSERT_NE(limit, nullptr);
    EXPECT_TRUE(kv_rate_limit_try(limit));
    kv_rate_limit_free(limit);
    kv_rate_limit_free(nullptr);
}
