/*
 * Stretches a kernel's integer taps to another module width by linear interpolation and rescales
 * them towards a sum of tapSum.
 */
#include "readers/blurry/BcBlurKernel.h"

#include <cmath>

// Single-precision throughout: the tables rendered with these taps are compared by digest.
BcBlurKernel::BcBlurKernel(const KbVector<int>& kernel, int32_t moduleWidth)
    : scaled(kernel), unscaled(kernel), moduleWidth(moduleWidth) {
    const float taps = static_cast<float>(kernel.size());
    // Taps grow with the module width: 15 taps at 3 pixels per module become 3 * (15 / 5) = 9.
    const auto target = static_cast<size_t>(std::lround(static_cast<float>(moduleWidth) * (taps / 5.0f)));
    resampleLinear(scaled, target);
    float sum = 0;
    for (size_t i = 0; i < scaled.size(); ++i)
        sum += static_cast<float>(scaled[i]);
    // An empty or all-zero kernel cannot be normalised; the division below would give infinity.
    if (sum == 0)
        return;
    const float inverse = 1.0f / sum;
    for (size_t i = 0; i < scaled.size(); ++i)
        scaled[i] = static_cast<int>(std::lround(static_cast<float>(scaled[i]) * inverse * static_cast<float>(tapSum)));
}

void resampleLinear(KbVector<int>& vector, size_t count) {
    const size_t size = vector.size();
    if (count == size || size == 0)
        return;
    const KbVector<int> old(vector);
    vector.resize(count);
    // Entry i reads the old vector at i * ratio: going from 4 entries to 8, entry 3 lies at 1.5,
    // halfway between old entries 1 and 2.
    const float ratio = static_cast<float>(size) / static_cast<float>(count);
    for (size_t i = 0; i < count; ++i) {
        const float x = static_cast<float>(i) * ratio;
        const auto d = static_cast<size_t>(std::floor(x));
        if (d + 1 < size) {
            const float next = static_cast<float>(old[d + 1]) * (x - static_cast<float>(d));
            const float here = (static_cast<float>(d + 1) - x) * static_cast<float>(old[d]);
            vector[i] = static_cast<int>(std::lround(next + here));
        } else {
            // The last old entry has no right neighbour, so its value is held.
            vector[i] = old[d];
        }
    }
}
