#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// The value an ordering of the values would put at size * percent / 100: for 50 the
// median. The values must not be empty; this form reorders them in place.
inline float kbPartialPercentile(std::vector<float>& values, int percent) {
    const auto at = values.begin() + std::ptrdiff_t(values.size() * size_t(percent) / 100);
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

inline float kbPercentile(std::vector<float> values, int percent) { return kbPartialPercentile(values, percent); }
