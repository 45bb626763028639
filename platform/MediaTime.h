#pragma once

#include "base/KbClock.h"

#include <compare>
#include <cstdint>

namespace korvane::platform {

// A point or span of media time: value / timescale seconds, or one of the special
// times. Order: negative infinity < every finite time < positive infinity < invalid
// (invalid times equal each other), so an unset completion time never counts as
// reached and sorts last.
class MediaTime {
public:
    enum class Kind { invalid, finite, positiveInfinity, negativeInfinity };

    // Invalid.
    MediaTime() = default;
    // Invalid unless the timescale is positive.
    static MediaTime make(int64_t value, int32_t timescale);
    // Rounded to the nearest tick of the timescale; NaN or a timescale below 1 is
    // invalid, and times beyond the value's range are the infinity of their sign.
    static MediaTime fromSeconds(double seconds, int32_t timescale);
    static MediaTime positiveInfinity() { return MediaTime(Kind::positiveInfinity); }
    static MediaTime negativeInfinity() { return MediaTime(Kind::negativeInfinity); }

    Kind kind() const { return kind_; }
    bool isValid() const { return kind_ != Kind::invalid; }
    bool isFinite() const { return kind_ == Kind::finite; }
    int64_t value() const { return value_; }
    int32_t timescale() const { return timescale_; }
    // NaN for invalid, infinities as such.
    double seconds() const;

    friend std::strong_ordering operator<=>(const MediaTime& a, const MediaTime& b);
    friend bool operator==(const MediaTime& a, const MediaTime& b) { return (a <=> b) == 0; }

private:
    explicit MediaTime(Kind kind) : kind_(kind) {}

    Kind kind_ = Kind::invalid;
    int64_t value_ = 0;
    int32_t timescale_ = 0;
};

// The host's clock now, in nanoseconds (timescale 1000000000).
MediaTime hostTimeNow(const KbClock& hostClock);

// A finite time read on one clock, as the same instant on another (each clock read
// now for the offset); special times pass through unchanged.
MediaTime convertClockTime(const MediaTime& time, const KbClock& from, const KbClock& to);

} // namespace korvane::platform
