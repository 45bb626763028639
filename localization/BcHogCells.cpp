/*
 * Turns signed gradient images into an angle and magnitude per pixel, gathers those into square
 * cells, and averages one direction per cell. The field is built first, the fine grid from the
 * field, and a coarser grid from the fine one. A coarser grid still counts its cellSize in field
 * pixels, so at() can look up the pixels under either. The averaging class borrows field and grid,
 * and both must outlive its use.
 */
#include "localization/BcHogCells.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr float kPi = 3.1415927f;
// Signed 8-bit differences are halved; this maps their length back to 0..255.
constexpr float kMagnitudeScale = 255.0f / 127.0f;

// Columns [begin, end) of cell c of side s in a field of the given extent.
std::pair<int, int> cellSpan(int c, int s, int extent) {
    return {std::min(extent, c * s), std::min(extent, c * s + s)};
}

// Rounds to the nearest bin, so bin k is centred on k * pi / bins and opposite directions share a
// bin. With 10 bins an angle of 3.1 gives 9.87, rounds to 10, and the modulo puts it in bin 0.
int binOf(float angle, int bins) {
    const float folded = angle < 0.0f ? angle + kPi : angle;
    return static_cast<int>(std::lround(bins * folded / kPi)) % bins;
}

}  // namespace

void bcComputeGradientField(const KbImageGray8S& gradientY, const KbImageGray8S& gradientX, BcGradientField& field) {
    field.width = gradientY.width();
    field.height = gradientY.height();
    field.pixels.resize(static_cast<size_t>(field.width) * field.height);
    for (int y = 0; y < field.height; ++y) {
        const int8_t* rowY = gradientY.samples() + gradientY.pixelOffset(0, y);
        const int8_t* rowX = gradientX.samples() + gradientX.pixelOffset(0, y);
        BcGradientField::Gradient* out = &field.pixels[static_cast<size_t>(y) * field.width];
        for (int x = 0; x < field.width; ++x) {
            const float gy = rowY[x];
            const float gx = rowX[x];
            out[x].angle = (gy == 0.0f && gx == 0.0f) ? 0.0f : std::atan2(gy, gx);
            out[x].magnitude = std::sqrt(gx * gx + gy * gy) * kMagnitudeScale;
        }
    }
}

void bcExtractHogGrid(const BcGradientField& field, int bins, int cellSize, BcHogGrid& grid) {
    // Counting from width - 1, 18 columns in cells of 8 make 3 cells, the last 2 columns wide; 17
    // columns make 2 cells, and column 16 belongs to none.
    grid.cellsX = static_cast<int>(std::ceil(static_cast<float>(std::max(0, field.width - 1)) / cellSize));
    grid.cellsY = static_cast<int>(std::ceil(static_cast<float>(std::max(0, field.height - 1)) / cellSize));
    grid.cellLength = bins + 1;
    grid.cellSize = cellSize;
    grid.values.assign(static_cast<size_t>(grid.cellsX) * grid.cellsY * grid.cellLength, 0.0f);
    for (int cy = 0; cy < grid.cellsY; ++cy) {
        const auto [top, bottom] = cellSpan(cy, cellSize, field.height);
        for (int cx = 0; cx < grid.cellsX; ++cx) {
            const auto [left, right] = cellSpan(cx, cellSize, field.width);
            float* cell = grid.values.data() + (static_cast<size_t>(cy) * grid.cellsX + cx) * grid.cellLength;
            float total = 0.0f;
            for (int y = top; y < bottom; ++y)
                for (int x = left; x < right; ++x) {
                    const BcGradientField::Gradient& g = field.at(x, y);
                    cell[binOf(g.angle, bins)] += g.magnitude;
                    total += g.magnitude;
                }
            // A cell without gradient keeps an all-zero histogram instead of dividing by zero.
            if (total > FLT_EPSILON)
                for (int k = 0; k < bins; ++k)
                    cell[k] /= total;
            const int area = (right - left) * (bottom - top);
            cell[bins] = area > 0 ? total / static_cast<float>(area) : 0.0f;
        }
    }
}

void bcAggregateHogGrid(const BcHogGrid& fine, int factor, BcHogGrid& coarse) {
    // Division rounded up in integers: 5 fine cells at factor 2 give 4 / 2 + 1 = 3. Zero is
    // handled apart because the formula would yield 1 for factors above 1.
    coarse.cellsX = fine.cellsX == 0 ? 0 : (fine.cellsX - 1) / factor + 1;
    coarse.cellsY = fine.cellsY == 0 ? 0 : (fine.cellsY - 1) / factor + 1;
    coarse.cellLength = fine.cellLength;
    coarse.cellSize = fine.cellSize * factor;
    coarse.values.assign(static_cast<size_t>(coarse.cellsX) * coarse.cellsY * coarse.cellLength, 0.0f);
    const int bins = fine.bins();
    for (int cy = 0; cy < coarse.cellsY; ++cy) {
        const auto [top, bottom] = cellSpan(cy, factor, fine.cellsY);
        for (int cx = 0; cx < coarse.cellsX; ++cx) {
            const auto [left, right] = cellSpan(cx, factor, fine.cellsX);
            float* out = coarse.values.data() + (static_cast<size_t>(cy) * coarse.cellsX + cx) * coarse.cellLength;
            float weight = 0.0f;
            for (int y = top; y < bottom; ++y)
                for (int x = left; x < right; ++x) {
                    const float* in = fine.cell(x, y);
                    // Fine histograms are normalized, so the magnitude restores their weight. Two
                    // cells of magnitude 30 and 10 with shares 1 and 0 in a bin give 30 / 40 =
                    // 0.75 there and a block magnitude of 40 / 2 = 20.
                    const float w = in[bins];
                    for (int k = 0; k < bins; ++k)
                        out[k] += in[k] * w;
                    weight += w;
                }
            if (weight > FLT_EPSILON)
                for (int k = 0; k < bins; ++k)
                    out[k] /= weight;
            out[bins] = weight / static_cast<float>((right - left) * (bottom - top));
        }
    }
}

void BcCellAverageGradients::setInput(const BcGradientField* field, const BcHogGrid* grid) {
    field_ = field;
    grid_ = grid;
    cache_.assign(static_cast<size_t>(grid->cellsX) * grid->cellsY, Entry{});
}

// Cached entries stay as they are, so set the fold before the first at() on an input; otherwise
// angles of two periods mix.
void BcCellAverageGradients::setFold(int fold) {
    fold_ = fold;
    period_ = kPi / static_cast<float>(fold);
}

int BcCellAverageGradients::angleToBin(float& angle, int n) const {
    while (angle > period_)
        angle -= period_;
    // An angle equal to the period rounds to n, which the modulo makes bin 0. Negative angles must
    // be lifted by the caller, as at() does.
    return static_cast<int>(std::lround(static_cast<float>(n) * angle / period_)) % n;
}

void BcCellAverageGradients::wrapBorderAngle(float& angle, int peakBin, int n, int margin) const {
    if ((peakBin < margin || n - 1 - peakBin < margin) && angle > period_ / 2.0f)
        angle -= period_;
}

const BcCellAverageGradients::Entry& BcCellAverageGradients::at(int cellX, int cellY) {
    Entry& entry = cache_[static_cast<size_t>(cellY) * grid_->cellsX + cellX];
    if (entry.computed)
        return entry;
    const int n = grid_->bins();
    const int m = std::max(1, n / fold_);
    std::vector<float> folded(grid_->cell(cellX, cellY), grid_->cell(cellX, cellY) + m);
    // Bins one period apart describe the same folded direction: with 10 bins and fold 2, bins 2
    // and 7 both count for 2.
    for (int i = m; i < n; ++i)
        folded[i % m] += grid_->cell(cellX, cellY)[i];
    int peak = 0;
    for (int i = 0; i < m; ++i)
        if (folded[i] >= folded[peak])
            peak = i;
    const int s = grid_->cellSize;
    const auto [top, bottom] = cellSpan(cellY, s, field_->height);
    const auto [left, right] = cellSpan(cellX, s, field_->width);
    float weight = 0.0f;
    float sum = 0.0f;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const BcGradientField::Gradient& g = field_->at(x, y);
            float theta = g.angle < 0.0f ? g.angle + kPi : g.angle;
            const int bin = angleToBin(theta, m);
            int distance = std::abs(bin - peak);
            // Bins form a ring: of 10, bins 9 and 0 are 1 apart, not 9.
            if (distance > m / 2)
                distance = m - distance;
            if (distance >= 3)
                continue;
            wrapBorderAngle(theta, peak, m, 2);
            weight += g.magnitude;
            sum += theta * g.magnitude;
        }
    float mean = weight != 0.0f ? sum / weight : 0.0f;
    // Wrapped angles can pull the mean below zero; it returns to [0, period), and a sum that
    // rounds up to the period itself becomes 0.
    if (mean < 0.0f)
        mean += period_;
    if (mean == period_)
        mean = 0.0f;
    entry = Entry{true, mean, weight};
    return entry;
}
