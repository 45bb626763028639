/*
 * Checks media times, a count over a timescale plus invalid and infinite kinds, in their ordering,
 * their conversion to and from seconds, and their transfer from one clock to another.
 */
#include "platform/MediaTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using korvane::platform::MediaTime;

TEST(MediaTime, OrdersFiniteTimesExactlyAcrossTimescalesAndSpecialTimesAroundThem) {
    const MediaTime invalid;
    const MediaTime minus = MediaTime::negativeInfinity();
    const MediaTime plus = MediaTime::positiveInfinity();
    const MediaTime oneThirtieth = MediaTime::make(1, 30);
    const MediaTime sameInMicros = MediaTime::make(1000000, 30000000);
    const MediaTime huge = MediaTime::make(std::numeric_limits<int64_t>::max(), 1);
    // Neighbours this large become the same double, so telling them apart takes an exact
    // comparison.
    const MediaTime hugeLess = MediaTime::make(std::numeric_limits<int64_t>::max() - 1, 1);

    EXPECT_EQ(oneThirtieth, sameInMicros);
    // 0.033333 is less than 1/30 by a third of a microsecond.
    EXPECT_LT(MediaTime::make(33333, 1000000), oneThirtieth);
    EXPECT_LT(hugeLess, huge);
    EXPECT_LT(minus, MediaTime::make(std::numeric_limits<int64_t>::min(), 1));
    EXPECT_LT(huge, plus);
    // Invalid sorts after everything, even positive infinity, and unlike NaN it equals itself, so
    // the order stays total.
    EXPECT_LT(plus, invalid);
    EXPECT_EQ(invalid, MediaTime());
    EXPECT_EQ(plus, MediaTime::positiveInfinity());
    EXPECT_FALSE(MediaTime::make(1, 0).isValid());
    EXPECT_FALSE(MediaTime::make(1, -30).isValid());
}

TEST(MediaTime, SecondsRoundTripAndSpecialValues) {
    EXPECT_EQ(MediaTime::fromSeconds(0.034, 1000), MediaTime::make(34, 1000));
    // -0.0015 at 1000 a second is -1.5, which goes to -2 and is not cut off to -1.
    EXPECT_EQ(MediaTime::fromSeconds(-0.0015, 1000).value(), -2);
    EXPECT_DOUBLE_EQ(MediaTime::make(1, 4).seconds(), 0.25);
    EXPECT_FALSE(MediaTime::fromSeconds(std::nan(""), 1000).isValid());
    EXPECT_FALSE(MediaTime::fromSeconds(1, 0).isValid());
    // A count too large for 64 bits becomes an infinity of the same sign and does not wrap round.
    EXPECT_EQ(MediaTime::fromSeconds(1e300, 1000000000).kind(), MediaTime::Kind::positiveInfinity);
    EXPECT_EQ(MediaTime::fromSeconds(-INFINITY, 1).kind(), MediaTime::Kind::negativeInfinity);
    EXPECT_TRUE(std::isnan(MediaTime().seconds()));
    EXPECT_EQ(MediaTime::positiveInfinity().seconds(), INFINITY);
}

TEST(MediaTime, ConvertsBetweenClocksByTheirOffset) {
    KbManualClock session;
    KbManualClock host;
    session.advanceSeconds(10);
    host.advanceSeconds(3);
    EXPECT_EQ(korvane::platform::hostTimeNow(host), MediaTime::make(3000000000, 1000000000));
    const MediaTime onSession = MediaTime::make(10500, 1000);
    // The session clock reads 10 s and the host 3 s, so 10.5 s is half a second ahead and becomes
    // 3.5 s.
    EXPECT_EQ(korvane::platform::convertClockTime(onSession, session, host), MediaTime::make(3500, 1000));
    EXPECT_EQ(korvane::platform::convertClockTime(MediaTime::positiveInfinity(), session, host),
              MediaTime::positiveInfinity());
    EXPECT_FALSE(korvane::platform::convertClockTime(MediaTime(), session, host).isValid());
}

} // namespace
