#pragma once

#include "base/KbValue.h"

#include <algorithm>
#include <cstdint>

// Annotation files may hold any number; converting one must stay defined.

// Truncates toward zero, NaN giving 0 and values beyond the int range its nearest
// limit, by the conversion of the typed values.
inline int32_t annotationTruncate(float value) {
    KbValue<int32_t> whole;
    whole.assign(KbValue<float>(value));
    return whole.value;
}

inline int32_t annotationSaturate(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}
