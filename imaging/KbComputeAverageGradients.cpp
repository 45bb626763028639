#include "imaging/KbComputeAverageGradients.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr float kPi = 3.1415927f;
// Pixels whose bin is this far from the peak or further belong to another edge.
constexpr int kMaxBinDistance = 3;

}  // namespace

void KbComputeAverageGradients::setInput(const KbDescriptorGradient* gradients, const KbDescriptorHog* hog) {
    gradients_ = gradients;
    hog_ = hog;
    cache_.assign(hog->cellCount(), Entry{});
}

KbComputeAverageGradients::Entry KbComputeAverageGradients::compute(uint64_t cellX, uint64_t cellY) const {
    KbVector<float> cell;
    hog_->getCell(cellX, cellY, cell);
    const int bins = static_cast<int>(orientationBinCount());
    const int folded = bins / static_cast<int>(fold);
    if (folded <= 0)
        return {true, 0.0f, 0.0f};
    for (int i = folded; i < bins; ++i)
        cell[static_cast<size_t>(i % folded)] += cell[static_cast<size_t>(i)];
    // Ties go to the higher bin, so an empty histogram peaks in its last bin.
    int peak = 0;
    for (int i = 1; i < folded; ++i)
        if (cell[static_cast<size_t>(i)] >= cell[static_cast<size_t>(peak)])
            peak = i;
    const bool peakNearWrap = peak <= 1 || peak >= folded - 2;

    const KbHogSpan columns = kbHogSpan(cellX, hog_->cellSize, gradients_->width);
    const KbHogSpan rows = kbHogSpan(cellY, hog_->cellSize, gradients_->height);
    float weight = 0.0f;
    float sum = 0.0f;
    for (uint64_t y = rows.begin; y < rows.end; ++y)
        for (uint64_t x = columns.begin; x < columns.end; ++x) {
            const KbGradient& g = gradients_->at(x, y);
            float theta = g.angle < 0.0f ? g.angle + kPi : g.angle;
            int bin = 0;
            angleToBin(theta, bin, folded);
            const int u = std::abs(bin - peak);
            const int distance = u > folded / 2 ? folded - u : u;
            if (distance >= kMaxBinDistance)
                continue;
            if (theta > period / 2 && peakNearWrap)
                theta -= period;
            weight += g.magnitude;
            sum += theta * g.magnitude;
        }
    float mean = weight != 0.0f ? sum / weight : 0.0f;
    if (mean < 0.0f)
        mean += period;
    if (mean == period)
        mean = 0.0f;
    return {true, mean, weight};
}
