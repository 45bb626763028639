#include "base/KbNumeric.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

float kbGaussian(float x, float mu, float sigma) {
    constexpr float kSqrtTwoPi = 2.5066283f;
    const float d = x - mu;
    return std::exp(d * d / ((-2.0f * sigma) * sigma)) * (1.0f / (kSqrtTwoPi * sigma));
}

int kbPositiveModulo(int a, int b) {
    if (b == 0)
        return 0;
    // 64-bit so that INT_MIN % -1 and abs(INT_MIN) stay defined.
    const int64_t divisor = b;
    int64_t r = a % divisor;
    if (r < 0)
        r += std::llabs(divisor);
    return static_cast<int>(r);
}

int kbCircularDistance(int a, int b, int n) {
    const int64_t d = std::llabs(static_cast<int64_t>(a) - b);
    return static_cast<int>(std::min(d, n - d));
}

uint64_t kbBinomial(uint64_t n, uint64_t k) {
    if (n < k)
        return 0;
    const uint64_t m = std::min(k, n - k);
    // After step i the value is binomial(n, i + 1), an integer, so each
    // division is exact and only the running value can leave 64 bits.
    unsigned __int128 value = 1;
    for (uint64_t i = 0; i < m; ++i) {
        value = value * (n - i) / (i + 1);
        if (value > std::numeric_limits<uint64_t>::max())
            return std::numeric_limits<uint64_t>::max();
    }
    return static_cast<uint64_t>(value);
}
