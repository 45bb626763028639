#include "imaging/KbComputeAverageGradients.h"

#include <bit>
#include <cmath>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr float kPi = 3.1415927f;
// Pixels whose bin is this far from the peak or further belong to another edge.
constexpr int kMaxBinDistance = 3;

#if defined(__SSE2__)
// Four gradients' shares of compute's sums, with its arithmetic lane by lane: each one's
// magnitude and angle times magnitude. Gives the lanes whose bins lie near enough the peak as
// bits, or -1 where a bin falls outside 0..binCount, which compute then takes one at a time.
int weighFour(const KbGradient* gradients, float period, int peak, int binCount, bool peakNearWrap, float* weights,
              float* moments) {
    static_assert(sizeof(KbGradient) == 2 * sizeof(float), "gradients are read as pairs of floats");
    const __m128 first = _mm_loadu_ps(&gradients[0].angle);
    const __m128 second = _mm_loadu_ps(&gradients[2].angle);
    const __m128 angle = _mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 magnitude = _mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1));
    const __m128 periods = _mm_set1_ps(period);
    const __m128 negative = _mm_cmplt_ps(angle, _mm_setzero_ps());
    __m128 theta = _mm_or_ps(_mm_and_ps(negative, _mm_add_ps(angle, _mm_set1_ps(kPi))), _mm_andnot_ps(negative, angle));
    // angleToBin's reduction; a lane no longer above the period loses nothing more.
    for (__m128 over = _mm_cmpgt_ps(theta, periods); _mm_movemask_ps(over) != 0; over = _mm_cmpgt_ps(theta, periods))
        theta = _mm_sub_ps(theta, _mm_and_ps(over, periods));
    const __m128i count = _mm_set1_epi32(binCount);
    __m128i bin = kbRoundHalfAway4(_mm_div_ps(_mm_mul_ps(_mm_set1_ps(static_cast<float>(binCount)), theta), periods));
    if (_mm_movemask_epi8(_mm_or_si128(_mm_cmplt_epi32(bin, _mm_setzero_si128()), _mm_cmpgt_epi32(bin, count))) != 0)
        return -1;
    bin = _mm_andnot_si128(_mm_cmpeq_epi32(bin, count), bin);
    const __m128i difference = _mm_sub_epi32(bin, _mm_set1_epi32(peak));
    const __m128i sign = _mm_srai_epi32(difference, 31);
    const __m128i u = _mm_sub_epi32(_mm_xor_si128(difference, sign), sign);
    const __m128i wraps = _mm_cmpgt_epi32(u, _mm_set1_epi32(binCount / 2));
    const __m128i distance = _mm_or_si128(_mm_and_si128(wraps, _mm_sub_epi32(count, u)), _mm_andnot_si128(wraps, u));
    const int near = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmplt_epi32(distance, _mm_set1_epi32(kMaxBinDistance))));
    if (peakNearWrap)
        theta = _mm_sub_ps(theta, _mm_and_ps(_mm_cmpgt_ps(theta, _mm_set1_ps(period / 2)), periods));
    _mm_store_ps(weights, magnitude);
    _mm_store_ps(moments, _mm_mul_ps(theta, magnitude));
    return near;
}
#endif

}  // namespace

void KbComputeAverageGradients::setInput(const KbDescriptorGradient* gradients, const KbDescriptorHog* hog) {
    gradients_ = gradients;
    hog_ = hog;
    cache_.assign(hog->cellCount(), Entry{});
}

KbComputeAverageGradients::Entry KbComputeAverageGradients::compute(uint64_t cellX, uint64_t cellY) {
    const int bins = static_cast<int>(orientationBinCount());
    const int folded = bins / static_cast<int>(fold);
    if (folded <= 0)
        return {true, 0.0f, 0.0f};
    std::vector<float>& cell = cellBins_;
    cell.resize(static_cast<size_t>(bins));
    const uint64_t c = cellX + cellY * hog_->cellsX;
    for (int i = 0; i < bins; ++i)
        cell[static_cast<size_t>(i)] = hog_->value(c, static_cast<uint64_t>(i));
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
    const auto add = [&](const KbGradient& g) {
        float theta = g.angle < 0.0f ? g.angle + kPi : g.angle;
        int bin = 0;
        angleToBin(theta, bin, folded);
        const int u = std::abs(bin - peak);
        const int distance = u > folded / 2 ? folded - u : u;
        if (distance >= kMaxBinDistance)
            return;
        if (theta > period / 2 && peakNearWrap)
            theta -= period;
        weight += g.magnitude;
        sum += theta * g.magnitude;
    };
    for (uint64_t y = rows.begin; y < rows.end; ++y) {
        const KbGradient* row = &gradients_->at(0, y);
        uint64_t x = columns.begin;
#if defined(__SSE2__)
        for (; x + 4 <= columns.end; x += 4) {
            alignas(16) float weights[4];
            alignas(16) float moments[4];
            const int near = weighFour(row + x, period, peak, folded, peakNearWrap, weights, moments);
            if (near < 0) {
                for (uint64_t k = 0; k < 4; ++k)
                    add(row[x + k]);
                continue;
            }
            // The near pixels in their order, as add takes them: the same sums.
            for (int lanes = near; lanes != 0; lanes &= lanes - 1) {
                const int k = std::countr_zero(static_cast<unsigned>(lanes));
                weight += weights[k];
                sum += moments[k];
            }
        }
#endif
        for (; x < columns.end; ++x)
            add(row[x]);
    }
    float mean = weight != 0.0f ? sum / weight : 0.0f;
    if (mean < 0.0f)
        mean += period;
    if (mean == period)
        mean = 0.0f;
    return {true, mean, weight};
}
