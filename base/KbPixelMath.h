#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

// Float to int conversions of pixel arithmetic. A plain cast of a float outside
// the int range (or of NaN) is undefined; these saturate instead, NaN giving 0.

inline int kbTruncateToInt(float value) {
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0f)
        return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// Halves away from zero, as roundf.
inline int kbRoundToInt(float value) { return kbTruncateToInt(std::round(value)); }

inline uint8_t kbClampToByte(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

// The gray level of a colour as the gray and 8-bit colour kinds read it:
// (R + 2G + B) / 4, rounded down.
inline uint8_t kbGrayOfRgb(unsigned red, unsigned green, unsigned blue) {
    return static_cast<uint8_t>((red + 2u * green + blue) >> 2);
}
