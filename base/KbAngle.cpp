/*
 * Derives the degrees of an angle from its radians or the reverse, depending on which is given.
 */
#include "base/KbAngle.h"

#include "base/KbPixelMath.h"

namespace {

float degreesToRadians(int degrees) { return static_cast<float>(degrees) / 180.0f * KbAngle::kPi; }

// The fraction is dropped, not rounded: 1.57 radians is about 89.95 degrees and gives 89.
int radiansToDegrees(float radians) { return kbTruncateToInt(radians / KbAngle::kPi * 180.0f); }

}  // namespace

KbAngle::KbAngle(float value, int unit) {
    if (unit == kDegrees) {
        // 90.7 is cut to 90 before the conversion, so both forms describe the same angle.
        degrees_ = kbTruncateToInt(value);
        radians_ = degreesToRadians(degrees_);
    } else {
        radians_ = value;
        degrees_ = radiansToDegrees(value);
    }
}

KbAngle::KbAngle(int degrees) : degrees_(degrees), radians_(degreesToRadians(degrees)) {}

KbAngle::KbAngle(float radians) : degrees_(radiansToDegrees(radians)), radians_(radians) {}
