/*
 * Counts gray levels in one pass; the zeroed array leaves absent levels at 0.
 */
#include "imaging/KbGrayHistogram.h"

#include "base/KbGrayPixels.h"

std::array<int64_t, 256> kbGrayHistogram(const KbIImage& image) {
    std::array<int64_t, 256> counts{};
    const KbGrayPixels in(image);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[in(x, y)];
    return counts;
}
