/*
 * Finds where a short pattern fits best along a signal, by normalised correlation of two pairs or
 * by the sum of absolute differences. Both classes keep pointers to the caller's vectors; a run
 * stores scores and shifts in the object, and getDistance and getShift only read them, so a run
 * has to come first. A processor check made once chooses between vectorised and plain forms, and
 * hasValidParameters repeats the work in the plain form and compares it with the stored result. In
 * run, correlatePair searches each correlation pair on its own, while runJoint moves both pairs
 * together through RollingWindow.
 */
#include "localization/BcVectorDistance.h"

#include "base/KbByteKernels.h"
#include "base/KbCpu.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Whether run takes the vectorised forms; the plain forms define their results.
const bool vectorisedForms =
#if defined(__SSE2__)
    kbHasSse2();
#else
    false;
#endif

bool vectorised() { return vectorisedForms; }

// The integer sums of one pair, byte by byte or by the byte kernels: equal either way.
class Sums {
public:
    // The caller chooses the form: correlate asks for the plain loops as the reference, run for
    // the kernels where the processor has them.
    explicit Sums(bool kernels) : kernels_(kernels) {}

    // The 32-bit sum of squares holds up to 66051 samples of 255; beyond that it could wrap.
    void sumAndSquares(const unsigned char* d, size_t n, uint32_t& sum, uint32_t& squares) const {
        if (kernels_) {
            kbByteSumAndSumOfSquares(d, static_cast<uint32_t>(n), &sum, &squares);
            return;
        }
        sum = 0;
        squares = 0;
        for (size_t j = 0; j < n; ++j) {
            sum += d[j];
            squares += uint32_t{d[j]} * d[j];
        }
    }
    uint32_t dot(const unsigned char* a, const unsigned char* b, size_t n) const {
        uint32_t dot = 0;
        if (kernels_) {
            kbByteDotProduct(a, n, b, &dot);
            return dot;
        }
        for (size_t j = 0; j < n; ++j)
            dot += uint32_t{a[j]} * b[j];
        return dot;
    }

private:
    bool kernels_;
};

// A pattern's count, count times its mean, and its variance times the count, in single precision.
struct PatternSpread {
    float count;
    float countMean;
    float variance;

    // For the pattern 0, 10 the sum is 10 and the squares 100, so the mean is 5, countMean 10 and
    // variance 100 - 5 * 10 = 50, which is 25 + 25. An empty pattern takes the mean 0 to avoid
    // dividing by zero.
    template <typename Integer>
    PatternSpread(Integer sum, Integer squares, size_t n) : count(static_cast<float>(n)) {
        const float mean = n == 0 ? 0.0f : static_cast<float>(sum) / count;
        countMean = count * mean;
        variance = static_cast<float>(squares) - mean * countMean;
    }
    // Either case would make the divisor in correlation zero, so callers test this before they
    // correlate.
    bool flat() const { return count == 0.0f || std::fabs(variance) == 0.0f; }

    // Normalised correlation with a window of these sums. A flat window carries no
    // information: it does not correlate with anything (0), rather than giving the infinite
    // quotient that would count as a perfect match.
    template <typename Integer>
    float correlation(Integer windowSum, Integer windowSquares, Integer dot) const {
        const auto n = static_cast<Integer>(count);
        // Count times squares equals the squared sum only when all samples are equal: 7 7 7 gives
        // 147 * 3 = 21 * 21, but 7 7 8 gives 486 against 484. Done in integers, the test has no
        // rounding.
        if (windowSquares * n == windowSum * windowSum)
            return 0.0f;
        const float mean = static_cast<float>(windowSum) / count;
        // The pattern 0, 10 against the window 5, 25 has dot 250 and window mean 15: (250 - 10 *
        // 15) / sqrt(200 * 50) = 100 / 100 = 1, a perfect fit despite the other brightness and
        // contrast.
        return (static_cast<float>(dot) - countMean * mean) /
               std::sqrt((static_cast<float>(windowSquares) - count * mean * mean) * variance);
    }
};

// Maps correlation 1 to 0, 0.5 to 2500, 0 to 5000 and -1 to 10000. A correlation rounded to just
// above 1 can give a negative score, so a caller that needs 0 as the floor must limit it first.
int32_t scoreOf(float correlation) {
    return static_cast<int32_t>(std::roundf((1.0f - correlation) * BcVectorDistanceCrossCorrelation::neutralScore));
}

void correlatePair(const KbVector<unsigned char>& pattern, const KbVector<unsigned char>& signal, int32_t& score,
                   int32_t& shift, const Sums& sums) {
    const size_t n = pattern.size();
    const size_t m = signal.size();
    uint32_t sp = 0;
    uint32_t spp = 0;
    sums.sumAndSquares(pattern.data(), n, sp, spp);
    const PatternSpread spread(sp, spp, n);
    // Tested before the lengths, so a flat pattern keeps the caller's shift even when the signal
    // is too short. It also catches the empty pattern, so n is at least 1 below.
    if (spread.flat()) {
        score = BcVectorDistanceCrossCorrelation::worstScore;
        return;
    }
    if (m < n) {
        score = BcVectorDistanceCrossCorrelation::worstScore;
        shift = 0;
        return;
    }

    uint32_t ss = 0;
    uint32_t sss = 0;
    // Only the first n samples of the signal, the window at shift 0; the loop rolls these sums
    // onward.
    sums.sumAndSquares(signal.data(), n, ss, sss);
    // A window has to beat -1 to be taken. If none does, the score is the worst and the shift 0.
    // The strict comparison below keeps the earliest of equal shifts.
    float best = -1.0f;
    shift = 0;
    for (size_t i = 0; i + n <= m; ++i) {
        if (i > 0) {
            const uint32_t in = signal[i + n - 1];
            const uint32_t out = signal[i - 1];
            // The difference may be negative; unsigned wrap-around still gives the right sum. With
            // 3 coming in and 10 going out, the sum falls by 7.
            ss += in - out;
            sss += in * in - out * out;
        }
        // 64 bits for the flat-window test, whose products leave 32 bits.
        const float c = spread.correlation<uint64_t>(ss, sss, sums.dot(pattern.data(), signal.data() + i, n));
        if (c > best) {
            best = c;
            shift = static_cast<int32_t>(i);
        }
    }
    // Rounding can lift a perfect match slightly above 1; the limit keeps the score from going
    // below 0.
    score = scoreOf(std::min(1.0f, best));
}

// Sums over n samples of a signal window, rolled one sample at a time.
template <typename Sample>
struct RollingWindow {
    const Sample* samples;
    size_t n;
    int64_t sum = 0;
    int64_t squares = 0;

    RollingWindow(const Sample* s, size_t count) : samples(s), n(count) {
        for (size_t j = 0; j < n; ++j) {
            sum += samples[j];
            squares += int64_t{samples[j]} * samples[j];
        }
    }
    // Must be called for i = 1, 2, 3 and so on without gaps, as each call only swaps one sample:
    // with n = 3, moveTo(1) adds sample 3 and drops sample 0.
    void moveTo(size_t i) {
        const int64_t in = samples[i + n - 1];
        const int64_t out = samples[i - 1];
        sum += in - out;
        squares += in * in - out * out;
    }
};

// Uses only the sums that RollingWindow makes at its start, so pattern and windows are summed by
// the same code and in 64 bits.
template <typename Sample>
PatternSpread spreadOf(const Sample* pattern, size_t n) {
    const RollingWindow<Sample> sums(pattern, n);
    return PatternSpread(sums.sum, sums.squares, n);
}

template <typename Sample>
int64_t dotAt(const Sample* pattern, const Sample* window, size_t n) {
    int64_t dot = 0;
    for (size_t j = 0; j < n; ++j)
        dot += int64_t{pattern[j]} * window[j];
    return dot;
}

// A pair's unlimited score at one shift; a flat pattern scores worst.
template <typename Sample>
int32_t jointScoreAt(const PatternSpread& spread, const Sample* pattern, const RollingWindow<Sample>& window,
                     size_t i) {
    if (spread.flat())
        return BcVectorDistanceCrossCorrelation::worstScore;
    // The window's sums and the dot product must belong to the same shift, so the window has to be
    // moved to i before this call.
    return scoreOf(spread.correlation<int64_t>(window.sum, window.squares, dotAt(pattern, window.samples + i, window.n)));
}

#if defined(__SSE2__)
// Sum of absolute differences of the pattern (prepared in Blocks 16-byte blocks, zero past its
// end) with the signal window at every shift. The window's bytes past the pattern's end are
// masked away, so they need only be readable: where the last block of a window runs past the
// signal's end, it is read from a copy of the signal's last 16 bytes followed by zeros.
template <int Blocks>
void sadKernel(const unsigned char* patternBytes, size_t n, const unsigned char* signal, size_t m, int32_t& bestSum,
               int32_t& bestShift) {
    // The pattern ends inside the last block: with n = 40 there are 3 blocks, lastBlock is 32 and
    // the mask keeps the 8 bytes below the tail.
    constexpr size_t lastBlock = 16 * (Blocks - 1);
    __m128i blocks[Blocks];
    // These are aligned loads: the pattern bytes must start on a 16-byte boundary.
    for (int k = 0; k < Blocks; ++k)
        blocks[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(patternBytes + 16 * k));
    const auto tail = static_cast<char>(n - lastBlock);
    const __m128i lastMask = _mm_cmplt_epi8(_mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                                            _mm_set1_epi8(tail));
    alignas(16) unsigned char ending[32] = {};
    const size_t endingStart = m >= 16 ? m - 16 : 0;
    std::memcpy(ending, signal + endingStart, m - endingStart);
    const size_t shifts = m - n + 1;
    for (size_t i = 0; i < shifts; ++i) {
        __m128i sums = _mm_setzero_si128();
        // The full blocks end before the pattern does, so these loads stay inside the signal at
        // every shift.
        for (size_t k = 0; k < lastBlock; k += 16)
            sums = _mm_add_epi64(
                sums, _mm_sad_epu8(blocks[k / 16], _mm_loadu_si128(reinterpret_cast<const __m128i*>(signal + i + k))));
        const size_t last = i + lastBlock;
        // With m = 20 and last = 10 a direct load would pass the end. The copy starts at sample 4,
        // so offset 6 yields samples 10 to 19 and then zeros. The offset stays below 16, so the
        // load fits in the 32 bytes.
        const unsigned char* lastBytes = last + 16 <= m ? signal + last : ending + (last - endingStart);
        const __m128i lastWindow =
            _mm_and_si128(lastMask, _mm_loadu_si128(reinterpret_cast<const __m128i*>(lastBytes)));
        sums = _mm_add_epi64(sums, _mm_sad_epu8(blocks[Blocks - 1], lastWindow));
        // The instruction leaves one sum in each 64-bit half; adding both gives the whole block
        // row's total.
        const auto sum = static_cast<int32_t>(_mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
        if (sum < bestSum) {
            bestSum = sum;
            bestShift = static_cast<int32_t>(i);
        }
    }
}
#endif

}  // namespace

// Only addresses are kept, so the four vectors must outlive the object and must not be
// temporaries.
BcVectorDistanceCrossCorrelation::BcVectorDistanceCrossCorrelation(const KbVector<unsigned char>& patternA,
                                                                   const KbVector<unsigned char>& patternB,
                                                                   const KbVector<unsigned char>& signalA,
                                                                   const KbVector<unsigned char>& signalB)
    : patternA_(&patternA), patternB_(&patternB), signalA_(&signalA), signalB_(&signalB) {}

// A profile of 10 samples goes with its 9 differences, for pattern and signal alike. The strict
// comparison asks for at least two possible shifts.
bool BcVectorDistanceCrossCorrelation::hasValidInput() const {
    return patternA_->size() == patternB_->size() + 1 && signalA_->size() == signalB_->size() + 1 &&
           patternA_->size() < signalA_->size();
}

void BcVectorDistanceCrossCorrelation::correlate(const KbVector<unsigned char>& pattern,
                                                 const KbVector<unsigned char>& signal, int32_t& score,
                                                 int32_t& shift) {
    correlatePair(pattern, signal, score, shift, Sums(false));
}

bool BcVectorDistanceCrossCorrelation::hasValidParameters() const {
    if (!vectorised())
        return true;
    // The locals start at the fields' initial values because a flat pattern leaves its shift
    // alone: after a single run both sides then hold 0. The comparison is meant for results of
    // run, as runJoint scores by other rules.
    int32_t scoreA = neutralScore;
    int32_t scoreB = neutralScore;
    int32_t shiftA = 0;
    int32_t shiftB = 0;
    correlate(*patternA_, *signalA_, scoreA, shiftA);
    correlate(*patternB_, *signalB_, scoreB, shiftB);
    return scoreA == scoreA_ && scoreB == scoreB_ && shiftA == shiftA_ && shiftB == shiftB_;
}

// Each pair finds its own best shift, so the two may differ; getShift then blends them.
bool BcVectorDistanceCrossCorrelation::run() {
    const Sums sums(vectorised());
    correlatePair(*patternA_, *signalA_, scoreA_, shiftA_, sums);
    correlatePair(*patternB_, *signalB_, scoreB_, shiftB_, sums);
    return true;
}

bool BcVectorDistanceCrossCorrelation::runJoint(const KbVector<int16_t>& patternB, const KbVector<int16_t>& signalB) {
    const size_t n = patternB.size();
    const size_t m = signalB.size();
    // The first pair may be longer than the second, as only its leading samples are used; it must
    // not be shorter, or the windows would read past its end.
    if (m < n || patternA_->size() < n || signalA_->size() < m)
        return false;
    const PatternSpread spreadA = spreadOf(patternA_->data(), n);
    const PatternSpread spreadB = spreadOf(patternB.data(), n);
    RollingWindow<unsigned char> windowA(signalA_->data(), n);
    RollingWindow<int16_t> windowB(signalB.data(), n);
    // Only a blend below the worst score is taken. When no shift manages that, the scores and
    // shifts keep their earlier values and the result is still true.
    float best = static_cast<float>(worstScore);
    for (size_t i = 0; i + n <= m; ++i) {
        if (i > 0) {
            // Both windows move in step, before scoring, so their sums match shift i.
            windowA.moveTo(i);
            windowB.moveTo(i);
        }
        const int32_t scoreA = jointScoreAt(spreadA, patternA_->data(), windowA, i);
        const int32_t scoreB = jointScoreAt(spreadB, patternB.data(), windowB, i);
        // The weights are those of getDistance: scores 2000 and 4000 blend to 2500. A flat second
        // pattern adds the same 2500 at each shift, which leaves the choice to the first pair.
        const float blended = 0.25f * static_cast<float>(scoreB) + 0.75f * static_cast<float>(scoreA);
        if (blended < best) {
            best = blended;
            scoreA_ = scoreA;
            scoreB_ = scoreB;
            shiftA_ = static_cast<int32_t>(i);
            shiftB_ = static_cast<int32_t>(i);
        }
    }
    return true;
}

// The fraction is cut off, not rounded: scores 1001 and 1000 blend to 1000.75 and give 1000.
int32_t BcVectorDistanceCrossCorrelation::getDistance() const {
    return static_cast<int32_t>(static_cast<float>(scoreA_) * 0.75f + static_cast<float>(scoreB_) * 0.25f);
}

// Shifts 10 and 14 give 7.5 + 3.5 = 11, a place that neither pair need have chosen. After runJoint
// has taken a shift, both are equal and come back unchanged.
int32_t BcVectorDistanceCrossCorrelation::getShift() const {
    return static_cast<int32_t>(static_cast<float>(shiftA_) * 0.75f + static_cast<float>(shiftB_) * 0.25f);
}

BcVectorDistanceSAD::BcVectorDistanceSAD(const KbVector<unsigned char>& pattern, const KbVector<unsigned char>& signal)
    : pattern_(&pattern), signal_(&signal) {}

// Stricter than run, which also handles equal lengths, with 0 as the only shift.
bool BcVectorDistanceSAD::hasValidInput() const { return pattern_->size() < signal_->size(); }

bool BcVectorDistanceSAD::hasValidParameters() const {
    if (!vectorised())
        return true;
    // Repeats the search over the signal set last, so after runOn that signal must still exist and
    // be unchanged.
    int32_t sum = 0;
    int32_t shift = 0;
    runPlain(sum, shift);
    return sum == bestSum_ && shift == bestShift_;
}

// The loop never starts when the pattern is longer than the signal, which leaves the starting
// values as the result. An empty pattern sums to 0 and so takes shift 0.
void BcVectorDistanceSAD::runPlain(int32_t& bestSum, int32_t& bestShift) const {
    bestSum = std::numeric_limits<int32_t>::max();
    bestShift = -1;
    const size_t n = pattern_->size();
    const size_t m = signal_->size();
    for (size_t i = 0; i + n <= m; ++i) {
        int32_t sum = 0;
        for (size_t j = 0; j < n; j += static_cast<size_t>(step_))
            sum += std::abs(int32_t{(*signal_)[i + j]} - int32_t{(*pattern_)[j]});
        if (sum < bestSum) {
            bestSum = sum;
            bestShift = static_cast<int32_t>(i);
        }
    }
}

bool BcVectorDistanceSAD::run() {
    const size_t n = pattern_->size();
    const size_t m = signal_->size();
#if defined(__SSE2__)
    // The kernel compares every byte, hence step 1. An empty pattern would wrap the table index
    // below, and a signal shorter than the pattern would wrap the kernel's count of shifts.
    if (vectorised() && step_ == 1 && n > 0 && n <= maxVectorPattern && m >= n && m <= maxVectorSignal) {
        // The copy is made on the first vectorised run only, so the pattern's bytes must not
        // change afterwards. Its zero padding meets window bytes masked to zero and adds nothing
        // to the sums.
        if (!patternPrepared_) {
            std::memcpy(patternBytes_, pattern_->data(), n);
            std::memset(patternBytes_ + n, 0, sizeof(patternBytes_) - n);
            patternPrepared_ = true;
        }
        bestSum_ = std::numeric_limits<int32_t>::max();
        bestShift_ = -1;
        using Kernel = void (*)(const unsigned char*, size_t, const unsigned char*, size_t, int32_t&, int32_t&);
        // One kernel per count of 16-byte blocks: lengths 1 to 16 take the first, 17 the second
        // and 80 the fifth. Raising maxVectorPattern needs more entries here.
        static constexpr Kernel kernels[] = {sadKernel<1>, sadKernel<2>, sadKernel<3>, sadKernel<4>, sadKernel<5>};
        kernels[(n - 1) / 16](patternBytes_, n, signal_->data(), m, bestSum_, bestShift_);
        return true;
    }
#endif
    (void)n;
    (void)m;
    runPlain(bestSum_, bestShift_);
    return true;
}

// The new signal replaces the old one for later calls too, including the check in
// hasValidParameters.
bool BcVectorDistanceSAD::runOn(const KbVector<unsigned char>& signal) {
    signal_ = &signal;
    return run();
}
