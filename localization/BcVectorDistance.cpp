#include "localization/BcVectorDistance.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

BcVectorDistanceCrossCorrelation::BcVectorDistanceCrossCorrelation(const KbVector<unsigned char>& patternA,
                                                                   const KbVector<unsigned char>& patternB,
                                                                   const KbVector<unsigned char>& signalA,
                                                                   const KbVector<unsigned char>& signalB)
    : patternA_(&patternA), patternB_(&patternB), signalA_(&signalA), signalB_(&signalB) {}

bool BcVectorDistanceCrossCorrelation::hasValidInput() const {
    return patternA_->size() == patternB_->size() + 1 && signalA_->size() == signalB_->size() + 1 &&
           patternA_->size() < signalA_->size();
}

void BcVectorDistanceCrossCorrelation::correlate(const KbVector<unsigned char>& pattern,
                                                 const KbVector<unsigned char>& signal, int32_t& score,
                                                 int32_t& shift) {
    const size_t n = pattern.size();
    const size_t m = signal.size();
    uint32_t sp = 0;
    uint32_t spp = 0;
    for (size_t j = 0; j < n; ++j) {
        sp += pattern[j];
        spp += uint32_t{pattern[j]} * pattern[j];
    }
    const float count = static_cast<float>(n);
    const float pm = n == 0 ? 0.0f : static_cast<float>(sp) / count;
    const float np = count * pm;
    const float variance = static_cast<float>(spp) - pm * np;
    if (n == 0 || std::fabs(variance) == 0.0f) {
        score = worstScore;
        return;
    }
    if (m < n) {
        score = worstScore;
        shift = 0;
        return;
    }

    uint32_t ss = 0;
    uint32_t sss = 0;
    for (size_t j = 0; j < n; ++j) {
        ss += signal[j];
        sss += uint32_t{signal[j]} * signal[j];
    }
    float best = -1.0f;
    shift = 0;
    for (size_t i = 0; i + n <= m; ++i) {
        if (i > 0) {
            const uint32_t in = signal[i + n - 1];
            const uint32_t out = signal[i - 1];
            ss += in - out;
            sss += in * in - out * out;
        }
        // A flat window carries no information: it does not correlate with anything (c = 0),
        // rather than giving the infinite quotient that would count as a perfect match.
        float c = 0.0f;
        if (uint64_t{sss} * n != uint64_t{ss} * ss) {
            uint32_t dot = 0;
            for (size_t j = 0; j < n; ++j)
                dot += uint32_t{pattern[j]} * signal[i + j];
            const float sm = static_cast<float>(ss) / count;
            c = (static_cast<float>(dot) - np * sm) / std::sqrt((static_cast<float>(sss) - count * sm * sm) * variance);
        }
        if (c > best) {
            best = c;
            shift = static_cast<int32_t>(i);
        }
    }
    score = static_cast<int32_t>(std::roundf((1.0f - std::min(1.0f, best)) * neutralScore));
}

bool BcVectorDistanceCrossCorrelation::run() {
    correlate(*patternA_, *signalA_, scoreA_, shiftA_);
    correlate(*patternB_, *signalB_, scoreB_, shiftB_);
    return true;
}

int32_t BcVectorDistanceCrossCorrelation::getDistance() const {
    return static_cast<int32_t>(static_cast<float>(scoreA_) * 0.75f + static_cast<float>(scoreB_) * 0.25f);
}

int32_t BcVectorDistanceCrossCorrelation::getShift() const {
    return static_cast<int32_t>(static_cast<float>(shiftA_) * 0.75f + static_cast<float>(shiftB_) * 0.25f);
}

BcVectorDistanceSAD::BcVectorDistanceSAD(const KbVector<unsigned char>& pattern, const KbVector<unsigned char>& signal)
    : pattern_(&pattern), signal_(&signal) {}

bool BcVectorDistanceSAD::hasValidInput() const { return pattern_->size() < signal_->size(); }

bool BcVectorDistanceSAD::run() {
    bestSum_ = std::numeric_limits<int32_t>::max();
    bestShift_ = -1;
    const size_t n = pattern_->size();
    const size_t m = signal_->size();
    if (m < n)
        return true;
    for (size_t i = 0; i + n <= m; ++i) {
        int32_t sum = 0;
        for (size_t j = 0; j < n; j += static_cast<size_t>(step_))
            sum += std::abs(int32_t{(*signal_)[i + j]} - int32_t{(*pattern_)[j]});
        if (sum < bestSum_) {
            bestSum_ = sum;
            bestShift_ = static_cast<int32_t>(i);
        }
    }
    return true;
}
