#include "base/KbAngle.h"

#include <cmath>
#include <limits>

namespace {

// Truncation toward zero that stays defined for NaN (0) and for values beyond
// the int range (clamped), which a raw conversion would leave undefined.
int truncateToInt(float value) {
    if (std::isnan(value))
        return 0;
    constexpr float kLimit = 2147483648.0f;  // 2^31
    if (value >= kLimit)
        return std::numeric_limits<int>::max();
    if (value < -kLimit)
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

float degreesToRadians(int degrees) { return static_cast<float>(degrees) / 180.0f * KbAngle::kPi; }

int radiansToDegrees(float radians) { return truncateToInt(radians / KbAngle::kPi * 180.0f); }

}  // namespace

KbAngle::KbAngle(float value, int unit) {
    if (unit == kDegrees) {
        degrees_ = truncateToInt(value);
        radians_ = degreesToRadians(degrees_);
    } else {
        radians_ = value;
        degrees_ = radiansToDegrees(value);
    }
}

KbAngle::KbAngle(int degrees) : degrees_(degrees), radians_(degreesToRadians(degrees)) {}

KbAngle::KbAngle(float radians) : degrees_(radiansToDegrees(radians)), radians_(radians) {}
