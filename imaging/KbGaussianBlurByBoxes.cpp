/*
 * Approximates a Gaussian blur by running several box filters one after another, choosing their
 * widths so that their summed variance comes close to that of the Gaussian. The widths are
 * computed first, then applied along the rows into the destination and along the columns within
 * it, so the row pass has to come first.
 */
#include "imaging/KbGaussianBlurByBoxes.h"

#include "base/KbPixelMath.h"
#include "imaging/KbBoxFilter.h"
#include "base/KbGrayPixels.h"

#include <cmath>
#include <cstdint>

std::vector<int> kbGaussianBoxWidths(int kernelSize, int boxCount) {
    if (boxCount < 1)
        return {};
    // For size 9 sigma is 1.7 and variance12 34.68. Three boxes give a root of about 3.54, so
    // lower is 3 and upper 5; the excess of -37.32 over -16 is about 2.33, hence widths 3, 3, 5.
    const auto sigma = static_cast<float>(((kernelSize - 1) * 0.5 - 1) * 0.3 + 0.8);
    const float variance12 = 12.0f * sigma * sigma;
    const int64_t n = boxCount;
    const int c = kbTruncateToInt(std::floor(std::sqrt(variance12 / static_cast<float>(n) + 1.0f)));
    // An even width drops by one, as only odd boxes have a centre pixel.
    const int lower = c % 2 == 1 ? c : c - 1;
    const int upper = lower + 2;
    const float excess = variance12 - static_cast<float>(n * lower * lower) - static_cast<float>(4 * n * lower) -
                         static_cast<float>(3 * n);
    const int lowerCount = kbRoundToInt(excess / static_cast<float>(-4 * (int64_t{lower} + 1)));
    std::vector<int> widths(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        widths[static_cast<size_t>(i)] = i < lowerCount ? lower : upper;
    return widths;
}

bool kbGaussianBlurByBoxes(const KbIImage& source, int kernelSize, KbIImage& destination, int boxCount) {
    const std::vector<int> widths = kbGaussianBoxWidths(kernelSize, boxCount);
    if (widths.empty() || !kbIsPlainGray(destination) || destination.width() != source.width() ||
        destination.height() != source.height())
        return false;
    kbBoxBlurRows(source, widths, destination);
    kbBoxBlurColumns(destination, widths, destination);
    return true;
}
