/*
 * Measures how much an image varies from pixel to pixel, and drops dot boxes whose surroundings
 * are not mostly on the ground's side of a grey level. Both functions work straight on the pixel
 * rows.
 */
#include "readers/twod/dotcode/DotGround.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

// Returns the lower median of the absolute differences between horizontal neighbours, from a
// histogram: for 0, 1, 5 and 9 it is 1. An image without such pairs gives 0.
int kbNeighbourDifference(const KbImageGray8U& image) {
    std::array<int64_t, 256> counts{};
    int64_t total = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uint8_t* row = image.data() + image.pixelOffset(0, y);
        for (int x = 1; x < image.width(); ++x)
            ++counts[size_t(std::abs(int(row[x]) - int(row[x - 1])))];
        total += std::max(image.width() - 1, 0);
    }
    int64_t cumulative = 0;
    for (int difference = 0; difference < 256; ++difference) {
        cumulative += counts[size_t(difference)];
        if (2 * cumulative >= total)
            return difference;
    }
    return 0;
}

// The window includes the dot's own pixels, and exactly half clear is not enough. A box at x 10, 3
// wide, with reach 2 samples columns 8 to 14. step must be positive or the loops never advance.
void kbKeepDotsOnClearGround(const KbImageGray8U& image, bool darkDots, int ground, int reach, int step,
                             std::vector<KbRectangle<float>>& boxes) {
    const auto onClearGround = [&](const KbRectangle<float>& box) {
        const int left = std::max(int(box.x) - reach, 0);
        const int right = std::min(int(box.x + box.width) - 1 + reach, image.width() - 1);
        const int top = std::max(int(box.y) - reach, 0);
        const int bottom = std::min(int(box.y + box.height) - 1 + reach, image.height() - 1);
        int clear = 0, count = 0;
        for (int y = top; y <= bottom; y += step) {
            const uint8_t* row = image.data() + image.pixelOffset(0, y);
            for (int x = left; x <= right; x += step) {
                clear += darkDots ? row[x] > ground : row[x] < ground;
                ++count;
            }
        }
        return 2 * clear > count;
    };
    boxes.erase(
        std::remove_if(boxes.begin(), boxes.end(), [&](const KbRectangle<float>& b) { return !onClearGround(b); }),
        boxes.end());
}
