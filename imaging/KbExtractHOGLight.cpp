#include "imaging/KbExtractHOGLight.h"

#include <cmath>
#include <limits>
#include <vector>

uint64_t KbExtractHOGLight::cellsAlong(uint64_t pixels) const {
    if (pixels == 0 || cellSize_ == 0)
        return 0;
    return static_cast<uint64_t>(std::ceil(static_cast<float>(pixels - 1) / static_cast<float>(cellSize_)));
}

uint64_t KbExtractHOGLight::descriptorSize() const {
    return (binCount_ + uint64_t{1}) * cellsAlong(gradients_->width) * cellsAlong(gradients_->height);
}

bool KbExtractHOGLight::run() {
    const uint64_t width = gradients_->width;
    const uint64_t height = gradients_->height;
    if (binCount_ == 0 || cellSize_ == 0 || gradients_->size() < width * height)
        return false;
    const int binCount = binCount_;
    KbDescriptorHog& out = *output_;
    out.resize(descriptorSize());
    out.cellsX = cellsAlong(width);
    out.cellsY = cellsAlong(height);
    out.cellLength = binCount_ + uint64_t{1};
    out.layout = KbHogLayout::Interleaved;
    out.cellSize = cellSize_;

    std::vector<float> bins(binCount_);
    float* cell = out.data();
    for (uint64_t cy = 0; cy < out.cellsY; ++cy) {
        const KbHogSpan rows = kbHogSpan(cy, cellSize_, height);
        for (uint64_t cx = 0; cx < out.cellsX; ++cx, cell += out.cellLength) {
            const KbHogSpan columns = kbHogSpan(cx, cellSize_, width);
            std::fill(bins.begin(), bins.end(), 0.0f);
            float total = 0.0f;
            for (uint64_t y = rows.begin; y < rows.end; ++y) {
                const KbGradient* row = gradients_->data() + y * width;
                for (uint64_t x = columns.begin; x < columns.end; ++x) {
                    // Flat pixels, most of a frame, would only add zeros.
                    if (row[x].magnitude == 0.0f)
                        continue;
                    bins[static_cast<size_t>(binOf(row[x].angle, binCount))] += row[x].magnitude;
                    total += row[x].magnitude;
                }
            }
            const bool normalized = normalize_ != 0 && total > std::numeric_limits<float>::epsilon();
            for (int k = 0; k < binCount; ++k)
                cell[k] = normalized ? bins[static_cast<size_t>(k)] / total : bins[static_cast<size_t>(k)];
            cell[binCount] = total / static_cast<float>(rows.length() * columns.length());
        }
    }
    return true;
}
