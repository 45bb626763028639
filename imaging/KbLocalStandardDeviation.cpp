/*
 * Computes a windowed standard deviation from two tables, the window sums of the intensities and
 * of their squares. The input is copied into integer arrays and both tables are finished before
 * the first output row is written, so the output may be the input image. Sums stay in 64-bit
 * integers, and only the last step uses floating point.
 */
#include "imaging/KbLocalStandardDeviation.h"

#include "base/KbPixelMath.h"
#include "base/KbGrayPixels.h"
#include "imaging/KbWindowSums.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Beyond this the sums of squares of a window could leave 64 bits.
constexpr int64_t kLargestWindow = int64_t{1} << 23;

// The window sums of every pixel, the window width along rows, then the
// window height along columns of the row sums.
std::vector<int64_t> windowSums(const std::vector<int64_t>& values, int width, int height, int windowWidth,
                                int windowHeight) {
    // Summing row sums down the columns covers the whole window: in a 2 x 2 window of ones, each
    // row sum is 2 and the total 4.
    std::vector<int64_t> rowSums(values.size());
    for (int64_t y = 0; y < height; ++y) {
        const int64_t row = y * width;
        kbWindowSums(
            width, windowWidth, [&](int64_t x) { return values[size_t(row + x)]; },
            [&](int64_t x, int64_t sum) { rowSums[size_t(row + x)] = sum; });
    }
    std::vector<int64_t> sums(values.size());
    for (int64_t x = 0; x < width; ++x)
        kbWindowSums(
            height, windowHeight, [&](int64_t y) { return rowSums[size_t(y * width + x)]; },
            [&](int64_t y, int64_t sum) { sums[size_t(y * width + x)] = sum; });
    return sums;
}

}  // namespace

bool kbLocalStandardDeviation(int windowWidth, int windowHeight, const KbIImage& input, KbIImage& output) {
    // The product is widened before multiplying, since two int sides could overflow.
    if (windowWidth < 1 || windowHeight < 1 || int64_t{windowWidth} * windowHeight > kLargestWindow ||
        !kbIsPlainGray(output) || output.width() != input.width() || output.height() != input.height())
        return false;
    const int width = input.width();
    const int height = input.height();
    if (width == 0 || height == 0)
        return true;
    const KbGrayPixels in(input);
    std::vector<int64_t> values(size_t(width) * size_t(height));
    std::vector<int64_t> squares(values.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int64_t v = in(x, y);
            values[size_t(y) * size_t(width) + size_t(x)] = v;
            squares[size_t(y) * size_t(width) + size_t(x)] = v * v;
        }
    const std::vector<int64_t> sums = windowSums(values, width, height, windowWidth, windowHeight);
    const std::vector<int64_t> squareSums = windowSums(squares, width, height, windowWidth, windowHeight);
    const int64_t n = int64_t{windowWidth} * windowHeight;
    for (int y = 0; y < height; ++y) {
        unsigned char* out = kbGrayRow(output, y);
        for (int x = 0; x < width; ++x) {
            const size_t i = size_t(y) * size_t(width) + size_t(x);
            // This is n squared times the variance, exact and never negative, so the root is
            // defined. At the largest window n * squareSums stays below 2^62. Intensities 0 and 10
            // give 2 * 100 - 10 * 10 = 100, and 10 / 2 = 5.
            const int64_t spread = n * squareSums[i] - sums[i] * sums[i];
            const double deviation = std::sqrt(static_cast<double>(spread)) / static_cast<double>(n);
            out[x] = kbClampToByte(kbRoundToInt(static_cast<float>(deviation)));
        }
    }
    return true;
}
