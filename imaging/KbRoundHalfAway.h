#pragma once

// roundf converted to int (halves away from zero) without the library call,
// which dominates the per-pixel loops of the feature extractors. Exact for
// every float of magnitude below 2^31: the remainder v - trunc(v) is exact.
inline int kbRoundHalfAway(float value) {
    const int truncated = static_cast<int>(value);
    const float rest = value - static_cast<float>(truncated);
    // Comparisons as numbers rather than branches: fractions are as good as random.
    return truncated + static_cast<int>(rest >= 0.5f) - static_cast<int>(rest <= -0.5f);
}
