/*
 * Builds, orders and converts times held as ticks over a timescale, with infinities and an invalid
 * kind beside the finite ones. Results too large for 64 bits become the infinity of their sign
 * instead of wrapping. Comparison and clock conversion stay in 128-bit integers, so they lose
 * nothing to floating point; only the functions dealing in seconds use double.
 */
#include "platform/MediaTime.h"

#include <cmath>
#include <limits>

namespace korvane::platform {

namespace {

constexpr int32_t nanosecondsPerSecond = 1000000000;

// Rank of each kind in the order; finite times are ordered among themselves.
int rank(MediaTime::Kind kind) {
    switch (kind) {
    case MediaTime::Kind::negativeInfinity:
        return 0;
    case MediaTime::Kind::finite:
        return 1;
    case MediaTime::Kind::positiveInfinity:
        return 2;
    case MediaTime::Kind::invalid:
        // Invalid times sort after positive infinity and equal each other, unlike NaN, so the
        // order stays total.
        return 3;
    }
    return 3;
}

} // namespace

MediaTime MediaTime::make(int64_t value, int32_t timescale) {
    if (timescale <= 0)
        return MediaTime();
    MediaTime time(Kind::finite);
    time.value_ = value;
    time.timescale_ = timescale;
    return time;
}

MediaTime MediaTime::fromSeconds(double seconds, int32_t timescale) {
    if (std::isnan(seconds) || timescale <= 0)
        return MediaTime();
    // Rounds to the nearest tick: 0.1234 s at a timescale of 600 is 74.04 ticks, stored as 74.
    const double ticks = std::round(seconds * timescale);
    // 2^63 is the first double beyond int64_t.
    constexpr double limit = 9223372036854775808.0;
    if (ticks >= limit)
        return positiveInfinity();
    // Strictly less, because -2^63 itself fits in int64_t. Infinite seconds are caught by this
    // test or the one above.
    if (ticks < -limit)
        return negativeInfinity();
    return make(static_cast<int64_t>(ticks), timescale);
}

double MediaTime::seconds() const {
    switch (kind_) {
    case Kind::finite:
        // Beyond 2^53 ticks the conversion to double can lose the lowest digits.
        return static_cast<double>(value_) / timescale_;
    case Kind::positiveInfinity:
        return std::numeric_limits<double>::infinity();
    case Kind::negativeInfinity:
        return -std::numeric_limits<double>::infinity();
    case Kind::invalid:
        break;
    }
    return std::numeric_limits<double>::quiet_NaN();
}

std::strong_ordering operator<=>(const MediaTime& a, const MediaTime& b) {
    if (!a.isFinite() || !b.isFinite())
        return rank(a.kind_) <=> rank(b.kind_);
    // Cross-multiplied exactly: 63-bit values times 31-bit timescales fit in 128 bits.
    const __int128 left = static_cast<__int128>(a.value_) * b.timescale_;
    const __int128 right = static_cast<__int128>(b.value_) * a.timescale_;
    // Timescales made by make() are positive, so multiplying keeps the direction. 1/2 and 300/600
    // both give 600 and compare equal although their fields differ.
    return left <=> right;
}

MediaTime hostTimeNow(const KbClock& hostClock) {
    return MediaTime::make(hostClock.nanoseconds(), nanosecondsPerSecond);
}

MediaTime convertClockTime(const MediaTime& time, const KbClock& from, const KbClock& to) {
    if (!time.isFinite())
        return time;
    // The clocks are read one after the other, so the moment between the readings becomes part of
    // the offset.
    const __int128 offset = static_cast<__int128>(to.nanoseconds()) - from.nanoseconds();
    // Multiplies before dividing to keep the fraction: 300/600 s gives 500000000 ns, where
    // dividing first would give 0. What is left below a nanosecond is cut off toward zero.
    const __int128 nanoseconds =
        static_cast<__int128>(time.value()) * nanosecondsPerSecond / time.timescale() + offset;
    if (nanoseconds > std::numeric_limits<int64_t>::max())
        return MediaTime::positiveInfinity();
    if (nanoseconds < std::numeric_limits<int64_t>::min())
        return MediaTime::negativeInfinity();
    return MediaTime::make(static_cast<int64_t>(nanoseconds), nanosecondsPerSecond);
}

} // namespace korvane::platform
