/*
 * Merges blocks of fine cells into coarse ones, averaging the bins weighted by each cell's
 * magnitude, which is stored as the last value of the cell. The result is built in a separate
 * descriptor, then moved to the output or copied over the input when both are the same object.
 */
#include "imaging/KbAggregateHog.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// Rounds up, so 10 cells by 4 give 9 / 4 + 1 = 3. Zero is handled apart because fine - 1 would
// wrap around.
uint64_t coarseCount(uint64_t fine, uint64_t factor) { return fine == 0 ? 0 : (fine - 1) / factor + 1; }

}  // namespace

bool KbAggregateHog::aggregate(const KbDescriptorHog& input, KbDescriptorHog& output) const {
    if (factor_ == 0 || input.cellLength == 0)
        return false;
    const uint64_t length = input.cellLength;
    const uint64_t bins = length - 1;
    KbDescriptorHog coarse(length, coarseCount(input.cellsX, factor_), coarseCount(input.cellsY, factor_));
    // The write pointer advances by one whole cell at a time, so the layout must keep a cell's
    // values together.
    coarse.layout = KbHogLayout::Interleaved;
    coarse.cellSize = factor_ * input.cellSize;

    float* cell = coarse.data();
    for (uint64_t y = 0; y < coarse.cellsY; ++y) {
        const KbHogSpan rows = kbHogSpan(y, factor_, input.cellsY);
        for (uint64_t x = 0; x < coarse.cellsX; ++x, cell += length) {
            const KbHogSpan columns = kbHogSpan(x, factor_, input.cellsX);
            std::fill_n(cell, length, 0.0f);
            float weight = 0.0f;
            for (uint64_t fy = rows.begin; fy < rows.end; ++fy)
                for (uint64_t fx = columns.begin; fx < columns.end; ++fx) {
                    const uint64_t c = fx + fy * input.cellsX;
                    const float magnitude = input.value(c, bins);
                    // Strong cells count for more: bin values 1 and 0 with magnitudes 3 and 1 give
                    // 3 / 4 = 0.75.
                    for (uint64_t k = 0; k < bins; ++k)
                        cell[k] += input.value(c, k) * magnitude;
                    weight += magnitude;
                }
            // A block with almost no gradient keeps its near-zero sums instead of dividing by
            // zero.
            if (weight > std::numeric_limits<float>::epsilon())
                for (uint64_t k = 0; k < bins; ++k)
                    cell[k] /= weight;
            // The plain mean over the cells covered, so a smaller block at the border is not
            // diluted.
            cell[bins] = weight / static_cast<float>(rows.length() * columns.length());
        }
    }

    if (&output != &input) {
        output = std::move(coarse);
        return true;
    }
    // In place: the fine values were all read above, so the coarse ones may
    // overwrite the front of the buffer.
    std::copy(coarse.begin(), coarse.end(), output.begin());
    // cellLength needs no update, since the coarse descriptor was created with the same length.
    output.layout = coarse.layout;
    output.cellsX = coarse.cellsX;
    output.cellsY = coarse.cellsY;
    output.cellSize = coarse.cellSize;
    return true;
}
