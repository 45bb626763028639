#include "readers/twod/BcEnlargedRegionBinarizer.h"

#include "readers/twod/BitMatrix.h"

#include <algorithm>

namespace {

// Region pixels a side of a threshold block.
constexpr int blockSize = 8;
// Blocks on each side whose darkest and lightest grey set a block's threshold: five by five
// blocks span a small symbol's finder pattern and its surround.
constexpr int reach = 2;
// Less between darkest and lightest is ground without a code.
constexpr int minimumContrast = 24;

struct Extremes {
    int low = 255;
    int high = 0;
};

} // namespace

void BcEnlargedRegionBinarizer::computeThresholds(const KbIImage& image, const KbRectangle<int>& region) {
    const BcGrayPixels gray(image);
    blockColumns_ = (region.width + blockSize - 1) / blockSize;
    const int blockRows = (region.height + blockSize - 1) / blockSize;
    std::vector<Extremes> blocks(size_t(blockColumns_) * size_t(blockRows));
    for (int y = 0; y < region.height; ++y)
        for (int x = 0; x < region.width; ++x) {
            Extremes& block = blocks[size_t(y / blockSize) * size_t(blockColumns_) + size_t(x / blockSize)];
            const int value = gray(region.x + x, region.y + y);
            block.low = std::min(block.low, value);
            block.high = std::max(block.high, value);
        }
    thresholds_.assign(blocks.size(), -1);
    for (int row = 0; row < blockRows; ++row)
        for (int column = 0; column < blockColumns_; ++column) {
            Extremes around;
            for (int r = std::max(row - reach, 0); r <= std::min(row + reach, blockRows - 1); ++r)
                for (int c = std::max(column - reach, 0); c <= std::min(column + reach, blockColumns_ - 1); ++c) {
                    const Extremes& block = blocks[size_t(r) * size_t(blockColumns_) + size_t(c)];
                    around.low = std::min(around.low, block.low);
                    around.high = std::max(around.high, block.high);
                }
            if (around.high - around.low >= minimumContrast)
                thresholds_[size_t(row) * size_t(blockColumns_) + size_t(column)] = (around.low + around.high) / 2;
        }
}

bool BcEnlargedRegionBinarizer::binarize(const KbIImage& image, const KbRectangle<int>& region,
                                         zxing::BitMatrix& out) {
    const int w = std::max(region.width, 0) * scale;
    const int h = std::max(region.height, 0) * scale;
    out.resize(w, h);
    out.clear();
    if (region.width < 2 || region.height < 2)
        return false;
    computeThresholds(image, region);
    if (std::all_of(thresholds_.begin(), thresholds_.end(), [](int threshold) { return threshold < 0; }))
        return false;

    const BcGrayPixels gray(image);
    // Pixel centres stay centres: enlarged pixel k samples the region at k / 2 - 1 / 4, between
    // region pixels `first` and `first + 1` with `second` quarters of the latter; clamped at the edges.
    const auto source = [](int k, int size, int& first, int& second) {
        const bool even = k % 2 == 0;
        first = even ? k / 2 - 1 : k / 2;
        second = even ? 3 : 1;
        if (first < 0) {
            first = 0;
            second = 0;
        } else if (first > size - 2) {
            first = size - 2;
            second = 4;
        }
    };
    for (int y = 0; y < h; ++y) {
        int top = 0, below = 0;
        source(y, region.height, top, below);
        const int* rowThresholds = &thresholds_[size_t(y / scale / blockSize) * size_t(blockColumns_)];
        for (int x = 0; x < w; ++x) {
            const int threshold = rowThresholds[x / scale / blockSize];
            if (threshold < 0)
                continue;
            int left = 0, right = 0;
            source(x, region.width, left, right);
            const auto at = [&](int dx, int dy) { return int(gray(region.x + left + dx, region.y + top + dy)); };
            const int upper = (4 - right) * at(0, 0) + right * at(1, 0);
            const int lower = (4 - right) * at(0, 1) + right * at(1, 1);
            // In sixteenths of a grey level.
            if ((4 - below) * upper + below * lower <= 16 * threshold)
                out.set(x, y);
        }
    }
    return true;
}
