/*
 * Turns a gradient grid into one level of HOG cells, stored row by row with each cell's bins
 * followed by its mean magnitude. For each cell, run walks the pixel rows of its span, adds
 * magnitudes to the bins, and then writes the bins, normalised or raw, to the output. With SSE2
 * the pixels go four at a time through binsOfFour; leftover pixels, and groups it declines, go
 * through binOf one by one. Both paths add in pixel order, so the float sums agree.
 */
#include "imaging/KbExtractHOGLight.h"

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)
// binOf of four gradients with its arithmetic lane by lane, and their magnitudes. Gives the
// lanes that are not flat as bits, or -1, with nothing written, where an angle gives a bin
// past binCount, which binOf folds one gradient at a time.
int binsOfFour(const KbGradient* gradients, int binCount, int32_t* bins, float* magnitudes) {
    static_assert(sizeof(KbGradient) == 2 * sizeof(float), "gradients are read as pairs of floats");
    constexpr float pi = 3.1415927f;
    const __m128 first = _mm_loadu_ps(&gradients[0].angle);
    const __m128 second = _mm_loadu_ps(&gradients[2].angle);
    // Each load holds angle, magnitude, angle, magnitude; picking elements 1 and 3 of both gives
    // the four magnitudes in pixel order.
    const __m128 magnitude = _mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1));
    const __m128 flat = _mm_cmpeq_ps(magnitude, _mm_setzero_ps());
    // Bit k is set when gradient k has a magnitude other than 0.
    const int steep = ~_mm_movemask_ps(flat) & 0xF;
    if (steep == 0)
        return 0;
    const __m128 angle = _mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0));
    // binOf's pi times 0 or 1 is 0 or pi.
    const __m128 folded = _mm_add_ps(angle, _mm_and_ps(_mm_cmplt_ps(angle, _mm_setzero_ps()), _mm_set1_ps(pi)));
    const __m128i count = _mm_set1_epi32(binCount);
    __m128i bin =
        kbRoundHalfAway4(_mm_div_ps(_mm_mul_ps(_mm_set1_ps(static_cast<float>(binCount)), folded), _mm_set1_ps(pi)));
    // Clears the bin of flat lanes, so that their angle cannot force the fallback, and turns
    // binCount into bin 0. With 8 bins, an angle of pi gives 8 and so bin 0, while -pi/2 folds to
    // pi/2 and gives bin 4.
    bin = _mm_andnot_si128(_mm_or_si128(_mm_castps_si128(flat), _mm_cmpeq_epi32(bin, count)), bin);
    if (_mm_movemask_epi8(_mm_or_si128(_mm_cmplt_epi32(bin, _mm_setzero_si128()), _mm_cmpgt_epi32(bin, count))) != 0)
        return -1;
    // The aligned stores need 16-byte aligned arrays, as run declares them.
    _mm_store_si128(reinterpret_cast<__m128i*>(bins), bin);
    _mm_store_ps(magnitudes, magnitude);
    return steep;
}
#endif

}  // namespace

uint64_t KbExtractHOGLight::cellsAlong(uint64_t pixels) const {
    // Without this test, pixels - 1 would wrap around for 0 pixels.
    if (pixels == 0 || cellSize_ == 0)
        return 0;
    // With cells of 8, 65 pixels give ceil(64 / 8) = 8 cells and 66 give 9.
    return static_cast<uint64_t>(std::ceil(static_cast<float>(pixels - 1) / static_cast<float>(cellSize_)));
}

uint64_t KbExtractHOGLight::descriptorSize() const {
    return (binCount_ + uint64_t{1}) * cellsAlong(gradients_->width) * cellsAlong(gradients_->height);
}

bool KbExtractHOGLight::run() {
    const uint64_t width = gradients_->width;
    const uint64_t height = gradients_->height;
    // Checked before the output is touched, and what keeps the row pointers below inside the grid.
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
            // The buffer is shared by all cells, so it must be cleared for each one.
            std::fill(bins.begin(), bins.end(), 0.0f);
            float total = 0.0f;
            const auto add = [&](const KbGradient& g) {
                // Flat pixels, most of a clean frame, would only add zeros.
                if (g.magnitude == 0.0f)
                    return;
                bins[static_cast<size_t>(binOf(g.angle, binCount))] += g.magnitude;
                total += g.magnitude;
            };
            for (uint64_t y = rows.begin; y < rows.end; ++y) {
                const KbGradient* row = gradients_->data() + y * width;
                uint64_t x = columns.begin;
#if defined(__SSE2__)
                // Written as x + 4 because columns.end - 4 would wrap around for an end below 4.
                for (; x + 4 <= columns.end; x += 4) {
                    alignas(16) int32_t pixelBins[4];
                    alignas(16) float magnitudes[4];
                    const int steep = binsOfFour(row + x, binCount, pixelBins, magnitudes);
                    if (steep < 0) {
                        for (uint64_t k = 0; k < 4; ++k)
                            add(row[x + k]);
                        continue;
                    }
                    // The steep pixels in their order, as add takes them: the same sums.
                    for (int lanes = steep; lanes != 0; lanes &= lanes - 1) {
                        // The lowest set bit is the next steep lane, and the loop step clears it:
                        // a mask of 1010 in binary visits lane 1, then lane 3.
                        const int k = std::countr_zero(static_cast<unsigned>(lanes));
                        bins[static_cast<size_t>(pixelBins[k])] += magnitudes[k];
                        total += magnitudes[k];
                    }
                }
#endif
                for (; x < columns.end; ++x)
                    add(row[x]);
            }
            // A cell with almost no magnitude keeps its raw bins, which avoids dividing by a total
            // of 0.
            const bool normalized = normalize_ != 0 && total > std::numeric_limits<float>::epsilon();
            for (int k = 0; k < binCount; ++k)
                cell[k] = normalized ? bins[static_cast<size_t>(k)] / total : bins[static_cast<size_t>(k)];
            // Divided by the pixels of the cell's actual span, flat ones included, and unaffected
            // by normalize.
            cell[binCount] = total / static_cast<float>(rows.length() * columns.length());
        }
    }
    return true;
}
