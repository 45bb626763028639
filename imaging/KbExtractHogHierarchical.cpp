/*
 * Builds HOG grids for several cell sizes while reading the gradients as seldom as it can. The
 * sizes are sorted, and each level is either computed by KbExtractHOGLight or summed from the
 * nearest finer level whose cell size divides its own. The levels hold raw bins until the last one
 * is built, because coarser levels add up finer ones; only then are the histograms normalised.
 */
#include "imaging/KbExtractHogHierarchical.h"

#include "imaging/KbExtractHOGLight.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <utility>

namespace {

constexpr float kEmpty = std::numeric_limits<float>::epsilon();

// Divides the bins of every cell by their sum, or zeroes them when the cell is empty.
void normalizeCells(KbDescriptorHog& grid) {
    // The last entry of a cell is its mean magnitude, which stays as it is.
    const uint64_t bins = grid.cellLength - 1;
    for (uint64_t c = 0; c < grid.cellCount(); ++c) {
        float* cell = grid.data() + c * grid.cellLength;
        // Summed before the loop, as the division overwrites the bins.
        const float sum = std::accumulate(cell, cell + bins, 0.0f);
        for (uint64_t k = 0; k < bins; ++k)
            cell[k] = sum > kEmpty ? cell[k] / sum : 0.0f;
    }
}

}  // namespace

KbExtractHogHierarchical::KbExtractHogHierarchical(const KbDescriptorGradient* gradients, uint16_t binCount,
                                                   std::vector<uint16_t> cellSizes)
    : gradients_(gradients), binCount_(binCount), cellSizes_(std::move(cellSizes)) {}

bool KbExtractHogHierarchical::hasValidParameters() const {
    // A cell size of 0 would make run take a remainder by zero.
    return binCount_ > 0 && std::find(cellSizes_.begin(), cellSizes_.end(), 0) == cellSizes_.end();
}

// Each coarse cell sums the raw bins of its block and averages the block's
// magnitude entries.
void KbExtractHogHierarchical::sumFinerLevel(const KbDescriptorHog& fine, uint64_t factor,
                                             KbDescriptorHog& coarse) const {
    const uint64_t bins = binCount_;
    float* cell = coarse.data();
    for (uint64_t y = 0; y < coarse.cellsY; ++y) {
        const KbHogSpan rows = kbHogSpan(y, factor, fine.cellsY);
        for (uint64_t x = 0; x < coarse.cellsX; ++x, cell += coarse.cellLength) {
            const KbHogSpan columns = kbHogSpan(x, factor, fine.cellsX);
            std::fill_n(cell, coarse.cellLength, 0.0f);
            for (uint64_t fy = rows.begin; fy < rows.end; ++fy)
                for (uint64_t fx = columns.begin; fx < columns.end; ++fx) {
                    const float* source = fine.data() + (fx + fy * fine.cellsX) * fine.cellLength;
                    // The bound includes index bins, the magnitude entry, so that one is summed
                    // too and divided after the loops.
                    for (uint64_t k = 0; k <= bins; ++k)
                        cell[k] += source[k];
                }
            // Each fine cell counts equally, whatever its pixel count: means of 1, 2, 3 and 6 give
            // 12 / 4 = 3.
            cell[bins] /= static_cast<float>(std::max<uint64_t>(1, rows.length() * columns.length()));
        }
    }
}

bool KbExtractHogHierarchical::run() {
    if (!hasValidParameters())
        return false;
    // Sources must be built before the levels that use them, so the sizes have to ascend;
    // cellSizes() returns this sorted order, matching descriptors().
    std::sort(cellSizes_.begin(), cellSizes_.end());
    descriptors_.resize(cellSizes_.size());
    for (size_t i = 0; i < cellSizes_.size(); ++i) {
        const uint16_t size = cellSizes_[i];
        size_t finer = i;
        // For sizes 4, 6, 8, 12, the level of 12 skips 8 and stops at 6, the level of 8 uses 4,
        // and 6 finds no divisor and reads the gradients. A repeated size finds its twin and
        // copies it with factor 1.
        while (finer > 0 && size % cellSizes_[finer - 1] != 0)
            --finer;
        if (finer == 0) {
            // The final 0 turns normalisation off, since coarser levels need the raw bins.
            KbExtractHOGLight(gradients_, binCount_, size, &descriptors_[i], 0).run();
            continue;
        }
        const KbDescriptorHog& source = descriptors_[finer - 1];
        const uint64_t factor = size / source.cellSize;
        KbDescriptorHog& level = descriptors_[i];
        level.cellLength = binCount_ + uint64_t{1};
        // Division rounded up, so leftover fine cells get a coarse cell: 9 cells with factor 2
        // give 8 / 2 + 1 = 5. The test for 0 keeps 0 - 1 from wrapping around.
        level.cellsX = source.cellsX == 0 ? 0 : (source.cellsX - 1) / factor + 1;
        level.cellsY = source.cellsY == 0 ? 0 : (source.cellsY - 1) / factor + 1;
        level.resize(level.cellLength * level.cellCount());
        level.layout = KbHogLayout::Interleaved;
        level.cellSize = size;
        sumFinerLevel(source, factor, level);
    }
    for (KbDescriptorHog& level : descriptors_)
        normalizeCells(level);
    return true;
}
