#include "readers/twod/BcEnlargedRegionBinarizer.h"

#include "base/KbImageGray8U.h"
#include "readers/twod/BitMatrix.h"

#include <algorithm>

bool BcEnlargedRegionBinarizer::binarize(const KbIImage& image, const KbRectangle<int>& region,
                                         zxing::BitMatrix& out) {
    const int w = region.width * scale;
    const int h = region.height * scale;
    if (region.width < 2 || region.height < 2) {
        out.resize(std::max(w, 0), std::max(h, 0));
        out.clear();
        return false;
    }
    enlarged_.resize(size_t(w) * size_t(h));
    const BcGrayPixels gray(image);
    // Pixel centres stay centres: enlarged pixel k samples the region at k / 2 - 1 / 4, between
    // source pixels `first` and `first + 1` with `second` quarters of the latter; the edges are clamped.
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
        for (int x = 0; x < w; ++x) {
            int left = 0, right = 0;
            source(x, region.width, left, right);
            const auto at = [&](int dx, int dy) { return int(gray(region.x + left + dx, region.y + top + dy)); };
            const int upper = (4 - right) * at(0, 0) + right * at(1, 0);
            const int lower = (4 - right) * at(0, 1) + right * at(1, 1);
            enlarged_[size_t(y) * size_t(w) + size_t(x)] = (unsigned char)(((4 - below) * upper + below * lower + 8) / 16);
        }
    }
    KbImageGray8U view(enlarged_.data(), w, h, false);
    return thresholds_.binarize(view, {0, 0, w, h}, out);
}
