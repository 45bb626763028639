#include "readers/twod/dotcode/GreyDotCells.h"

#include "readers/twod/BcGrayView.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The cells round a cell that set its level: wide enough to hold dots and ground in
// any part of a symbol, narrow enough to follow the fading across it.
constexpr int window = 3;
// Below this difference between the dots' and the ground's levels, in grey levels, the
// window holds no dots.
constexpr float minContrast = 12;

} // namespace

void kbMarkGreyDots(const KbImageGray8U& image, const KbMatrix<BcFitGridOnPoints::PointInfo>& cells,
                    const KbRectangle<int>& r, bool darkDots, KbBitMatrix& marks) {
    if (marks.width != int(cells.cols()) || marks.height != int(cells.rows()))
        marks = KbBitMatrix(int(cells.cols()), int(cells.rows()));
    std::fill(marks.bits.begin(), marks.bits.end(), 0u);
    if (r.width <= 0 || r.height <= 0)
        return;
    // Ink per cell (darkness for dark dots), negative where the cell lies off the picture.
    const int columns = int(cells.cols()), rows = int(cells.rows());
    const int left = std::max(r.x - window, 0), top = std::max(r.y - window, 0);
    const int right = std::min(r.x + r.width + window, columns), bottom = std::min(r.y + r.height + window, rows);
    const int w = right - left, h = bottom - top;
    if (w <= 0 || h <= 0)
        return;
    std::vector<float> ink(size_t(w) * size_t(h), -1);
    for (int row = top; row < bottom; ++row)
        for (int c = left; c < right; ++c) {
            const BcFitGridOnPoints::PointInfo& info = cells(size_t(row), size_t(c));
            // Predictions are pixel indices; the grey is looked up at pixel edges.
            const float grey = bcGrayAt(image, {info.predictedX + 0.5f, info.predictedY + 0.5f});
            if (grey >= 0)
                ink[size_t(row - top) * size_t(w) + size_t(c - left)] = darkDots ? 255 - grey : grey;
        }
    std::vector<float> dots;
    for (int row = r.y; row < r.y + r.height; ++row)
        for (int c = r.x; c < r.x + r.width; ++c) {
            if (row < 0 || c < 0 || row >= rows || c >= columns || !BcFitGridOnPoints::isDotCell(c, row))
                continue;
            const float own = ink[size_t(row - top) * size_t(w) + size_t(c - left)];
            if (own < 0)
                continue;
            float groundSum = 0;
            int groundCount = 0;
            dots.clear();
            for (int y = std::max(row - window, top); y < std::min(row + window + 1, bottom); ++y)
                for (int x = std::max(c - window, left); x < std::min(c + window + 1, right); ++x) {
                    const float v = ink[size_t(y - top) * size_t(w) + size_t(x - left)];
                    if (v < 0)
                        continue;
                    if (BcFitGridOnPoints::isDotCell(x, y)) {
                        dots.push_back(v);
                    } else {
                        groundSum += v;
                        ++groundCount;
                    }
                }
            if (groundCount == 0 || dots.empty())
                continue;
            // About half a symbol's dot cells hold a dot: the inkier half gives the dots' level.
            const auto half = dots.begin() + std::ptrdiff_t(dots.size() / 2);
            std::nth_element(dots.begin(), half, dots.end());
            float dotSum = 0;
            for (auto it = half; it != dots.end(); ++it)
                dotSum += *it;
            const float dotLevel = dotSum / float(dots.end() - half);
            const float ground = groundSum / float(groundCount);
            if (dotLevel - ground >= minContrast && own > (dotLevel + ground) / 2)
                marks.set(c, row);
        }
}
